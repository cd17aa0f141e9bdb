// The window system's input method, as the window needs it: the window takes
// keys (Tab, Enter, Space, the arrows), never typed text.
#pragma once

// Before the program starts any thread.
void prepareInputMethod();
