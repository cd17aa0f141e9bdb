// Windows: the system's input method costs the window nothing until text is typed.
#include "window/input_method.h"

void prepareInputMethod() {}
