// Debug listings of a plan's arrays.
#include <algorithm>

#include "common/report/array_printer.h"
#include "common/report/debug_log.h"
#include "common/text/sprintf.h"
#include "fleetplan/model/bus.h"
#include "fleetplan/model/route.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/plan/solution.h"

namespace fleetplan {

namespace {

// `perRow` is clamped to at least 1, so a zero or negative row width, such as zero
// `stationTypes_`, still prints one value per row.
common::PrintMasOptions Titled(const char* title, int perRow = 10) {
  common::PrintMasOptions options;
  options.title = title;
  options.perRow = std::max(perRow, 1);
  return options;
}

// The flush gets the title out before the array listings that follow.
void Title(std::FILE* file, const char* title) {
  if (title) std::fprintf(file, "%s\n", title);
  std::fflush(file);
}

}  // namespace

// A null file prints nothing. The listing runs: index arrays, bus counts per route, possible
// e-buses, then bus numbers, the charging plan (`TC_rb`/`CT_rb`, `n_r_b_st_` entries) and `T_rb`.
void TSolution::PrintArrays(std::FILE* file, const char* title) const {
  if (!file) return;
  Title(file, title);
  std::fprintf(file, "TSolution=%p PrintArrays n_routes_gen=%d n_v_st_gen=%d n_var_sub=%d n_r_b_st=%d\n",
               static_cast<const void*>(this), n_routes_gen_, n_v_st_gen_, n_var_sub_, n_r_b_st_);
  if (std::FILE* log = common::DebugLog()) std::fflush(log);
  common::PrintMas(file, ind_r_rb_.data(), 'i', n_var_sub_, Titled("ind_r_rb\n"));
  common::PrintMas(file, ind_b_rb_.data(), 'i', n_var_sub_, Titled("ind_b_rb\n"));
  common::PrintMas(file, n_r_b_.data(), 'i', static_cast<int>(n_r_b_.size()), Titled("n_r_b\n"));
  PrintPossible(file);
  common::PrintMas(file, NV_rb_.data(), 'f', n_var_sub_, Titled("NV_rb\n"));
  common::PrintMas(file, TC_rb_.data(), 'i', n_r_b_st_, Titled("TC_rb\n"));
  common::PrintMas(file, CT_rb_.data(), 'f', n_r_b_st_, Titled("CT_rb\n"));
  common::PrintMas(file, T_rb_.data(), 'f', n_var_sub_, Titled("T_rb\n"));
}

// Builds the first four listings of `PrintArrays` into `text` under a limit of `size`, with a
// negative size taken as 0. The title is kept only when it is shorter than the limit. Returns the
// text's length.
int TSolution::ArraysToText(std::string& text, int size, const char* title) const {
  const size_t limit = static_cast<size_t>(std::max(size, 0));
  text.clear();
  if (title) {
    const std::string line = common::Sprintf("%s\n", title);
    if (line.size() < limit) text = line;
  }
  common::PrintMas(text, limit, ind_r_rb_.data(), 'i', n_var_sub_, Titled("ind_r_rb\n"));
  common::PrintMas(text, limit, ind_b_rb_.data(), 'i', n_var_sub_, Titled("ind_b_rb\n"));
  common::PrintMas(text, limit, n_r_b_.data(), 'i', static_cast<int>(n_r_b_.size()), Titled("n_r_b\n"));
  common::PrintMas(text, limit, NV_rb_.data(), 'f', n_var_sub_, Titled("NV_rb\n"));
  return static_cast<int>(text.size());
}

// `bn` is listed `stationTypes_` per row and `links` `transformers_` per row, so each printed row
// is one node station.
void TSolution::PrintSubResults(std::FILE* file, std::span<const float> bn, std::span<const int32_t> links,
                                std::span<const float> numbers, const char* title) const {
  if (!file) return;
  Title(file, title);
  std::fprintf(file, "TSolution=%p BN_jc_sol=%p L_jt_sol=%p NV_rb_sol=%p\n", static_cast<const void*>(this),
               static_cast<const void*>(bn.data()), static_cast<const void*>(links.data()),
               static_cast<const void*>(numbers.data()));
  common::PrintMas(file, bn.data(), 'f', static_cast<int>(bn.size()), Titled("BN_jc_sol\n", stationTypes_));
  common::PrintMas(file, links.data(), 'i', static_cast<int>(links.size()), Titled("L_jt_sol\n", transformers_));
  common::PrintMas(file, numbers.data(), 'f', static_cast<int>(numbers.size()), Titled("NV_rb_sol\n"));
  common::PrintMas(file, ind_r_rb_.data(), 'i', n_var_sub_, Titled("ind_r_rb\n"));
  common::PrintMas(file, ind_b_rb_.data(), 'i', n_var_sub_, Titled("ind_b_rb\n"));
}

// `first` is the running offset of each route's group in `ind_r_rb_`/`ind_b_rb_`. The route's name
// comes from the group's first pair, followed by the short name of every e-bus type in the group.
void TSolution::PrintPossible(std::FILE* file, const char* title) const {
  if (!file) return;
  if (title) std::fprintf(file, "%s\n", title);
  int first = 0;
  for (int32_t count : n_r_b_) {
    if (count == 0) continue;
    const TRoute& route = Route(ind_r_rb_[static_cast<size_t>(first)]);
    std::fprintf(file, "\nRoute <%s>\nPossible e-buses\n", route.GetShortName().c_str());
    for (int k = first; k < first + count; ++k)
      std::fprintf(file, "<%s>\n",
                   problem_->Buses()[static_cast<size_t>(ind_b_rb_[static_cast<size_t>(k)])]->GetShortName().c_str());
    first += count;
  }
  std::fflush(file);
}

// Only the header goes to `file`. The arrays go to the debug log, and nothing more is printed when
// no log is open. `ind_rb_` is listed `busTypes_` per row, one row per generated route.
void TSolution::PrintGen(std::FILE* file, const char* title) const {
  if (!file) return;
  if (title) std::fprintf(file, "%s\n", title);
  std::fprintf(file, "TSolution::PrintGen n_routes_gen=%d\n", n_routes_gen_);
  std::FILE* log = common::DebugLog();
  if (!log) return;
  common::PrintMas(log, ind_routes_gen_.data(), 'i', static_cast<int>(ind_routes_gen_.size()),
                   Titled("ind_routes_gen\n"));
  common::PrintMas(log, ind_rb_.data(), 'i', static_cast<int>(ind_rb_.size()), Titled("ind_rb\n", busTypes_));
}

}  // namespace fleetplan
