#pragma once
#include <cstdint>
#include <cstdio>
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
// Operator entries are equal when their characters are; function entries when their names are
// (same length and text), and they are ordered by name.
inline bool operator==(const TBaseTerm& x, const TBaseTerm& y) { return x.character == y.character; }
inline bool operator==(const TBaseName& x, const TBaseName& y) { return x.name == y.name; }
inline bool operator<(const TBaseName& x, const TBaseName& y) { return x.name < y.name; }

// The two tables of the language are constant: 18 operators, 19 functions.
std::span<const TBaseTerm> OperatorTable();
std::span<const TBaseName> FunctionTable();
// 2 for '(' and ')', 1 for the other operator characters, 0 for operand characters.
int CharClass(int code);
const TBaseTerm* FindTerm(char c);
// The function of that (lower-case) name, or null.
const TBaseName* FindName(std::string_view name);
// The entries of a code (400 to 417; 418 to 422 and 501 to 514), or null.
const TBaseTerm* FindTermByCode(int code);
const TBaseName* FindNameByCode(int code);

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
inline constexpr int kMissingValue = 12;    // a variable without a value, or an operand code that names none
inline constexpr int kBadCompiledForm = 13; // EvaluateCompiled: no operation, or arrays shorter than the count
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
  // Normalises the text; variables (not owned) are compared by name, case-sensitively. Without
  // a text the expression is empty and fails to compile.
  explicit TExpression(std::string_view text = {}, std::span<const std::string_view> variables = {});

  // Forgets the compiled form, the last values and the error codes; the text and the variables
  // stay, so the next use compiles again.
  void Reset();
  // True when the text compiles; compiled once.
  bool Compile();
  // The value of the expression with the given variable values. False on a compile or
  // evaluation error (the result is then 0).
  bool Evaluate(std::span<const double> values, double& result);
  // The same with single-precision values, converted into `work` (at least one entry per value;
  // false otherwise).
  bool EvaluateFloat(std::span<const float> values, std::span<double> work, double& result);

  // The sizes of the compiled form (compiled when needed): operations, temporaries (the results
  // that later operations use), constants. False on a compile error.
  bool GetCounts(int& operations, int& temporaries, int& constants);
  // Copies the compiled form into arrays of at least the sizes of GetCounts: per operation its
  // code, operand codes and last result, and the constants. False on a compile error or when an
  // array is too short.
  bool ExportCompiled(std::span<int> codes, std::span<int> firsts, std::span<int> seconds, std::span<double> results,
                      std::span<double> constants);

  // Debug prints. Print: "Expression=#<text>#", the counts and, unless brief, the variables with
  // their last values and the constants (brief is the console form: the counts without n_data).
  void Print(std::FILE* file, bool brief = false) const;
  // One operand or operation code as text: a variable, an operator, a function, a temporary or
  // a constant; other codes print nothing.
  void PrintOperations(std::FILE* file, int code) const;
  // "Error <code> in #<text># pos=<position>" when the text did not compile.
  void PrintError(std::FILE* file) const;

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
  std::vector<double> values_;  // of the last evaluation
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
  int temporaries_ = 0;
  int compileError_ = 0;
  int evaluationError_ = 0;
  bool compiled_ = false;
};

// Result of one operation into `result`: 0 or an evaluation error code.
int ApplyOperation(int code, double x, double y, double& result);

// Compiles and evaluates a text without variables.
bool EvaluateText(std::string_view text, double& result);

// Evaluates a compiled form exported by TExpression::ExportCompiled: the first `operations`
// entries of codes, firsts and seconds, each result into `results`. The last result is the
// value. False with `error` set (an evaluation error, kMissingValue for an operand code that
// names no value, kBadCompiledForm) when it cannot be evaluated; the result is then 0.
bool EvaluateCompiled(std::span<const double> values, std::span<double> results, std::span<const double> constants,
                      int operations, std::span<const int> codes, std::span<const int> firsts,
                      std::span<const int> seconds, double& result, int& error);

// Why an expression failed, in words: "<what> (compile error <code>)" or "<what> (evaluation
// error <code>)"; empty when both codes are 0.
std::string ExpressionErrorText(int compileError, int evaluationError);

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
// The message for field i of a row that EvaluateFields into floats refused: "Invalid expression
// <field>: <why>"; empty when the field is missing or reads well.
std::string FieldExpressionError(std::string_view line, int field, char separator);

}  // namespace battplan
