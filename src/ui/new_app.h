// The App as the program starts it: the faces it draws with, made from the
// embedded TrueType data, then the catalog or the manifest loaded.
#pragma once

#include <memory>
#include <string>

#include "app/app.h"
#include "core/error.h"

// Makes the App: from the catalog (allGames) or from the embedded manifest,
// their texts in the language of the tag lang (App::lang).
Result<std::unique_ptr<App>> newApp(bool allGames, const std::string& lang = "");
