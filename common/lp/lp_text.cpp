/*
 * Writes a column-major sparse model as LP text. WriteLpConstraints transposes the matrix once
 * into RowMajor, fills one DenseRow per row, and passes each row to PutLpRow. PutLpRow collects
 * the row's text in a string through PrintLinearForm and writes it with a single fwrite; the
 * bounds and type lists follow the rows. WriteLpHeader is written separately beforehand, as
 * OpenLpFile does, while WriteLpFile calls only WriteLpConstraints.
 */
#include "common/lp/lp_text.h"

#include <algorithm>

#include "common/report/linear_form.h"
#include "common/text/file_names.h"
#include "common/text/number_text.h"
#include "common/text/sprintf.h"

namespace common {
namespace {

LinearFormOptions FormOptions(const std::string& title, const LpTextLayout& layout) {
  LinearFormOptions options;
  options.title = title;
  options.indent = layout.indent;
  options.width = layout.width;
  // Shortest numbers are used so the printed coefficients read back to exactly the same doubles.
  options.shortestNumbers = true;
  return options;
}

const char* SenseText(char sense) {
  switch (sense) {
    case 'E': return "=";
    case 'G': return ">=";
    case 'L': return "<=";
    default: return "??";
  }
}

// The names "x%d " of the columns of one type, a newline after every 20 and at the end.
void WriteTypeList(std::FILE* file, const SparseModel& m, char type) {
  int written = 0;
  for (int j = 0; j < m.numcols; ++j) {
    if (ColumnType(m, j) != type) continue;
    std::fprintf(file, "x%d ", j + 1);
    // With exactly 20 names, the newline after the 20th and the closing newline below together
    // leave an empty line.
    if (++written % 20 == 0) std::fputc('\n', file);
  }
  std::fputc('\n', file);
}

bool HasType(const SparseModel& m, char type) {
  return std::find(m.ctype.begin(), m.ctype.end(), type) != m.ctype.end();
}

// The matrix by rows: the columns and values of row r lie at [start[r], end[r]), in column
// order. A row twice in one column keeps the later value, as GetRow does.
struct RowMajor {
  std::vector<int> start, end, column;
  std::vector<double> value;
};

// Works in three steps: count the in-range entries of each row, turn the counts into start
// offsets, then place each entry. Entries whose row index is out of range are skipped in both the
// counting and placing passes, so the two passes agree.
RowMajor Transpose(const SparseModel& m) {
  RowMajor t;
  t.start.assign(static_cast<size_t>(m.numrows), 0);
  std::vector<int> count(static_cast<size_t>(m.numrows), 0);
  for (int j = 0; j < m.numcols; ++j) {
    const SlotRange slots = ColumnSlots(m, j);
    for (int k = slots.begin; k < slots.end; ++k)
      if (m.matind[k] >= 0 && m.matind[k] < m.numrows) ++count[m.matind[k]];
  }
  // Prefix sums: counts {2,0,3} give starts {0,2,2} and a total of 5.
  int total = 0;
  for (int r = 0; r < m.numrows; ++r) {
    t.start[r] = total;
    total += count[r];
  }
  // end[r] begins at start[r] and moves forward as entries are placed. A duplicate that gets
  // merged leaves end[r] below start[r]+count[r], and that unused slot is never read.
  t.end = t.start;
  t.column.resize(static_cast<size_t>(total));
  t.value.resize(static_cast<size_t>(total));
  for (int j = 0; j < m.numcols; ++j) {
    const SlotRange slots = ColumnSlots(m, j);
    for (int k = slots.begin; k < slots.end; ++k) {
      const int r = m.matind[k];
      if (r < 0 || r >= m.numrows) continue;
      int& at = t.end[r];
      // Columns are visited in increasing order, so a repeated entry of column j in row r is
      // always the one placed last; checking only at-1 is enough to find it and overwrite it.
      if (at > t.start[r] && t.column[at - 1] == j) {
        t.value[at - 1] = m.matval[k];
      } else {
        t.column[at] = j;
        t.value[at] = m.matval[k];
        ++at;
      }
    }
  }
  return t;
}

}  // namespace

void WriteLpHeader(std::FILE* file, std::span<const double> obj, const std::string& problemName,
                   const LpTextLayout& layout) {
  if (!file) return;
  if (!problemName.empty()) std::fprintf(file, "\\Problem name: %s\n\n", problemName.c_str());
  std::fputs("Minimize \n", file);
  PrintLinearForm(file, obj.data(), 'd', static_cast<int>(obj.size()), FormOptions(" obj: ", layout));
  std::fputs("Subject To \n", file);
  std::fflush(file);
}

namespace {

// One row without a flush: the finished lines are kept in the text and written at once.
void PutLpRow(std::FILE* file, const DenseRow& row, int r, char sense, double rhs, const LpTextLayout& layout) {
  std::string text;
  LinearFormOptions options = FormOptions(Sprintf(" c%d: ", r + 1), layout);
  options.index = std::span<const int32_t>(row.positions);
  options.arrayLength = static_cast<int>(row.values.size());
  options.text = &text;
  // With a null stream and options.text set, the form is collected in text so the whole row can be
  // written at once below.
  PrintLinearForm(nullptr, row.values.data(), 'd', static_cast<int>(row.positions.size()), options);

  std::string senseText = Sprintf(" %s ", SenseText(sense));
  AppendShortest(senseText, rhs);
  // The length of the last line is text.size() minus lastLine. With width 80, a 70-character line
  // plus " <= 1.5" (7 characters) gives 77 and stays on the line; a 75-character line gives 82 and
  // breaks onto the indent.
  const size_t lastLine = text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1;
  if (static_cast<long long>(text.size() - lastLine + senseText.size()) >= layout.width) {
    text += '\n';
    // A negative indent is treated as zero blanks.
    text.append(static_cast<size_t>(std::max(layout.indent, 0)), ' ');
  }
  text += senseText;
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), file);
}

}  // namespace

