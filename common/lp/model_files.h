#pragma once
// Files of a model or a solution: an array printed into a new file, the solution as XML, and
// the model's arrays one value a line.
#include <span>
#include <string>

#include "common/lp/sparse_model.h"

namespace common {

// MakeFileName(dir, fileName) into path, then the array printer (type code, title, perLine
// values a row) into that new file. False when it cannot be created.
bool PrintMasToFile(std::string& dir, const std::string& fileName, const std::string& title, std::string& path,
                    const void* array, char code, int count, int perLine);

// The XML solution file: one <variable> per entry, named x1, x2, ... with its index and value.
// False when the file cannot be created.
bool WriteCplexSolution(const std::string& path, std::span<const double> x, std::span<const int> indices);

struct LpDataOptions {
  bool negateObjective = false;
  int numCoefficients = 0;             // matind and matval entries written
  std::string title1, title2;          // the first two lines
  std::string valueFormat = "%lf\n";   // printf format of one real
  bool withStart = false;              // write the start solution
  std::span<const double> startValues; // numcols
  std::span<const int> startStatuses;  // numcols
};

// The model one value a line: the titles; "<coefficients> <numrows> <numcols>"; obj (negated
// on request), rhs, senses, matbeg, matind, lb, ub, ctype ('C' for a model without types),
// matval; "<0|1> initial solution" and with 1 the start values and statuses. False when the
// file cannot be created, the value format does not print one real, or an array is short.
bool WriteLpData(const std::string& path, const SparseModel& model, const LpDataOptions& options);

}  // namespace common
