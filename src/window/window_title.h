// The window's title as window managers and ICCCM tools read it.
#pragma once

#include <string>
#include <string_view>

struct SDL_Window;

// Sets the window's title (UTF-8). Under X11 it also writes the two title
// properties itself once SDL has set its own, whatever the C library's locale:
// _NET_WM_NAME as UTF8_STRING, and WM_NAME as ICCCM defines it, a Latin-1
// STRING when every character is Latin-1 and COMPOUND_TEXT otherwise.
void setWindowTitle(SDL_Window* w, const std::string& title);

// The Latin-1 bytes of a UTF-8 text; false when a character is outside Latin-1.
bool latin1(std::string_view utf8, std::string& out);
// The COMPOUND_TEXT bytes of a UTF-8 text: ASCII and Latin-1 as they are (the
// encoding's initial state), every run of other characters as a UTF-8 segment
// (ESC % G ... ESC % @). Control characters other than tab and line feed,
// which the encoding does not allow, are left out.
std::string compoundText(std::string_view utf8);
