#include <fontconfig/fontconfig.h>

#include "ui/system_fonts.h"

// As desktop toolkits do: the fonts sorted by how well they match a pattern
// that asks for the character (and for the emoji language when it is to look
// like an emoji: fontconfig would otherwise sort a monochrome face first), the
// first few whose character sets hold it.
std::vector<FontFile> systemFontsFor(char32_t c, FontWish wish) {
  static FcConfig* config = FcInitLoadConfigAndFonts();
  std::vector<FontFile> out;
  if (!config) return out;
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY,
                     reinterpret_cast<const FcChar8*>(wish.mono ? "monospace" : "sans-serif"));
  if (wish.bold) FcPatternAddInteger(p, FC_WEIGHT, FC_WEIGHT_BOLD);
  if (wish.emoji) {
    FcLangSet* ls = FcLangSetCreate();
    FcLangSetAdd(ls, reinterpret_cast<const FcChar8*>("und-zsye"));
    FcPatternAddLangSet(p, FC_LANG, ls);
    FcLangSetDestroy(ls);
  }
  FcCharSet* cs = FcCharSetCreate();
  FcCharSetAddChar(cs, FcChar32(c));
  FcPatternAddCharSet(p, FC_CHARSET, cs);
  FcCharSetDestroy(cs);
  FcConfigSubstitute(config, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult res = FcResultNoMatch;
  FcFontSet* set = FcFontSort(config, p, FcFalse, nullptr, &res);
  FcPatternDestroy(p);
  if (!set) return out;
  for (int i = 0; i < set->nfont && out.size() < 3; i++) {
    FcPattern* f = set->fonts[i];
    FcCharSet* has = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetCharSet(f, FC_CHARSET, 0, &has) != FcResultMatch ||
        !FcCharSetHasChar(has, FcChar32(c)) ||
        FcPatternGetString(f, FC_FILE, 0, &file) != FcResultMatch)
      continue;
    FcPatternGetInteger(f, FC_INDEX, 0, &index);
    out.push_back(FontFile{reinterpret_cast<const char*>(file), index & 0xFFFF});  // no instance
  }
  FcFontSetDestroy(set);
  return out;
}
