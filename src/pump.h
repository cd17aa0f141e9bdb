// The build task's output loop: the setup's console output read to its end in
// reads as large as the console gives, each cleaned of escape sequences and
// handed on at once (the sink, App::out, never waits for the lock that drawing
// holds, so the reader never does either).
//
// Pieces are cut wherever a read happens to end, which can split a carriage
// return from its line feed ("\r" | "\n") or an escape sequence in two. Cleaned
// apart, the first would empty the line in progress (its text lost) and the
// second would leave the sequence's letters on the screen. So the end of a piece
// that may change its meaning with what follows is held back and cleaned with
// the next piece.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "term.h"

// Cleans output that arrives in pieces cut anywhere: the end of a piece that may
// change its meaning with what follows is held back and cleaned with the next.
class OutputCleaner {
 public:
  // The cleaned text that can be passed on once this piece has arrived; may be empty.
  std::string add(std::string_view piece);
  // What is still held, cleaned, at the end of the output.
  std::string end();

 private:
  std::string carry_;
};

// Reads p until the end of its output (or a read error) and hands every cleaned
// piece that is not empty to sink; returns once every byte read has been through
// sink. beforeWait, when given, is called whenever the reader is about to wait
// for output that has not arrived yet.
void pumpOutput(term::Proc& p, const std::function<void(std::string_view)>& sink,
                std::function<void()> beforeWait = {});

// How many bytes at the end of s are held back: from a carriage return followed
// only by escape sequences, or from an escape sequence that s ends inside.
size_t heldTail(std::string_view s);
