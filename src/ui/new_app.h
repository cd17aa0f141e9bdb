// The App as the program starts it: the faces it draws with, made from the
// embedded TrueType data, then the catalog or the manifest loaded.
#pragma once

#include <memory>

#include "app/app.h"
#include "core/error.h"

// Makes the App: from the catalog (allGames) or from the embedded manifest.
Result<std::unique_ptr<App>> newApp(bool allGames);
