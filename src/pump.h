// The build task's output loop: the setup's console output read to its end in
// pieces of up to 4096 bytes, each cleaned of escape sequences.
//
// Pieces are cut wherever a read happens to end, which can split a carriage
// return from its line feed ("\r" | "\n") or an escape sequence in two. Cleaned
// apart, the first would empty the line in progress (its text lost) and the
// second would leave the sequence's letters on the screen. So the end of a piece
// that may change its meaning with what follows is held back and cleaned with
// the next piece.
#pragma once

#include <functional>
#include <string_view>

#include "term.h"

// Reads p until the end of its output (or a read error) and hands every cleaned
// piece that is not empty to sink.
void pumpOutput(term::Proc& p, const std::function<void(std::string_view)>& sink);

// How many bytes at the end of s are held back: from a carriage return followed
// only by escape sequences, or from an escape sequence that s ends inside.
size_t heldTail(std::string_view s);
