#include "window/window_access.h"

struct WindowAccess::State {};

WindowAccess::WindowAccess(SDL_Window*, App&) {}

WindowAccess::~WindowAccess() = default;
