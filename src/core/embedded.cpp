/*
 * Wraps C functions that return a pointer and write a length through n, turning each answer into a
 * string_view over the same bytes, with nothing copied. Faces and icons turn a null pointer into
 * an empty view. Translations are found by counting an index up from 0 until the data pointer is
 * null, so both translation functions rely on that null as the end of the list.
 */
#include "core/embedded.h"

#include <cstddef>

extern "C" {
const char* zemblo_manifest_data(size_t* n);
const char* zemblo_catalog_data(size_t* n);
const char* zemblo_font_data(int kind, size_t* n);
const char* zemblo_language_font_data(int i, size_t* n);
const char* zemblo_icon_data(int i, size_t* n);
const char* zemblo_translation_data(int i, const char** tag, size_t* n);
const char* zemblo_version(void);
const char* zemblo_commit(void);
const char* zemblo_all(void);
const char* zemblo_window_class(void);
}

namespace embedded {

std::string_view manifest() {
  size_t n = 0;
  const char* d = zemblo_manifest_data(&n);
  return {d, n};
}

std::string_view catalog() {
  size_t n = 0;
  const char* d = zemblo_catalog_data(&n);
  return {d, n};
}

std::string_view font(int kind) {
  size_t n = 0;
  const char* d = zemblo_font_data(kind, &n);
  return d ? std::string_view(d, n) : std::string_view();
}

std::string_view languageFont(int region, bool bold) {
  size_t n = 0;
  // Each region has two indexes, regular before bold: region 3 in bold is 7.
  const char* d = zemblo_language_font_data(2 * region + (bold ? 1 : 0), &n);
  return d ? std::string_view(d, n) : std::string_view();
}

std::string_view icon(int i) {
  size_t n = 0;
  const char* d = zemblo_icon_data(i, &n);
  return d ? std::string_view(d, n) : std::string_view();
}

std::vector<std::string> translations() {
  std::vector<std::string> tags;
  const char* tag = nullptr;
  size_t n = 0;
  for (int i = 0; zemblo_translation_data(i, &tag, &n); i++) tags.emplace_back(tag);
  return tags;
}

std::string_view translation(std::string_view want) {
  const char* tag = nullptr;
  size_t n = 0;
  for (int i = 0;; i++) {
    const char* d = zemblo_translation_data(i, &tag, &n);
    if (!d) return {};
    // The match is exact, so "pt" does not find "pt_BR".
    if (want == tag) return {d, n};
  }
}

// These four views run to the terminating NUL, so their C functions must not return null.
std::string_view version() { return zemblo_version(); }
std::string_view commit() { return zemblo_commit(); }
std::string_view all() { return zemblo_all(); }
std::string_view windowClass() { return zemblo_window_class(); }

}  // namespace embedded
