// The build task's output loop: the setup's console output is read to its end
// on a thread that does nothing else, in reads as large as the console gives, so
// the program is never kept waiting by what is done with its output; the
// caller's thread cleans what has gathered of escape sequences and hands it on
// (the sink never waits for the lock that drawing holds either).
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
  // The cleaned text that can be passed on once this piece has arrived; may be
  // empty. It stays as it is until the next call.
  const std::string& add(std::string_view piece);
  // What is still held, cleaned, at the end of the output.
  std::string end();

 private:
  std::string carry_;
  std::string clean_;  // kept from piece to piece, with its room
};

// Reads p until the end of its output (or a read error) on a thread of its own
// and hands every cleaned piece that is not empty to sink, on the caller's
// thread; returns once every byte read has been through sink. paused, when
// given, is called on the caller's thread whenever the output has paused (sink
// has had everything and nothing more came for a few milliseconds).
void pumpOutput(term::Proc& p, const std::function<void(std::string_view)>& sink,
                const std::function<void()>& paused = {});

// How many bytes at the end of s are held back: the tail whose cleaning may
// still change with what follows (term::UnfinishedTail), unless it is longer than
// an unfinished sequence is ever held.
size_t heldTail(std::string_view s);
