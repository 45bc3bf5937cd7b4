#pragma once
// Consistency checks of a sparse model. Each writes its messages to the stream (none on a
// null stream) and reports by its result.
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "common/lp/sparse_model.h"

namespace common {

// Compares the model's columns with a dense matrix of its rows (numrows x numcols,
// row-major, as WriteLpRow fills it): each column's non-zero count must equal matcnt, the
// totals must equal numCoefficients, and each column's slots [matbeg[j], matbeg[j] +
// matcnt[j]) must lie within the coefficient arrays. On failure the title comes first and
// matcnt, matbeg and matval are printed after the messages. A model without rows, columns or
// coefficients fails too. True when every check passed.
bool CheckModel(std::FILE* file, const std::vector<double>& denseMatrix, int numCoefficients,
                const std::string& title, const SparseModel& model);

// Writes a line for every entry where the two dense matrices (numrows x numcols, row-major)
// differ by more than 0.001, after the title; returns the number of such entries.
int CompareModel(std::FILE* file, const std::vector<double>& matrix, const std::vector<double>& matrixCopy,
                 const std::string& title, int numcols, int numrows);

// Fills matbeg with the running sums of matcnt (packed columns). Returns 0 when the total is
// numCoefficients; otherwise 1, after writing the title and "CheckNumNz Error ..." to the
// stream and matcnt to "cntmatcnt.dat" in the directory (path receives its name).
int CheckNumNz(std::FILE* file, int numCoefficients, const std::string& title, std::span<int> matbeg,
               std::span<const int> matcnt, std::string& dir, std::string& path);

}  // namespace common
