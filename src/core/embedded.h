// Data built into the executable: the game manifest, the catalog, the three
// faces and the languages' faces, and the build-time settings. Each installer
// executable carries its own manifest, catalog and settings; the faces are shared.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace embedded {

std::string_view manifest();  // game/launcher.json
std::string_view catalog();   // the all-games catalog
std::string_view font(int kind);  // 0 regular, 1 bold, 2 mono (TrueType data)
// The face of a region's script (ui/language_faces.h), regular or bold, cut
// down to the characters of that region's catalogs: OpenType data.
std::string_view languageFont(int region, bool bold);
// The window's icon: PNG picture i, smallest first; empty past the last (and on
// Windows, whose windows take the executable's icon).
std::string_view icon(int i);

// The translation catalogs (.mo data) by language tag ("de", "pt_BR"): the tags
// there are, and one tag's catalog (empty for a tag without one).
std::vector<std::string> translations();
std::string_view translation(std::string_view tag);

std::string_view version();  // the installer's own version, such as v0.4.0
std::string_view commit();   // the project revision this installer builds
std::string_view all();      // "true" when -all defaults to on
// The window's class on Linux desktops: the installed program's name, which the
// desktop entry names as StartupWMClass; empty to keep the system's default.
std::string_view windowClass();

}  // namespace embedded