void WriteLpRow(std::FILE* file, const DenseRow& row, int r, char sense, double rhs, const LpTextLayout& layout,
                std::vector<double>* denseMatrix) {
  if (!file) return;
  PutLpRow(file, row, r, sense, rhs, layout);
  if (denseMatrix) {
    const size_t numcols = row.values.size();
    // The row is stored at r*numcols in the row-major matrix. Only the row's positions are
    // written, positions past the matrix end are skipped, and all other cells keep their values.
    const size_t base = static_cast<size_t>(r) * numcols;
    for (int j : row.positions)
      if (base + static_cast<size_t>(j) < denseMatrix->size()) (*denseMatrix)[base + j] = row.values[j];
  }
  // This flushes after every row, unlike WriteLpConstraints, which leaves the flush to
  // WriteLpBounds.
  std::fflush(file);
}

void WriteLpBounds(std::FILE* file, const SparseModel& m) {
  if (!file || !HasModelArrays(m)) return;
  std::fputs("Bounds \n", file);
  std::string line;
  for (int j = 0; j < m.numcols; ++j) {
    line.clear();
    AppendShortest(line, m.lb[j]);
    AppendSprintf(line, " <= x%d <= ", j + 1);
    AppendShortest(line, m.ub[j]);
    std::fprintf(file, "%s\n", line.c_str());
  }
  // The Binaries and Generals sections appear only when some column has that type, and Generals is
  // preceded by an empty line.
  if (HasType(m, 'B')) {
    std::fputs("Binaries \n", file);
    WriteTypeList(file, m, 'B');
  }
  if (HasType(m, 'I')) {
    std::fputs("\nGenerals\n", file);
    WriteTypeList(file, m, 'I');
  }
  std::fputs("\nEnd \n", file);
  std::fflush(file);
}

void WriteLpConstraints(std::FILE* file, const SparseModel& m, const LpTextLayout& layout) {
  if (!file || !HasModelArrays(m)) return;
  const RowMajor t = Transpose(m);
  DenseRow row;
  ClearRow(row, m.numcols);
  for (int r = 0; r < m.numrows; ++r) {
    for (int at = t.start[r]; at < t.end[r]; ++at) {
      // Positions are pushed in column order, because the transposed row keeps its columns in
      // order.
      row.values[t.column[at]] = t.value[at];
      row.positions.push_back(t.column[at]);
    }
    PutLpRow(file, row, r, m.sense[r], m.rhs[r], layout);
    // The row is reset before the next one is filled, so no values or positions carry over between
    // rows.
    ClearRow(row, m.numcols);
  }
  WriteLpBounds(file, m);
}

bool WriteLpFile(const std::string& path, const SparseModel& model, const LpTextLayout& layout) {
  platform::FilePtr file = platform::OpenFile(path, "w");
  if (!file) return false;
  WriteLpConstraints(file.get(), model, layout);
  // The result is true as soon as the file opens; errors during writing are not reported.
  return true;
}

platform::FilePtr OpenLpFile(int flags, std::string& dir, int number, std::span<const double> obj,
                             const std::string& problemName, bool mip, const LpTextLayout& layout) {
  // Only the lowest bit of the flags is tested.
  if ((flags & 1) == 0) return nullptr;
  platform::FilePtr file = platform::OpenFile(MakeFileName(dir, mip ? "mipcp.lp" : "clp.lp", number), "w");
  if (file) WriteLpHeader(file.get(), obj, problemName, layout);
  return file;
}

}  // namespace common
