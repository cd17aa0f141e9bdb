/*
 * Turns a Plural-Forms header into an expression tree and evaluates it for a number.
 * PluralRule::parse cuts out the count and the expression, and expression lets the parser append
 * nodes to the new rule. Operands are added before their operator and named by index, so the root
 * is the last node added. A failure anywhere ends the parse with no rule, so form and eval can
 * rely on a complete tree.
 */
#include "core/plural.h"

#include <string>

// Precedence climbing over the expression, lowest first:
// ?: (right to left), ||, &&, == !=, < > <= >=, + -, * / %, unary !, primary.
class PluralParser {
 public:
  PluralParser(std::string_view s, PluralRule& r) : s_(s), r_(r) {}

  // One expression must use up the text. "n 1" stops after n with "1" left over and is refused,
  // while trailing blanks are skipped first.
  std::optional<int> whole() {
    std::optional<int> e = ternary();
    skip();
    if (!e || i_ != s_.size()) return std::nullopt;
    return e;
  }

 private:
  void skip() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
      i_++;
  }
  // Blanks are passed over even when the token does not match, but the token itself is consumed
  // only on a match, so callers may try another.
  bool eat(std::string_view tok) {
    skip();
    if (s_.substr(i_, tok.size()) != tok) return false;
    i_ += tok.size();
    return true;
  }
  // Operators of two characters that share their first with another need a letter of their own:
  // "<=" would otherwise read as "<", and "!=" as the unary "!". "==", "&&" and "||" keep their
  // first character.
  static char code(std::string_view op) {
    if (op == "!=") return 'N';
    if (op == "<=") return 'L';
    if (op == ">=") return 'G';
    return op[0];
  }
  // Returns an index, not a pointer, because the vector moves its nodes when it grows.
  int add(PluralRule::Node n) {
    r_.nodes_.push_back(n);
    return int(r_.nodes_.size()) - 1;
  }

  // Both branches are ternaries again, so "a ? 0 : b ? 1 : 2" groups as "a ? 0 : (b ? 1 : 2)".
  // Returns on failure leave depth_ raised, which does no harm since a failure ends the whole
  // parse.
  std::optional<int> ternary() {
    if (++depth_ > 200) return std::nullopt;
    std::optional<int> cond = binary(0);
    if (!cond) return std::nullopt;
    if (!eat("?")) {
      depth_--;
      return cond;
    }
    std::optional<int> yes = ternary();
    if (!yes || !eat(":")) return std::nullopt;
    std::optional<int> no = ternary();
    if (!no) return std::nullopt;
    depth_--;
    return add({'?', 0, *cond, *yes, *no});
  }

  // The binary operators of one level; level 6 is a unary expression.
  std::optional<int> binary(int level) {
    // Rows are padded with empty views, which end the search below.
    static const std::string_view levels[6][4] = {
        {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
    if (level == 6) return unary();
    // The loop folds to the left as it reads: "n - 1 - 1" becomes (n - 1) - 1. Operands come from
    // the next level, which binds tighter.
    std::optional<int> left = binary(level + 1);
    while (left) {
      std::string_view found;
      for (std::string_view op : levels[level]) {
        if (op.empty()) break;
        skip();
        // "!=" is not "!" and "<=" not "<": the longer operators come first.
        if (s_.substr(i_, op.size()) == op) {
          found = op;
          break;
        }
      }
      if (found.empty()) break;
      i_ += found.size();
      std::optional<int> right = binary(level + 1);
      if (!right) return std::nullopt;
      left = add({code(found), 0, *left, *right});
    }
    return left;
  }

  // Calls itself after "!", so "!!n" works. There is no unary minus: "-n" reaches primary, which
  // refuses it.
  std::optional<int> unary() {
    if (++depth_ > 200) return std::nullopt;
    std::optional<int> r;
    if (eat("!")) {
      std::optional<int> e = unary();
      if (e) r = add({'!', 0, *e});
    } else {
      r = primary();
    }
    depth_--;
    return r;
  }

  std::optional<int> primary() {
    skip();
    if (eat("(")) {
      std::optional<int> e = ternary();
      if (!e || !eat(")")) return std::nullopt;
      return e;
    }
    if (i_ < s_.size() && s_[i_] == 'n') {
      i_++;
      return add({'n'});
    }
    if (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') {
      uint64_t v = 0;
      for (; i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9'; i_++) {
        // Checked before the step, so that v * 10 + 9 cannot wrap: 1844674407370955160 may take
        // one more digit, a larger v may not.
        if (v > (UINT64_MAX - 9) / 10) return std::nullopt;
        v = v * 10 + uint64_t(s_[i_] - '0');
      }
      return add({'#', v});
    }
    return std::nullopt;
  }

  std::string_view s_;
  PluralRule& r_;
  size_t i_ = 0;
  // Counts the open ternary and unary calls. Each parenthesis costs one of both, so 99 nested
  // pairs around n still parse and the hundredth fails, which bounds the parser's recursion.
  int depth_ = 0;
};

// The tree of "n != 1": node 2 compares node 0 (n) with node 1 (the number 1), so 1 gives form 0
// and other numbers form 1.
PluralRule::PluralRule() {
  nodes_ = {{'n'}, {'#', 1}, {'N', 0, 0, 1}};
  root_ = 2;
}

std::optional<PluralRule> PluralRule::expression(std::string_view expr, int forms) {
  if (forms < 1 || forms > 6) return std::nullopt;
  PluralRule r;
  // The constructor has filled in the English tree; the parsed one starts again from index 0.
  r.nodes_.clear();
  r.forms_ = forms;
  std::optional<int> root = PluralParser(expr, r).whole();
  if (!root) return std::nullopt;
  r.root_ = *root;
  return r;
}

namespace {

// The value of "key=" up to the next ';' in a Plural-Forms header.
std::optional<std::string_view> field(std::string_view h, std::string_view key) {
  for (size_t at = 0; (at = h.find(key, at)) != std::string_view::npos; at += key.size()) {
    // The key must start the header or follow a blank or ';', else "plural" would be found inside
    // "nplurals".
    if (at > 0 && h[at - 1] != ' ' && h[at - 1] != ';' && h[at - 1] != '\t') continue;
    size_t i = at + key.size();
    while (i < h.size() && h[i] == ' ') i++;
    if (i >= h.size() || h[i] != '=') continue;
    size_t end = h.find(';', i + 1);
    return h.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<PluralRule> PluralRule::parse(std::string_view header) {
  std::optional<std::string_view> count = field(header, "nplurals"), expr = field(header, "plural");
  if (!count || !expr) return std::nullopt;
  std::string c(*count);
  // Once trimmed, the count must be one or two digits (e - b is at most 1), so std::stoi cannot
  // overflow. "10" passes here and is refused by expression, whose limit is 6.
  size_t b = c.find_first_not_of(" \t"), e = c.find_last_not_of(" \t");
  if (b == std::string::npos ||
      c.substr(b, e - b + 1).find_first_not_of("0123456789") != std::string::npos || e - b > 1)
    return std::nullopt;
  return expression(*expr, std::stoi(c.substr(b, e - b + 1)));
}

// Arithmetic is unsigned and wraps: 0 - 1 is the largest uint64_t. The choice, "||" and "&&"
// return before the shared operands below are evaluated, so a side that is not needed is not
// visited.
uint64_t PluralRule::eval(int i, uint64_t n) const {
  const Node& x = nodes_[size_t(i)];
  switch (x.op) {
    case 'n':
      return n;
    case '#':
      return x.value;
    case '!':
      return eval(x.a, n) == 0;
    case '?':
      return eval(x.a, n) ? eval(x.b, n) : eval(x.c, n);
    case '|':
      return eval(x.a, n) || eval(x.b, n);
    case '&':
      return eval(x.a, n) && eval(x.b, n);
    default:
      break;
  }
  uint64_t a = eval(x.a, n), b = eval(x.b, n);
  switch (x.op) {
    case '=':
      return a == b;
    case 'N':
      return a != b;
    case '<':
      return a < b;
    case 'L':
      return a <= b;
    case '>':
      return a > b;
    case 'G':
      return a >= b;
    case '+':
      return a + b;
    case '-':
      return a - b;
    case '*':
      return a * b;
    case '/':
      // Dividing by zero is undefined in C++, so both "/" and "%" give 0 here.
      return b == 0 ? 0 : a / b;
    case '%':
      return b == 0 ? 0 : a % b;
    default:
      return 0;
  }
}

int PluralRule::form(uint64_t n) const {
  uint64_t f = eval(root_, n);
  // Compared in 64 bits before narrowing, so that a huge wrapped result picks form 0 and cannot
  // turn into a negative int.
  return f < uint64_t(forms_) ? int(f) : 0;
}
