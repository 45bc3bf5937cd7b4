#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace battplan {

// Arithmetic expressions in the numeric fields of the function tables ("1/3", "sqrt(2)*0.5").
//
// The text is normalised (blanks removed, a leading '-' read as "0-", word and two-character
// operators rewritten to one character), compiled by operator priority into a list of
// operations, and evaluated in double precision. Operator characters, priorities and codes:
//   + - , (1)   * / % (2)   functions (3)   ( ) (4)   < > = & | ! ? ~ # ^ (0)
// Function names are case-insensitive; a number is digits with at most one '.', no sign
// and no exponent.

// An operator character or a function of the language.
struct TOperation {
  int code = 0;
  int priority = 0;
  int arity = 0;
};
struct TBaseTerm : TOperation {
  char character = 0;
};
struct TBaseName : TOperation {
  std::string_view name;
};

// The two tables of the language are constant: 18 operators, 19 functions.
std::span<const TBaseTerm> OperatorTable();
std::span<const TBaseName> FunctionTable();
// 2 for '(' and ')', 1 for the other operator characters, 0 for operand characters.
int CharClass(int code);
const TBaseTerm* FindTerm(char c);
// The function of that (lower-case) name, or null.
const TBaseName* FindName(std::string_view name);

// Compile errors.
enum ExpressionError : int {
  kTwoOperators = 1,      // two operators in a row
  kNoToken = 2,           // an operand that is no variable, function or number
  kFunctionWithoutParenthesis = 3,
  kUnopenedParenthesis = 4,
  kUnclosedParenthesis = 5,
  kBadOperands = 6,       // a misplaced ')' or ',', too few or too many operands
  kTooLarge = 7,          // more than 100 constants, operations or variables
  kEmptyExpression = 8,
};
// Evaluation errors besides the codes 1 to 9 of the operations.
inline constexpr int kNotFinite = 10;       // a result that is no finite number
inline constexpr int kOutOfIntegerRange = 11;  // a truncation that does not fit an integer
inline constexpr int kMissingValue = 12;    // a variable without a value
inline constexpr int kMaxCodes = 100;       // constants, operations and variables each

// Codes of the compiled form.
inline constexpr int kVariableBase = 300;
inline constexpr int kTemporaryBase = 600;
inline constexpr int kConstantBase = 800;
inline constexpr int kCopy = 500;

// The pattern table of the normalisation, tried in order at each position.
void ReplaceSubstrings(std::string& text);

class TExpression {
 public:
  // Normalises the text; variables (not owned) are compared by name, case-sensitively.
  explicit TExpression(std::string_view text, std::span<const std::string_view> variables = {});

  // True when the text compiles; compiled once.
  bool Compile();
  // The value of the expression with the given variable values. False on a compile or
  // evaluation error (the result is then 0).
  bool Evaluate(std::span<const double> values, double& result);

  const std::string& Normalized() const { return text_; }
  int CompileError() const { return compileError_; }
  int EvaluationError() const { return evaluationError_; }
  int ErrorPosition() const { return errorPosition_; }

 private:
  struct Operation {
    int code = 0;
    int first = 0;
    int second = 0;
  };

  void Normalize(std::string_view text);
  // Kind of an operand: 0 variable, 1 function, 2 number, -1 none.
  int ReadToken(std::string& operand, int& variable, const TBaseName*& function) const;
  // The operand that starts at pos (ending at `end`) and its kind.
  int TokenAt(size_t pos, size_t& end, std::string& operand, int& variable, const TBaseName*& function) const;
  bool FirstPass();
  bool PushOperator(const TOperation* entry, char character);
  void PopToOutput();
  bool FormOperations();
  bool Fail(int code, int position = 0);

  std::span<const std::string_view> variables_;
  std::string text_;
  std::vector<double> constants_;
  std::vector<Operation> operations_;
  std::vector<double> results_;
  struct StackEntry {
    const TOperation* entry;
    char character;  // 0 for a function
  };
  std::vector<StackEntry> stack_;
  std::vector<int> output_;
  int errorPosition_ = 0;
  int compileError_ = 0;
  int evaluationError_ = 0;
  bool compiled_ = false;
};

// Result of one operation into `result`: 0 or an evaluation error code.
int ApplyOperation(int code, double x, double y, double& result);

// Compiles and evaluates a text without variables.
bool EvaluateText(std::string_view text, double& result);

// The first n fields of a table row (cut at the separator), each evaluated as an expression
// and stored at its index (or at map[i]); a value must fit its destination (finite, and in
// range for the integer types). n; 0 for an empty line; ~i for field i missing or failing.
int EvaluateFields(std::string_view line, int n, std::span<double> values, char separator,
                   std::span<const int> map = {});
int EvaluateFields(std::string_view line, int n, std::span<float> values, char separator,
                   std::span<const int> map = {});
int EvaluateFields(std::string_view line, int n, std::span<int32_t> values, char separator,
                   std::span<const int> map = {});
int EvaluateFields(std::string_view line, int n, std::span<int16_t> values, char separator,
                   std::span<const int> map = {});

}  // namespace battplan
