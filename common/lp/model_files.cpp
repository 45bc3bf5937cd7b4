/*
 * Writes model data and solutions to files: an array through the shared array printer into a file
 * named from a directory, a solution as XML with one variable element per entry, and the model's
 * arrays one value a line. WriteLpData checks every array length and the value format before it
 * opens its file. It then streams each section through a local writer that formats every real with
 * the caller's format.
 */
#include "common/lp/model_files.h"

#include <cstdio>

#include "common/lp/mas_options.h"
#include "common/report/array_printer.h"
#include "common/text/file_names.h"
#include "common/text/printf_format.h"
#include "platform/files.h"

namespace common {

bool PrintMasToFile(std::string& dir, const std::string& fileName, const std::string& title, std::string& path,
                    const void* array, char code, int count, int perLine) {
  // path is an out-parameter, set before printing, so the caller gets the built name even when the
  // print then fails.
  path = MakeFileName(dir, fileName);
  return PrintMasPath(path, array, code, count, TitledMas(title, perLine)) != 0;
}

bool WriteCplexSolution(const std::string& path, std::span<const double> x, std::span<const int> indices) {
  platform::FilePtr file = platform::OpenFile(path, "w");
  if (!file) return false;
  std::FILE* f = file.get();
  // Attribute quotes go through %c with this character, so each attribute value is wrapped in
  // double quotes.
  const char q = '"';
  std::fprintf(f, "<?xml version = %c1.0%c standalone=%cyes%c?>\n", q, q, q, q);
  std::fprintf(f, "<CPLEXSolution version=%c1.2%c>\n<variables>\n", q, q);
  // Only as many entries as both spans hold are written; the extra entries of the longer span are
  // dropped.
  const size_t n = std::min(x.size(), indices.size());
  for (size_t i = 0; i < n; ++i) {
    // Names count from 1, so entry 0 is x1, while the index is written as given.
    std::fprintf(f, "<variable name=%cx%d%c index=%c%d%c value=%c%g%c/>\n", q, static_cast<int>(i) + 1, q, q,
                 indices[i], q, q, x[i], q);
  }
  std::fputs("</variables>\n</CPLEXSolution>\n", f);
  return true;
}

namespace {

// Writes the arrays with their formats; every real through the caller's value format.
class DataWriter {
 public:
  DataWriter(std::FILE* file, const std::string& valueFormat) : file_(file), format_(valueFormat) {}
  void Reals(std::span<const double> values, size_t count, double factor = 1.0) {
    for (size_t i = 0; i < count; ++i) {
      PrintfReal(format_.c_str(), values[i] * factor, text_);
      std::fputs(text_.c_str(), file_);
    }
  }
  void Ints(std::span<const int> values, size_t count) {
    for (size_t i = 0; i < count; ++i) std::fprintf(file_, "%d\n", values[i]);
  }
  void Chars(std::span<const char> values, size_t count, char absent) {
    for (size_t i = 0; i < count; ++i) std::fprintf(file_, "%c\n", values.empty() ? absent : values[i]);
  }

 private:
  std::FILE* file_;
  // A reference to the caller's format string, which must outlive the writer; text_ is reused as
  // the buffer for every formatted real.
  const std::string& format_;
  std::string text_;
};

}  // namespace

bool WriteLpData(const std::string& path, const SparseModel& m, const LpDataOptions& o) {
  // Negative counts become 0, so the size_t casts cannot wrap to huge lengths.
  const auto cols = static_cast<size_t>(std::max(m.numcols, 0));
  const auto rows = static_cast<size_t>(std::max(m.numrows, 0));
  const auto nnz = static_cast<size_t>(std::max(o.numCoefficients, 0));
  if (!HasModelArrays(m) || m.matind.size() < nnz || m.matval.size() < nnz) return false;
  if (o.withStart && (o.startValues.size() < cols || o.startStatuses.size() < cols)) return false;
  // Every real goes through this one format with a single double argument, so a format of another
  // kind is refused before any file is created.
  if (AnalyzePrintFormat(o.valueFormat).kind != ArgKind::kReal) return false;
  platform::FilePtr file = platform::OpenFile(path, "w");
  if (!file) return false;
  std::FILE* f = file.get();
  DataWriter out(f, o.valueFormat);
  std::fprintf(f, "%s\n%s\n", o.title1.c_str(), o.title2.c_str());
  std::fprintf(f, "%d %d %d\n", o.numCoefficients, m.numrows, m.numcols);
  // With negateObjective every objective coefficient is written times -1.
  out.Reals(m.obj, cols, o.negateObjective ? -1.0 : 1.0);
  out.Reals(m.rhs, rows);
  out.Chars(m.sense, rows, 'E');
  out.Ints(m.matbeg, cols);
  out.Ints(m.matind, nnz);
  out.Reals(m.lb, cols);
  out.Reals(m.ub, cols);
  out.Chars(m.ctype, cols, 'C');
  out.Reals(m.matval, nnz);
  std::fprintf(f, "%d initial solution\n", o.withStart ? 1 : 0);
  if (o.withStart) {
    out.Reals(o.startValues, cols);
    out.Ints(o.startStatuses, cols);
  }
  return true;
}

}  // namespace common
