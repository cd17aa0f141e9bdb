// Test helper: reads the clipboard as another program would paste from it.
//   read-clipboard FILE   writes the clipboard's text (CF_UNICODETEXT) to FILE
//                         as UTF-8; exit code 0 when it held text, 1 when it
//                         held none, 2 when the clipboard or FILE could not be
//                         opened (another program may hold the clipboard for a
//                         moment: try again)
#include <windows.h>
// shellapi.h builds on windows.h.
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::string utf8(const wchar_t* w, size_t n) {
  if (n == 0) return {};
  int len = WideCharToMultiByte(CP_UTF8, 0, w, int(n), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(len > 0 ? len : 0), '\0');
  if (len > 0) WideCharToMultiByte(CP_UTF8, 0, w, int(n), out.data(), len, nullptr, nullptr);
  return out;
}

// The clipboard's text, or nothing: *held says whether it held any.
std::string clipboardText(bool* held) {
  *held = false;
  HANDLE h = GetClipboardData(CF_UNICODETEXT);
  if (!h) return {};
  const auto* w = static_cast<const wchar_t*>(GlobalLock(h));
  if (!w) return {};
  const size_t most = GlobalSize(h) / sizeof(wchar_t);
  const std::string text = utf8(w, wcsnlen(w, most));
  GlobalUnlock(h);
  *held = true;
  return text;
}

}  // namespace

int main() {
  int n = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!args || n != 2) return 2;
  if (!OpenClipboard(nullptr)) return 2;
  bool held = false;
  const std::string text = clipboardText(&held);
  CloseClipboard();
  if (!held) return 1;
  FILE* f = _wfopen(args[1], L"wb");
  if (!f) return 2;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && written ? 0 : 2;
}
