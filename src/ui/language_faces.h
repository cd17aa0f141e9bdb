// Which embedded face a language's texts need beyond the three Latin ones: the
// Noto Sans CJK face of its region (Japanese, Korean, Simplified or Traditional
// Chinese write many Han characters differently) or Noto Sans Arabic. The faces
// are cut down at build time to the characters of those languages' catalogs.
#pragma once

#include <string_view>

// The regions in the order of embedded::languageFont.
enum class region : int { none = -1, jp = 0, kr = 1, sc = 2, tc = 3, arabic = 4 };

// The region of a language tag: "ja", "ko", "zh_CN" (or "zh", "zh-Hans", "zh_SG"),
// "zh_TW" (or "zh_HK", "zh-Hant"), "ar" and "ar_EG"; letter case and "-" for
// "_" do not matter. none for every other language.
region regionOf(std::string_view tag);
