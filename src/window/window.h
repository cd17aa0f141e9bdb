// The window and the frame loop: SDL2 for the window, input and cursor; the frame
// painted by cairo into the window's own surface, only what changed pushed to the
// screen (where the window has more pixels than units, into a streaming texture).
#pragma once

#include <string>

#include "core/error.h"

struct App;

// Sets up the window (title, 900x580 logical units, not resizable, closing handled
// by the program) and runs the loop: Layout before each frame, Update 30 times a
// second, Draw when a frame is due. With no display and a screenshot folder set it
// runs without a window. Returns when Update asks to stop; an error when the window
// or the loop failed, and "no display: ..." when there is no display to show the
// window on (none set, or none that answers) and no screenshot folder.
Error runLoop(App& app, const std::string& title);

// "no display: ..." when the program needs a window (no screenshot tour) and no
// display is set; none otherwise.
Error checkDisplay(bool shots);
