/*
 * Normalize rewrites the text into one-character operators, and Compile turns it into operations.
 * Compile first runs FirstPass, which only validates and counts. A shunting-yard pass through
 * PushOperator and PopToOutput then builds a postfix list in output_, and FormOperations turns
 * that list into operations whose results other operations name as temporaries. Evaluate flattens
 * those operations into parallel arrays and hands them to EvaluateCompiled, which is the same path
 * an exported form takes and which runs ApplyOperation once per operation. Operand codes are 300+
 * for variables, 600+ for temporaries and 800+ for constants; codes 400–499 take two operands and
 * 500–599 take one.
 */
#include "battplan/expression/expression.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/text/rounding.h"

namespace battplan {
namespace {

// One rewrite rule: text matching `from` at the current position is replaced by `to`.
struct Pattern {
  std::string_view from;
  std::string_view to;
};

// The three-byte words of code page 1251 ("ИЛИ", "или": or) come before their one-byte
// prefixes ("И", "и": and), else "ИЛИ" would read as "И", "Л", "И".
constexpr Pattern kPatterns[] = {
    {"&&", "&"}, {"AND", "&"}, {"and", "&"}, {"||", "|"}, {"OR", "|"}, {"or", "|"},
    {"!=", "!"}, {"<=", "?"}, {">=", "~"}, {"==", "="},
    {"\xC8\xCB\xC8", "|"}, {"\xE8\xEB\xE8", "|"}, {"\xC8", "&"}, {"\xE8", "&"},
    {"&=", "#"}, {"|=", "^"},
};

// CharClass 0 marks characters that belong to a variable name, a function name or a number.
bool IsOperand(char c) { return CharClass(static_cast<unsigned char>(c)) == 0; }

// Truncation toward zero into an int32; false when the value does not fit.
bool TruncateToInt(double x, int64_t& out) {
  // Non-finite input is refused before truncating. The result is held in int64_t, so 405 can
  // divide INT32_MIN by -1 and get 2147483648 without overflow. For example, 2.9 gives 2, -2.9
  // gives -2, and 3e9 is refused.
  if (!std::isfinite(x)) return false;
  const double t = std::trunc(x);
  if (t < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
      t > static_cast<double>(std::numeric_limits<int32_t>::max()))
    return false;
  out = static_cast<int64_t>(t);
  return true;
}

}  // namespace

// Scans left to right, and at each position the first matching pattern in table order wins.
// Matched text is consumed and never rescanned, so "a>=b" becomes "a~b" and "x&&y" becomes "x&y".
// Matches are not limited to whole words: "band" becomes "b&".
void ReplaceSubstrings(std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const std::string_view rest = std::string_view(text).substr(pos);
    bool replaced = false;
    for (const Pattern& p : kPatterns) {
      if (rest.starts_with(p.from)) {
        out.append(p.to);
        pos += p.from.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[pos++];
  }
  text = std::move(out);
}

// Only the span of variable names is stored, and the text is normalised at once. Compiling waits
// until the first Compile, Evaluate, GetCounts or ExportCompiled call.
TExpression::TExpression(std::string_view text, std::span<const std::string_view> variables)
    : variables_(variables) {
  Normalize(text);
}

void TExpression::Reset() {
  values_.clear();
  constants_.clear();
  operations_.clear();
  results_.clear();
  stack_.clear();
  output_.clear();
  errorPosition_ = 0;
  temporaries_ = 0;
  compileError_ = 0;
  evaluationError_ = 0;
  compiled_ = false;
}

// Removes blanks and puts '0' before a leading '-', so "-3" becomes "0-3". Commas and doubled
// parentheses are then padded with 0.0. For example, "((1+2))" becomes "(0.0+(1+2)+0.0)". The text
// is copied unchanged only when it has commas but no doubled parentheses.
void TExpression::Normalize(std::string_view source) {
  // Blanks go first, so that " -3" starts with its minus sign like "-3".
  std::string text;
  text.reserve(source.size());
  for (char c : source) {
    if (c != ' ') text += c;
  }
  const size_t length = text.size();
  int doubled = 0, commas = 0;
  for (size_t i = 0; i + 1 < length; ++i) {
    if ((text[i] == '(' && text[i + 1] == '(') || (text[i] == ')' && text[i + 1] == ')')) ++doubled;
    if (text[i] == ',') ++commas;
  }
  text_.clear();
  // An empty text leaves text_ empty, which FirstPass reports as kEmptyExpression.
  if (length == 0) return;
  if (text[0] == '-') text_ += '0';
  if (doubled == 0 && commas > 0) {
    text_ += text;
  } else {
    for (size_t i = 0; i + 1 < length; ++i) {
      const char c = text[i];
      if (c == ',') {
        text_ += "+0.0,0.0+";
      } else if (c == '(' && text[i + 1] == '(') {
        text_ += "(0.0+";
      } else if (c == ')' && text[i + 1] == ')') {
        text_ += ")+0.0";
      } else {
        text_ += c;
      }
    }
    // The loop looks one character ahead and stops before the last one, which is appended here.
    text_ += text[length - 1];
  }
  ReplaceSubstrings(text_);
}

// Returns false so that callers can write `return Fail(...)`.
bool TExpression::Fail(int code, int position) {
  compileError_ = code;
  errorPosition_ = position;
  return false;
}

// Variables are matched first and case-sensitively, before lowercasing, so a variable named like a
// function wins. The operand string is lowercased in place. A number is digits with at most one
// dot: "3.5", ".5" and "5." pass, while "1.2.3", "." and "1e5" give -1.
int TExpression::ReadToken(std::string& operand, int& variable, const TBaseName*& function) const {
  for (size_t v = 0; v < variables_.size(); ++v) {
    if (variables_[v] == operand) {
      variable = static_cast<int>(v);
      return 0;
    }
  }
  for (char& c : operand) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if ((function = FindName(operand))) return 1;
  int dots = 0, digits = 0;
  for (char c : operand) {
    if (c == '.') {
      ++dots;
    } else if (c >= '0' && c <= '9') {
      ++digits;
    } else {
      return -1;
    }
  }
  return dots <= 1 && digits > 0 ? 2 : -1;
}

int TExpression::TokenAt(size_t pos, size_t& end, std::string& operand, int& variable,
                         const TBaseName*& function) const {
  end = pos;
  while (end < text_.size() && IsOperand(text_[end])) ++end;
  operand = text_.substr(pos, end - pos);
  return ReadToken(operand, variable, function);
}

// Validates without building anything. It counts the operations (each function and each class-1
// character except ','), the constants and the parenthesis depth, and records the error position
// for the message.
bool TExpression::FirstPass() {
  if (text_.empty()) return Fail(kEmptyExpression);
  // With at most 100 variables, the variable codes 300+v stay below the operator codes that start
  // at 400.
  if (variables_.size() > static_cast<size_t>(kMaxCodes)) return Fail(kTooLarge);
  int depth = 0, operations = 0, constants = 0;
  int lastClass = -1;  // class of the previous operator character; -1 after an operand
  size_t pos = 0;
  while (pos < text_.size()) {
    const int cls = CharClass(static_cast<unsigned char>(text_[pos]));
    if (cls == 0) {
      size_t end = pos;
      std::string operand;
      int variable = 0;
      const TBaseName* function = nullptr;
      const int kind = TokenAt(pos, end, operand, variable, function);
      if (kind < 0) return Fail(kNoToken, static_cast<int>(pos));
      if (kind == 1) {
        // The '(' must follow the name directly; blanks were already removed.
        if (end >= text_.size() || text_[end] != '(') return Fail(kFunctionWithoutParenthesis, static_cast<int>(pos));
        ++operations;
      }
      if (kind == 2) ++constants;
      pos = end;
      lastClass = -1;
      continue;
    }
    if (text_[pos] == '(') ++depth;
    if (text_[pos] == ')' && --depth < 0) return Fail(kUnopenedParenthesis, static_cast<int>(pos));
    if (cls == 1) {
      // The position points at the first of the two characters: in "2*-3" it is 1, the '*'.
      if (lastClass == 1) return Fail(kTwoOperators, static_cast<int>(pos) - 1);
      if (text_[pos] != ',') ++operations;
    }
    // '(' and ')' are class 2, so they break a run of operators: "(-3)" passes here.
    lastClass = cls;
    ++pos;
  }
  if (depth != 0) return Fail(kUnclosedParenthesis, static_cast<int>(text_.size()));
  // Counts are checked once the whole text has been scanned.
  if (operations > kMaxCodes || constants > kMaxCodes) return Fail(kTooLarge);
  return true;
}

void TExpression::PopToOutput() {
  // Precondition: the stack is not empty and its top is not a '('.
  output_.push_back(stack_.back().entry->code);
  stack_.pop_back();
}

// ')' and ',' pop operators down to the nearest '('. ')' then drops the '(', but ',' keeps it, so
// the next argument stays inside the group. Other operators first pop entries of equal or higher
// priority, which makes chains left-associative: "8-3-2" gives 8 3 - 2 -, that is 3. In
// "sin(x)*2", the '*' pops sin, giving x sin 2 *.
bool TExpression::PushOperator(const TOperation* entry, char character) {
  auto topIsOpen = [&] { return !stack_.empty() && stack_.back().character == '('; };
  if (character == ')' || character == ',') {
    while (!stack_.empty() && !topIsOpen()) PopToOutput();
    // A ',' outside parentheses separates nothing.
    if (stack_.empty()) return Fail(kBadOperands);
    if (character == ')') stack_.pop_back();
    return true;
  }
  if (character != '(') {
    while (!stack_.empty() && !topIsOpen() && stack_.back().entry->priority >= entry->priority) PopToOutput();
  }
  stack_.push_back({entry, character});
  return true;
}

// Replays the postfix list on a stack of operand codes. Each operator takes one or two codes, by
// its code range rather than its table arity. The new operation's temporary code 600+index is then
// pushed back. For example, "2+3*4" gives op0 = 402(c1,c2) and op1 = 400(c0,600), leaving only
// 601. Unary operations keep second = 0.
bool TExpression::FormOperations() {
  std::vector<int> sequence;
  sequence.reserve(output_.size());
  for (int code : output_) {
    if (code < 400 || code >= 600) {
      sequence.push_back(code);
      continue;
    }
    const size_t arity = code < 500 ? 2 : 1;
    if (sequence.size() < arity) return false;
    Operation op;
    op.code = code;
    if (arity == 2) {
      op.first = sequence[sequence.size() - 2];
      op.second = sequence.back();
    } else {
      op.first = sequence.back();
    }
    sequence.resize(sequence.size() - arity);
    sequence.push_back(kTemporaryBase + static_cast<int>(operations_.size()));
    operations_.push_back(op);
    ++temporaries_;
  }
  // Exactly one value must remain: "2(3+1)" or "(2,3)" leave operands unused.
  return sequence.size() == 1;
}

bool TExpression::Compile() {
  // compiled_ is set before the work, so a failed text is not compiled again and keeps returning
  // false.
  if (compiled_) return compileError_ == 0;
  compiled_ = true;
  if (!FirstPass()) return false;
  size_t pos = 0;
  while (pos < text_.size()) {
    const char c = text_[pos];
    if (IsOperand(c)) {
      size_t end = pos;
      std::string operand;
      int variable = 0;
      const TBaseName* function = nullptr;
      const int kind = TokenAt(pos, end, operand, variable, function);
      if (kind == 0) {
        output_.push_back(kVariableBase + variable);
      } else if (kind == 1) {
        // Pushing a function cannot fail, since only ')' and ',' reach Fail.
        PushOperator(function, 0);
      } else {
        output_.push_back(kConstantBase + static_cast<int>(constants_.size()));
        // Constants get codes 800+index in the order they appear; ReadToken has already checked
        // the digits-and-dot form.
        constants_.push_back(std::strtod(operand.c_str(), nullptr));
      }
      pos = end;
      continue;
    }
    if (!PushOperator(FindTerm(c), c)) return false;
    ++pos;
  }
  while (!stack_.empty()) {
    if (stack_.back().character == '(') return Fail(kBadOperands);
    PopToOutput();
  }
  // A lone operand such as "5" becomes one kCopy operation, so there is always at least one
  // operation and the last result is the value.
  if (output_.size() == 1 && (output_[0] < 400 || output_[0] >= 600)) {
    operations_.push_back({kCopy, output_[0], 0});
  } else if (!FormOperations()) {
    operations_.clear();
    temporaries_ = 0;
    return Fail(kBadOperands);
  }
  // Temporary codes 600+i are decoded only for i below kMaxCodes.
  if (operations_.size() > static_cast<size_t>(kMaxCodes)) return Fail(kTooLarge);
  // One result slot per operation, filled by EvaluateCompiled and copied out by ExportCompiled.
  results_.assign(operations_.size(), 0.0);
  return true;
}

// The values are kept in values_ for Print. A value missing for a variable fails with
// kMissingValue only when that variable is used. On a compile error, evaluationError_ stays 0.
bool TExpression::Evaluate(std::span<const double> values, double& result) {
  result = 0;
  evaluationError_ = 0;
  values_.assign(values.begin(), values.end());
  if (!Compile() || operations_.empty()) return false;
  const int count = static_cast<int>(operations_.size());
  // Parallel arrays in the layout of ExportCompiled, rebuilt on each call.
  std::vector<int> codes, firsts, seconds;
  codes.reserve(operations_.size()), firsts.reserve(operations_.size()), seconds.reserve(operations_.size());
  for (const Operation& op : operations_) {
    codes.push_back(op.code), firsts.push_back(op.first), seconds.push_back(op.second);
  }
  int error = 0;
  const bool ok = EvaluateCompiled(values_, results_, constants_, count, codes, firsts, seconds, result, error);
  evaluationError_ = error;
  return ok;
}

bool TExpression::EvaluateFloat(std::span<const float> values, std::span<double> work, double& result) {
  result = 0;
  // Only the first values.size() entries of work are filled and used.
  if (work.size() < values.size()) return false;
  std::copy(values.begin(), values.end(), work.begin());
  return Evaluate(work.first(values.size()), result);
}

bool TExpression::GetCounts(int& operations, int& temporaries, int& constants) {
  // The counts are read whatever Compile returns.
  const bool ok = Compile();
  operations = static_cast<int>(operations_.size());
  temporaries = temporaries_;
  constants = static_cast<int>(constants_.size());
  return ok;
}

bool TExpression::ExportCompiled(std::span<int> codes, std::span<int> firsts, std::span<int> seconds,
                                 std::span<double> results, std::span<double> constants) {
  if (!Compile()) return false;
  const size_t n = operations_.size();
  if (codes.size() < n || firsts.size() < n || seconds.size() < n || results.size() < n ||
      constants.size() < constants_.size())
    return false;
  for (size_t i = 0; i < n; ++i) {
    codes[i] = operations_[i].code, firsts[i] = operations_[i].first, seconds[i] = operations_[i].second;
    // The results come from the last evaluation and are 0 before any evaluation.
    results[i] = results_[i];
  }
  std::copy(constants_.begin(), constants_.end(), constants.begin());
  return true;
}

void TExpression::Print(std::FILE* file, bool brief) const {
  if (!file) return;
  std::fputs("Expression=#", file);
  std::fwrite(text_.data(), 1, text_.size(), file);
  std::fputs("#\n", file);
  const int operations = static_cast<int>(operations_.size()), constants = static_cast<int>(constants_.size()),
            output = static_cast<int>(output_.size());
  if (brief) {
    // num_com is the operation count, num_const the constant count, num_pol the postfix length,
    // and pos the error position.
    std::fprintf(file, "num_com=%d num_const=%d num_pol=%d pos=%d\n", operations, constants, output, errorPosition_);
    return;
  }
  std::fprintf(file, "num_com=%d num_const=%d num_pol=%d pos=%d n_data=%d\n", operations, constants, output,
               errorPosition_, static_cast<int>(variables_.size()));
  if (!variables_.empty()) {
    std::fputs("Name=", file);
    for (std::string_view name : variables_) std::fprintf(file, "<%.*s> ", static_cast<int>(name.size()), name.data());
    std::fputs("\nData=", file);
    for (double v : values_) std::fprintf(file, "%g ", v);
    std::fputs("\n", file);
  }
  if (!constants_.empty()) {
    std::fputs("Const=", file);
    for (double c : constants_) std::fprintf(file, "%g ", c);
    std::fputs("\n", file);
  }
}

void TExpression::PrintOperations(std::FILE* file, int code) const {
  if (!file) return;
  // Ranges are tried in order: variables, operator table, function table, temporaries, constants.
  // A variable or constant index beyond its list prints nothing.
  if (code >= kVariableBase && code < kVariableBase + kMaxCodes) {
    const size_t i = static_cast<size_t>(code - kVariableBase);
    if (i < variables_.size())
      std::fprintf(file, "<%.*s> ", static_cast<int>(variables_[i].size()), variables_[i].data());
  } else if (const TBaseTerm* term = FindTermByCode(code)) {
    std::fprintf(file, "Oper2T(%c) ", term->character);
  } else if (const TBaseName* name = FindNameByCode(code)) {
    std::fprintf(file, name->arity == 2 ? "Oper2N<%.*s> " : "Oper1(%.*s) ", static_cast<int>(name->name.size()),
                 name->name.data());
  } else if (code >= kTemporaryBase && code < kTemporaryBase + kMaxCodes) {
    std::fprintf(file, "<tmp%d> ", code - kTemporaryBase);
  } else if (code >= kConstantBase && code < kConstantBase + kMaxCodes) {
    const size_t i = static_cast<size_t>(code - kConstantBase);
    if (i < constants_.size()) std::fprintf(file, "%g ", constants_[i]);
  }
}

void TExpression::PrintError(std::FILE* file) const {
  if (!file || compileError_ == 0) return;
  std::fprintf(file, "Error %d in #%s# pos=%d\n", compileError_, text_.c_str(), errorPosition_);
  // Flushed so that the message is written out at once.
  std::fflush(file);
}

// Runs the operations in order, each writing results[i]. An operand may name the result of an
// earlier operation only. On failure, the slots before i keep their values.
bool EvaluateCompiled(std::span<const double> values, std::span<double> results, std::span<const double> constants,
                      int operations, std::span<const int> codes, std::span<const int> firsts,
                      std::span<const int> seconds, double& result, int& error) {
  result = 0;
  error = 0;
  // A negative count counts as 0 and is refused as kBadCompiledForm.
  const size_t n = operations > 0 ? static_cast<size_t>(operations) : 0;
  if (n == 0 || results.size() < n || codes.size() < n || firsts.size() < n || seconds.size() < n) {
    error = kBadCompiledForm;
    return false;
  }
  // An operand names 0, a variable, the result of an earlier operation or a constant.
  auto operand = [&](int code, size_t current, double& value) {
    // Code 0 is the unused second operand of unary operations.
    if (code == 0) {
      value = 0;
    } else if (code >= kVariableBase && code < kVariableBase + kMaxCodes) {
      const size_t i = static_cast<size_t>(code - kVariableBase);
      if (i >= values.size()) return false;
      value = values[i];
    } else if (code >= kTemporaryBase && code < kTemporaryBase + kMaxCodes) {
      const size_t i = static_cast<size_t>(code - kTemporaryBase);
      // A temporary naming the current or a later operation has no value yet.
      if (i >= current) return false;
      value = results[i];
    } else if (code >= kConstantBase && code < kConstantBase + kMaxCodes) {
      const size_t i = static_cast<size_t>(code - kConstantBase);
      if (i >= constants.size()) return false;
      value = constants[i];
    } else {
      return false;
    }
    return true;
  };
  for (size_t i = 0; i < n; ++i) {
    double x = 0, y = 0;
    if (!operand(firsts[i], i, x) || !operand(seconds[i], i, y)) {
      error = kMissingValue;
      return false;
    }
    if (const int rc = ApplyOperation(codes[i], x, y, results[i]); rc != 0) {
      error = rc;
      return false;
    }
  }
  result = results[n - 1];
  return true;
}

// The compile code takes precedence. For example, (0, 1) gives "division by zero (evaluation error
// 1)".
std::string ExpressionErrorText(int compileError, int evaluationError) {
  auto compile = [](int code) -> const char* {
    switch (code) {
      case kTwoOperators: return "two operators in a row";
      case kNoToken: return "an operand that is no variable, function or number";
      case kFunctionWithoutParenthesis: return "a function name without '(' after it";
      case kUnopenedParenthesis: return "a ')' without its '('";
      case kUnclosedParenthesis: return "a '(' without its ')'";
      case kBadOperands: return "a misplaced ')' or ',', or an operation without its operands";
      case kTooLarge: return "more than 100 constants, operations or variables";
      case kEmptyExpression: return "no expression";
      default: return "not compiled";
    }
  };
  auto evaluate = [](int code) -> const char* {
    switch (code) {
      case 1: return "division by zero";
      case 2: return "integer division by zero";
      case 3: return "pow of a negative number";
      case 4: return "square root of a negative number";
      case 5: return "log of a number not above 0";
      case 6: return "log10 of a number not above 0";
      case 7: return "asin outside [-1, 1]";
      case 8: return "acos outside [-1, 1]";
      case 9: return "unknown operation";
      case kNotFinite: return "a result that is no finite number";
      case kOutOfIntegerRange: return "a value too large for an integer";
      case kMissingValue: return "an operand without a value";
      case kBadCompiledForm: return "no operation to evaluate";
      default: return "not evaluated";
    }
  };
  std::string text;
  if (compileError != 0) {
    text = compile(compileError);
    text += " (compile error " + std::to_string(compileError) + ")";
  } else if (evaluationError != 0) {
    text = evaluate(evaluationError);
    text += " (evaluation error " + std::to_string(evaluationError) + ")";
  }
  return text;
}

// Codes 400–499 use x and y; codes 500–599 use x only. On kNotFinite the non-finite value is
// already in result.
int ApplyOperation(int code, double x, double y, double& result) {
  int64_t ix = 0, iy = 0;
  switch (code) {
    case 400: result = x + y; break;
    case 401: result = x - y; break;
    case 402: result = x * y; break;
    case 403:
      if (y == 0) return 1;
      result = x / y;
      break;
    // x times y percent: 200 and 15 give 30.
    case 404: result = x * y * 0.01; break;
    case 405:
      if (!TruncateToInt(x, ix) || !TruncateToInt(y, iy)) return kOutOfIntegerRange;
      if (iy == 0) return 2;
      // Integer division truncates toward zero: 7 and 2 give 3, and -7 and 2 give -3.
      result = static_cast<double>(ix / iy);
      break;
    case 408: result = x < y; break;
    case 409: result = x > y; break;
    case 410: result = x == y; break;
    // Nonzero counts as true; comparisons and logic give 1 or 0.
    case 411: result = x != 0 && y != 0; break;
    case 412: result = x != 0 || y != 0; break;
    case 413: result = x != y; break;
    case 414: result = x <= y; break;
    case 415: result = x >= y; break;
    case 416:
    case 417:
      if (!TruncateToInt(x, ix) || !TruncateToInt(y, iy)) return kOutOfIntegerRange;
      // Bitwise on truncated values: 6 and 3 give 2 for 416 and 7 for 417.
      result = static_cast<double>(code == 416 ? (ix & iy) : (ix | iy));
      break;
    case 418:
      if (x < 0) return 3;
      // A zero base gives 0 for any exponent, including 0 and negative ones.
      result = x == 0 ? 0 : std::pow(x, y);
      break;
    case 419: result = x < y ? x : y; break;
    case 420: result = x > y ? x : y; break;
    case 421:
      if (!TruncateToInt(y, iy)) return kOutOfIntegerRange;
      // Rounded as the tables' single-precision values are: round(2.345,2) is 2.35.
      result = common::Round(static_cast<float>(x), static_cast<int>(iy));
      break;
    case 422:
      if (y == 0) {
        result = x;
      } else {
        // Rounds x to the nearest multiple of y: 7 and 5 give (7+2.5)/5 = 1.9, truncated to 1,
        // which is 5; 8 and 5 give 10.
        if (!TruncateToInt((x + 0.5 * y) / y, ix)) return kOutOfIntegerRange;
        result = y * static_cast<double>(ix);
      }
      break;
    case 500: result = x; break;
    case 501: result = std::sin(x); break;
    case 502: result = std::cos(x); break;
    case 503: result = std::fabs(x); break;
    case 504: result = std::tan(x); break;
    // 1 for positive x, 0 for zero or negative x.
    case 505: result = x > 0 ? 1 : 0; break;
    case 506: result = std::atan(x); break;
    // Uses 3.14159 rather than full pi, so 180 gives 3.14159.
    case 507: result = x * 3.14159 / 180; break;
    case 508:
      if (x < 0) return 4;
      result = x > 0 ? std::sqrt(x) : 0;
      break;
    case 509: result = -x; break;
    case 510:
      if (x <= 0) return 5;
      result = std::log(x);
      break;
    case 511:
      if (x <= 0) return 6;
      result = std::log10(x);
      break;
    case 512: result = std::exp(x); break;
    case 513:
      if (x < -1 || x > 1) return 7;
      result = std::asin(x);
      break;
    case 514:
      if (x < -1 || x > 1) return 8;
      result = std::acos(x);
      break;
    default: return 9;
  }
  // Catches overflow such as exp(1000), which becomes infinity.
  return std::isfinite(result) ? 0 : kNotFinite;
}

// No variables are given, so any name that is not a function fails as kNoToken.
bool EvaluateText(std::string_view text, double& result) {
  TExpression expression(text);
  return expression.Evaluate({}, result);
}

}  // namespace battplan
