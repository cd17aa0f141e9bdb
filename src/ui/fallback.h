// The system's faces for the characters that the embedded faces lack, found
// and loaded in a background task: once per character (and kind of face), never
// on the way to a frame, and only once the first frame is on the screen. Until a character's face
// has arrived it is drawn as the missing-glyph box; when one arrives the frame loop is woken and
// generation() moves, so laid-out texts are laid out again and drawn anew.
// Process-wide, like the system's fonts; any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "ui/system_fonts.h"

struct FaceSource;

namespace fallback {

// The first system face loaded so far for texts of this wish that holds every
// character of the cluster that needs a glyph (not the default-ignorable
// ones); null when none does yet. Then each such character that no loaded face
// holds and that was never asked for is handed to the background task.
std::shared_ptr<FaceSource> faceFor(std::u32string_view cluster, FontWish wish);

// Lets the background task begin: the frame loop calls it once its first frame
// is shown, so the system's font lists are not read while that frame is made
// (waitIdle lets it begin too). Until then characters only queue up.
void start();

// Moves each time a face arrives.
uint64_t generation();
// Whether characters are waiting for the background task.
bool pending();
// Waits until nothing is pending (the screenshot tour, before each picture).
void waitIdle();
// Holds the background task before its next look-up, or lets it go on: for
// tests that draw a frame before a face arrives. Never call waitIdle while held.
void hold(bool on);

}  // namespace fallback
