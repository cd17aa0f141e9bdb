// UTF-8 and the UTF-16 of the Windows API.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The UTF-16 form of a UTF-8 text.
std::wstring widen(std::string_view s);
// The UTF-8 form of at most n UTF-16 units, ending early at the first NUL.
std::string narrow(const wchar_t* s, size_t n);
