// Filling a printf-style format with typed arguments, for texts whose format
// comes from a translation: the subset the program's texts use (%s %d %i %u %f
// and %%, with the length modifiers hh h l ll z j t, the flags - and 0, a width
// and a precision) and the positional form (%2$s) that lets a translation put
// its arguments in another order. No varargs: each argument carries its type,
// so a format that asks for the wrong kind is refused instead of read wrongly.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Whole numbers as arguments: not char (a letter) and not bool.
template <class T>
concept signedNumberType = std::signed_integral<T> && !std::same_as<T, char>;
template <class T>
concept unsignedNumberType = std::unsigned_integral<T> && !std::same_as<T, bool>;

class FormatArg {
 public:
  enum Kind { text, signedNumber, unsignedNumber, realNumber };

  FormatArg(const char* s) : kind_(text), text_(s ? s : "") {}
  FormatArg(const std::string& s) : kind_(text), text_(s) {}
  FormatArg(std::string_view s) : kind_(text), text_(s) {}
  template <signedNumberType T>
  FormatArg(T v) : kind_(signedNumber), signed_(v) {}
  template <unsignedNumberType T>
  FormatArg(T v) : kind_(unsignedNumber), unsigned_(v) {}
  FormatArg(double v) : kind_(realNumber), real_(v) {}

  Kind kind() const { return kind_; }
  std::string_view textValue() const { return text_; }
  int64_t signedValue() const { return signed_; }
  uint64_t unsignedValue() const { return unsigned_; }
  double realValue() const { return real_; }

 private:
  Kind kind_;
  std::string_view text_;
  int64_t signed_ = 0;
  uint64_t unsigned_ = 0;
  double real_ = 0;
};

// fmt filled with args, or nothing when fmt is malformed, mixes numbered and
// unnumbered conversions, names an argument that is not there, or asks for a
// kind the argument is not (%s for a number, %d for a text, %f for a whole
// number). Arguments the format does not use are allowed.
std::optional<std::string> fillFormat(std::string_view fmt, std::span<const FormatArg> args);
