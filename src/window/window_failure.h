// Why the window could not be made, read right after SDL_CreateWindow failed.
#pragma once

#include <string>

// SDL's own reason where it can be trusted. On Windows SDL ends the reason for a
// window the system refused with the text of the thread's last error, which the
// refusing call need not have set: Wine's desktop with no display driver (no X
// server when it started) refuses every window and sets none, and the text was
// what a call before had left ("Environment variable not found"). There the
// reason is the desktop's display-driver error where it has one (Wine), else
// what a plain window asked for with the error cleared first shows: the
// system's error, or that it gave none.
std::string windowFailure();
