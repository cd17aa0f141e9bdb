// Windows: the system's font fallback (DirectWrite's MapCharacters, which
// names the font Windows itself would draw the character with), then the fonts
// Windows ships for the character's range, by their file names: Wine's
// fallback, for one, maps neither emoji nor symbols such as U+2713.
#include <windows.h>

#include <string>

#include "core/dwrite_windows.h"
#include "core/text.h"
#include "core/utf16_windows.h"
#include "ui/system_fonts.h"

namespace {

template <class T>
struct Com {
  T* p = nullptr;
  ~Com() {
    if (p) p->Release();
  }
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

// The file of the face that DirectWrite's fallback maps c to.
bool mapped(char32_t c, FontWish wish, FontFile& out) {
  IDWriteFactory2* f = dwriteFactory();
  if (!f) return false;
  static IDWriteFontFallback* fallback = [f] {
    IDWriteFontFallback* made = nullptr;
    if (FAILED(f->GetSystemFontFallback(&made))) made = nullptr;
    return made;
  }();
  if (!fallback) return false;
  std::string s;
  text::encode(c, s);
  DWriteText src(s);
  UINT32 length = 0;
  Com<IDWriteFont> font;
  FLOAT scale = 1;
  const WCHAR* family = wish.emoji ? L"Segoe UI Emoji" : wish.mono ? L"Consolas" : L"Segoe UI";
  if (FAILED(fallback->MapCharacters(
          &src, 0, UINT32(src.units().size()), nullptr, family,
          wish.bold ? DWRITE_FONT_WEIGHT_BOLD : DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STYLE_NORMAL,
          DWRITE_FONT_STRETCH_NORMAL, &length, &font, &scale)) ||
      !font.p)
    return false;
  Com<IDWriteFontFace> face;
  UINT32 files = 1;
  Com<IDWriteFontFile> file;
  if (FAILED(font->CreateFontFace(&face)) || FAILED(face->GetFiles(&files, &file)) || !file.p)
    return false;
  const void* key = nullptr;
  UINT32 keySize = 0;
  Com<IDWriteFontFileLoader> loader;
  Com<IDWriteLocalFontFileLoader> local;
  if (FAILED(file->GetReferenceKey(&key, &keySize)) || FAILED(file->GetLoader(&loader)) ||
      FAILED(loader->QueryInterface(__uuidof(IDWriteLocalFontFileLoader),
                                    reinterpret_cast<void**>(&local))))
    return false;  // not a file on disk
  UINT32 n = 0;
  if (FAILED(local->GetFilePathLengthFromKey(key, keySize, &n))) return false;
  std::wstring path(n + 1, L'\0');
  if (FAILED(local->GetFilePathFromKey(key, keySize, path.data(), n + 1))) return false;
  out = FontFile{narrow(path.data(), n), int(face->GetIndex())};
  return true;
}

// The fonts Windows ships for a range, regular and bold, as files of its Fonts folder.
struct Shipped {
  char32_t from, to;
  const char* regular[4];
  const char* bold[4];
};

// Emoji; Hangul; kana; ideographs, compatibility ideographs, full-width forms
// and the supplementary ideographs; Indic scripts; Thai and Lao; Ethiopic;
// Khmer; arrows, dingbats and other symbols.
const Shipped shipped[] = {
    {0x1F000, 0x1FAFF, {"seguiemj.ttf", "seguisym.ttf"}, {"seguiemj.ttf", "seguisym.ttf"}},
    {0x1100, 0x11FF, {"malgun.ttf"}, {"malgunbd.ttf"}},
    {0x3130, 0x318F, {"malgun.ttf"}, {"malgunbd.ttf"}},
    {0xAC00, 0xD7FF, {"malgun.ttf"}, {"malgunbd.ttf"}},
    {0x3040, 0x30FF, {"YuGothM.ttc", "meiryo.ttc", "msgothic.ttc"}, {"YuGothB.ttc", "meiryob.ttc"}},
    {0x2E80, 0x9FFF, {"YuGothM.ttc", "msyh.ttc", "msjh.ttc"}, {"YuGothB.ttc", "msyhbd.ttc"}},
    {0xF900, 0xFAFF, {"YuGothM.ttc", "msyh.ttc", "msjh.ttc"}, {"YuGothB.ttc", "msyhbd.ttc"}},
    {0xFF00, 0xFFEF, {"YuGothM.ttc", "msyh.ttc"}, {"YuGothB.ttc", "msyhbd.ttc"}},
    {0x20000, 0x3FFFF, {"msyh.ttc", "YuGothM.ttc"}, {"msyhbd.ttc", "YuGothB.ttc"}},
    {0x0900, 0x0DFF, {"Nirmala.ttf"}, {"NirmalaB.ttf"}},
    {0x0E00, 0x0EFF, {"LeelawUI.ttf"}, {"LeelaUIb.ttf"}},
    {0x1200, 0x139F, {"ebrima.ttf"}, {"ebrimabd.ttf"}},
    {0x1780, 0x17FF, {"LeelawUI.ttf"}, {"LeelaUIb.ttf"}},
    {0x2190, 0x2BFF, {"seguisym.ttf", "segoeui.ttf"}, {"seguisym.ttf", "segoeuib.ttf"}},
};

std::string fontsFolder() {
  wchar_t dir[MAX_PATH];
  UINT n = GetWindowsDirectoryW(dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return "C:\\Windows\\Fonts\\";
  return narrow(dir, n) + "\\Fonts\\";
}

}  // namespace

std::vector<FontFile> systemFontsFor(char32_t c, FontWish wish) {
  std::vector<FontFile> out;
  FontFile m;
  if (mapped(c, wish, m)) out.push_back(m);
  static const std::string fonts = fontsFolder();
  auto add = [&](const char* name) {
    FontFile f{fonts + name, 0};
    for (const FontFile& o : out)
      if (o.path == f.path) return;
    out.push_back(f);
  };
  if (wish.emoji) add("seguiemj.ttf");
  for (const Shipped& s : shipped) {  // bold faces first for bold text, then the regular ones
    if (c < s.from || c > s.to) continue;
    if (wish.bold)
      for (const char* name : s.bold)
        if (name) add(name);
    for (const char* name : s.regular)
      if (name) add(name);
  }
  // Segoe UI holds Latin, Greek, Cyrillic, Hebrew, Arabic and more; its
  // symbol face the rest of the symbols.
  if (wish.bold) add("segoeuib.ttf");
  add("segoeui.ttf");
  add("seguisym.ttf");
  return out;
}
