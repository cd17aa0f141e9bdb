// Data built into the executable: the game manifest, the catalog, the three
// faces and the build-time settings. Each installer executable carries its own
// manifest, catalog and settings; the faces are shared.
#pragma once

#include <string_view>

namespace embedded {

std::string_view manifest();  // game/launcher.json
std::string_view catalog();   // the all-games catalog
std::string_view font(int kind);  // 0 regular, 1 bold, 2 mono (TrueType data)

std::string_view version();  // the installer's own version, such as v0.4.0
std::string_view commit();   // the project revision this installer builds
std::string_view all();      // "true" when -all defaults to on

}  // namespace embedded
