// The ".sol" file of a plan: its structure, numbers, stations and links, one line per array,
// then the objectives, the data directory and the settings echo for the reader's information.
#include <algorithm>
#include <string>

#include "common/report/array_printer.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/plan/solution.h"
#include "fleetplan/reports/solution_file_rows.h"
#include "platform/files.h"

namespace fleetplan {

namespace {

// The whole array on one line (an empty array gives an empty line).
void PrintLine(std::FILE* file, const void* array, char code, int n, const std::string& title = {}) {
  common::PrintMasOptions options;
  options.perRow = std::max(n, 1);
  options.header = !title.empty();
  options.title = title;
  if (n <= 0 || common::PrintMas(file, array, code, n, options) == 0) std::fputs("\n", file);
}

// One row of the plan's arrays: n values from `values`.
template <class T>
void PrintRow(std::FILE* file, const SolRowKind<T>&, const T* values, int n) {
  PrintLine(file, values, SolRowKind<T>::kPrintCode, n);
}

}  // namespace

int TSolution::WriteSolFile(std::FILE* file, const float* objectives) const {
  if (!file) return -1;
  // kSolCountsRow, without the array printer's trailing blank.
  std::fprintf(file, "%d %d %d %d\n", n_routes_gen_, n_var_sub_, n_r_b_st_, n_v_st_gen_);
  PrintRow(file, kSolRouteRow, ind_r_rb_.data(), n_var_sub_);
  PrintRow(file, kSolBusRow, ind_b_rb_.data(), n_var_sub_);
  PrintRow(file, kSolPairCountRow, n_r_b_.data(), n_routes_gen_);
  PrintRow(file, kSolTypeRow, TC_rb_.data(), n_r_b_st_);
  PrintRow(file, kSolTimeRow, CT_rb_.data(), n_r_b_st_);
  PrintRow(file, kSolNumberRow, NV_rb_.data(), n_var_sub_);
  for (int j = 0; j < nodeStations_; ++j)
    PrintRow(file, kSolStationRow, BN_jc_.data() + static_cast<size_t>(j) * static_cast<size_t>(stationTypes_),
             stationTypes_);
  for (int j = 0; j < nodeStations_; ++j)
    PrintRow(file, kSolLinkRow, L_jt_.data() + static_cast<size_t>(j) * static_cast<size_t>(transformers_),
             transformers_);
  PrintLine(file, objectives, 'f', 3, "y");
  std::fprintf(file, "Input data from directory <%s>\n", problem_->DataDir().c_str());
  problem_->PrintSettings(file, problem_->Settings().pareto != 0, 255, {});
  std::fflush(file);
  return 1;
}

int TSolution::WriteSolFileName(const std::string& fileName, const float* objectives) const {
  if (fileName.empty()) return -1;
  platform::FilePtr file = platform::OpenFile(fileName, "w");
  if (!file) return -2;
  WriteSolFile(file.get(), objectives);
  return platform::CloseWrittenFile(file) ? 1 : -3;
}

}  // namespace fleetplan
