// The operator and function tables of the expression language.
#include <array>

#include "battplan/expression/expression.h"

namespace battplan {
namespace {

constexpr TBaseTerm Term(char c, int priority, int code) {
  TBaseTerm t;
  t.character = c, t.priority = priority, t.code = code, t.arity = 2;
  return t;
}
constexpr TBaseName Name(std::string_view name, int arity, int code) {
  TBaseName n;
  n.name = name, n.priority = 3, n.code = code, n.arity = arity;
  return n;
}

constexpr TBaseTerm kTerms[] = {
    Term('+', 1, 400), Term('-', 1, 401), Term('*', 2, 402), Term('/', 2, 403), Term('%', 2, 404),
    Term('(', 4, 5),   Term(')', 4, 6),   Term(',', 1, 7),   Term('<', 0, 408), Term('>', 0, 409),
    Term('=', 0, 410), Term('&', 0, 411), Term('|', 0, 412), Term('!', 0, 413), Term('?', 0, 414),
    Term('~', 0, 415), Term('#', 0, 416), Term('^', 0, 417),
};

constexpr TBaseName kNames[] = {
    Name("sin", 1, 501),   Name("cos", 1, 502),  Name("abs", 1, 503),  Name("tan", 1, 504),
    Name("atan", 1, 506),  Name("rad", 1, 507),  Name("sqrt", 1, 508), Name("sign", 1, 505),
    Name("minus", 1, 509), Name("log", 1, 510),  Name("log10", 1, 511), Name("exp", 1, 512),
    Name("asin", 1, 513),  Name("acos", 1, 514), Name("pow", 2, 418),  Name("min", 2, 419),
    Name("max", 2, 420),   Name("round", 2, 421), Name("roundr", 2, 422),
};

constexpr std::array<unsigned char, 256> MakeClasses() {
  std::array<unsigned char, 256> classes{};
  for (const TBaseTerm& t : kTerms) {
    classes[static_cast<unsigned char>(t.character)] = (t.character == '(' || t.character == ')') ? 2 : 1;
  }
  return classes;
}
constexpr std::array<unsigned char, 256> kClasses = MakeClasses();

}  // namespace

std::span<const TBaseTerm> OperatorTable() { return kTerms; }
std::span<const TBaseName> FunctionTable() { return kNames; }

int CharClass(int code) { return code < 0 || code > 255 ? 0 : kClasses[static_cast<size_t>(code)]; }

const TBaseTerm* FindTerm(char c) {
  for (const TBaseTerm& t : kTerms) {
    if (t.character == c) return &t;
  }
  return nullptr;
}

const TBaseName* FindName(std::string_view name) {
  for (const TBaseName& n : kNames) {
    if (n.name == name) return &n;
  }
  return nullptr;
}

const TBaseTerm* FindTermByCode(int code) {
  for (const TBaseTerm& t : kTerms) {
    if (t.code == code) return &t;
  }
  return nullptr;
}

const TBaseName* FindNameByCode(int code) {
  for (const TBaseName& n : kNames) {
    if (n.code == code) return &n;
  }
  return nullptr;
}

}  // namespace battplan
