// Errors as values. An `Error` is either none (success) or a message, optionally
// wrapping the error that caused it. Operations that can fail return one, alone
// or next to their result.
#pragma once

#include <memory>
#include <string>
#include <utility>

class Error {
 public:
  Error() = default;  // none: success

  // A failure with this message.
  static Error make(std::string text) {
    Error e;
    e.failed_ = true;
    e.text_ = std::move(text);
    return e;
  }

  // A failure whose message is `lead` followed by the cause's message; the cause
  // stays reachable through cause(). Wrapping none gives none.
  static Error wrap(std::string lead, const Error& cause) {
    if (!cause) return Error();
    Error e = make(std::move(lead) + cause.text_);
    e.cause_ = std::make_shared<Error>(cause);
    return e;
  }

  explicit operator bool() const { return failed_; }
  const std::string& text() const { return text_; }
  const Error* cause() const { return cause_.get(); }

 private:
  bool failed_ = false;
  std::string text_;
  std::shared_ptr<Error> cause_;
};

// A value next to the error that may have stopped it being made.
template <class T>
struct Result {
  T value{};
  Error err;
};
