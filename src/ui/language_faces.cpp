/*
 * Picks the region by parsed language, and by script for Chinese alone.
 */
#include "ui/language_faces.h"

#include "core/language_tag.h"

region regionOf(std::string_view tag) {
  const langtag::Parts p = langtag::parse(tag);
  if (p.lang == "ja") return region::jp;
  if (p.lang == "ko") return region::kr;
  if (p.lang == "ar") return region::arabic;
  if (p.lang != "zh") return region::none;
  // Any script but "hant" gives sc, plain "zh" included.
  return langtag::script(p) == "hant" ? region::tc : region::sc;
}
