/*
 * Renders a coefficient array as a linear form such as "2 x3 - x5 + x7 ", breaking lines by a term
 * count or a width. PrintLinearForm walks the positions, either 0..count-1 or the entries of an
 * index. Coefficient reads each coefficient as a double. A term is built either with Sprintf or by
 * hand with AppendShortest and AppendVariable. Each full line goes to the local finishLine, which
 * writes it to the file or collects it for a text target. The unfinished last line is written or
 * stored only after the loop.
 */
#include "common/report/linear_form.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "common/text/number_text.h"
#include "common/text/sprintf.h"

namespace common {
namespace {

bool IsFormCode(char code) {
  return code == 'd' || code == 'f' || code == 'h' || code == 'i' || code == 'l';
}

double Coefficient(const void* array, char code, int64_t pos) {
  switch (code) {
    case 'd': return static_cast<const double*>(array)[pos];
    case 'f': return static_cast<const float*>(array)[pos];
    case 'h': return static_cast<const int16_t*>(array)[pos];
    default: return static_cast<const int32_t*>(array)[pos];  // i, l
  }
}

void AppendVariable(std::string& out, long long variable) {
  char digits[24];
  // 24 characters hold any long long, which needs at most 20 with its sign, so the conversion
  // cannot run out of room.
  const auto end = std::to_chars(digits, digits + sizeof digits, variable).ptr;
  out.append(digits, end);
}

}  // namespace

int PrintLinearForm(std::FILE* file, const void* coefficients, char code, int count,
                    const LinearFormOptions& options) {
  const bool toText = options.text != nullptr;
  std::string done;  // finished lines kept for a text without a file
  auto finishLine = [&](const std::string& line) {
    if (file) {
      std::fprintf(file, "%s\n", line.c_str());
    } else if (toText) {
      done += line;
      done += '\n';
    }
  };

  const std::string indent(static_cast<std::size_t>(std::max(options.indent, 0)), ' ');
  std::string line = options.title;
  // A title shorter than the indent is padded with blanks up to it; a longer title is kept whole,
  // and the first term follows it directly.
  if (line.size() < indent.size()) line.resize(indent.size(), ' ');

  int terms = 0;
  int termsOnLine = 0;
  std::string term;
  const bool haveTerms = coefficients && count > 0 && IsFormCode(code);
  int positions = haveTerms ? count : 0;
  // An index shorter than count limits the number of positions visited; a longer one is read only
  // up to count.
  if (haveTerms && options.index && options.index->size() < static_cast<std::size_t>(count))
    positions = static_cast<int>(options.index->size());

  for (int j = 0; j < positions; ++j) {
    int64_t pos = j;
    if (options.index) {
      pos = (*options.index)[static_cast<std::size_t>(j)];
      // Entries outside the array produce no term and do not count toward terms, so they cannot
      // affect the sign of the first term.
      if (pos < 0 || (options.arrayLength >= 0 && pos >= options.arrayLength)) continue;
    }
    const double v = Coefficient(coefficients, code, pos);
    if (v == 0) continue;
    // Only a positive first term has no sign text; a negative first term still starts with "- ".
    const char* sign = v < 0 ? "- " : (terms == 0 ? "" : "+ ");
    const double magnitude = std::fabs(v);
    // Variables are numbered from 1: position (or index entry) 0 becomes x1.
    const long long variable = pos + 1;
    if (magnitude != 1 && !options.shortestNumbers) {
      term = Sprintf("%s%g x%lld ", sign, magnitude, variable);
    } else {
      // Built by hand: LP text of large models is mostly such terms.
      term = sign;
      if (magnitude != 1) {
        AppendShortest(term, magnitude);
        term += ' ';
      }
      term += 'x';
      AppendVariable(term, variable);
      term += ' ';
    }

    // In width mode a term fits while the line stays at most width long: with width 80, a
    // 75-character line plus a 6-character term gives 81 >= 81, so the line breaks first.
    const bool lineFull = options.termsPerLine > 0
                              ? termsOnLine >= options.termsPerLine
                              : static_cast<long long>(line.size() + term.size()) >=
                                    static_cast<long long>(options.width) + 1;
    // termsOnLine > 0 keeps at least one term on every line, even a term wider than the width.
    if (termsOnLine > 0 && lineFull) {
      finishLine(line);
      line = indent;
      termsOnLine = 0;
    }
    line += term;
    ++termsOnLine;
    ++terms;
  }

  // With a file, the finished lines were already written, so the text gets only the last line;
  // without a file, done holds them and they come first.
  if (toText) {
    *options.text = done + line;
  } else if (file && !line.empty()) {
    std::fputs(line.c_str(), file);
    if (options.finalLineEnd) std::fputc('\n', file);
  }
  if (file) std::fflush(file);
  return terms;
}

}  // namespace common
