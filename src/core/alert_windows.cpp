// The error box on Windows.
#include <windows.h>

#include "core/log.h"
#include "core/utf16_windows.h"

void alert(const std::string& text) {
  MessageBoxW(nullptr, widen(text).c_str(), L"zemblo installer", MB_ICONERROR);
}
