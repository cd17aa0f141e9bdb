// The plural rule of a catalog: the C expression of its Plural-Forms header
// ("nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : ...);"), in the language
// gettext defines for it: n, whole numbers, ! * / % + - < > <= >= == != && ||
// ?: and parentheses, evaluated over unsigned long as gettext does.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class PluralRule {
 public:
  // English's rule: two forms, the first for n == 1.
  PluralRule();
  // The rule of a Plural-Forms header's value; nothing when it does not parse
  // or names fewer than one or more than six forms.
  static std::optional<PluralRule> parse(std::string_view header);
  int forms() const { return forms_; }
  // The form for n, always below forms() (an out-of-range result picks form 0).
  int form(uint64_t n) const;

 private:
  // The rule of the header's plural= expression, with its nplurals= count.
  static std::optional<PluralRule> expression(std::string_view expr, int forms);
  struct Node {
    char op;  // 'n', '#' (number), '?', '!', or the operator (N for !=, L <=, G >=, = ==)
    uint64_t value = 0;
    int a = -1, b = -1, c = -1;
  };
  uint64_t eval(int node, uint64_t n) const;

  int forms_ = 2;
  std::vector<Node> nodes_;
  int root_ = -1;
  friend class PluralParser;
};
