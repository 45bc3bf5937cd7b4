#pragma once
// A sparse model as LP-format text:
//
//   \Problem name: <name>          (only with a name, then an empty line)
//   Minimize
//    obj: <objective terms>
//   Subject To
//    c1: <terms> <= <rhs>          (one row a line, wrapped onto the indent when long)
//   Bounds
//   <lb> <= x1 <= <ub>             (one line per column)
//   Binaries / Generals            (the 'B' and 'I' columns, 20 names a line, when present)
//   End
//
// Numbers are written in the shortest form that reads back exactly, so the text is the model
// itself: an LP reader gets the same matrix, bounds and objective. A sense other than 'E', 'G'
// or 'L' is written as "??" (the text is then a debug print, not readable). Every writer
// returns at once on a null stream.
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "common/lp/sparse_model.h"
#include "platform/files.h"

namespace common {

struct LpTextLayout {
  int indent = 5;  // blanks that start a continued line
  int width = 80;  // a line breaks before the term that would pass it
};

// The header up to "Subject To" (always written, so that the text reads back whatever the
// name is): the name line when the name is not empty, "Minimize", and the objective.
void WriteLpHeader(std::FILE* file, std::span<const double> obj, const std::string& problemName,
                   const LpTextLayout& layout = {});

// Row r (" c<r+1>: "), its terms from the dense row, the sense text and the right side; the
// sense text goes onto a new line when it would reach the width. With a dense matrix
// (numrows x numcols, row-major) the row is also copied into it. The stream is flushed.
void WriteLpRow(std::FILE* file, const DenseRow& row, int r, char sense, double rhs,
                const LpTextLayout& layout = {}, std::vector<double>* denseMatrix = nullptr);

// "Bounds" with one line per column, the "Binaries" and "Generals" lists, and "End".
void WriteLpBounds(std::FILE* file, const SparseModel& model);

// Every row, then the bounds. The matrix is transposed once (O(coefficients)), not searched
// row by row, and the stream is flushed once at the end, not after every row.
void WriteLpConstraints(std::FILE* file, const SparseModel& model, const LpTextLayout& layout = {});

// Creates the file, writes WriteLpConstraints into it and closes it; false when it cannot be
// created.
bool WriteLpFile(const std::string& path, const SparseModel& model, const LpTextLayout& layout = {});

// With bit 1 of the flags: creates "mipcp.lp" (mip) or "clp.lp" in the directory (the number
// in front of the extension as MakeFileName puts it), writes the header into it and returns
// it. Otherwise, or when the file cannot be created, null.
platform::FilePtr OpenLpFile(int flags, std::string& dir, int number, std::span<const double> obj,
                             const std::string& problemName, bool mip, const LpTextLayout& layout = {});

}  // namespace common
