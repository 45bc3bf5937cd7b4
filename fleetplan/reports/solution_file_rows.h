#pragma once
// The rows of a ".sol" file, in the order of the file: the writer (solution_file.cpp) prints
// them and the reader (solution_file_read.cpp) reads them back by these kinds, so that both
// agree on each row's values type, and the reader's messages and codes stay with the row.
#include <cstdint>
#include <type_traits>

namespace fleetplan {

// A row of values of type T (int32_t or float): its name in the reader's messages and the
// reader's codes when it is missing or holds another number of values.
template <class T>
struct SolRowKind {
  static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, float>);
  // The array printer's code of the values.
  static constexpr char kPrintCode = std::is_same_v<T, float> ? 'f' : 'i';
  const char* name;
  int missing;
  int wrongCount;
};

// n_routes_gen, n_var_sub, n_r_b_st and n_v_st_gen.
inline constexpr SolRowKind<int32_t> kSolCountsRow{"the counts", -3, -2};
// One value per pair.
inline constexpr SolRowKind<int32_t> kSolRouteRow{"ind_r_rb", -5, -4};
inline constexpr SolRowKind<int32_t> kSolBusRow{"ind_b_rb", -7, -6};
// One value per generated route.
inline constexpr SolRowKind<int32_t> kSolPairCountRow{"n_r_b", -15, -14};
// One value per stop entry.
inline constexpr SolRowKind<int32_t> kSolTypeRow{"TC_rb", -11, -10};
inline constexpr SolRowKind<float> kSolTimeRow{"CT_rb", -13, -12};
// One value per pair.
inline constexpr SolRowKind<float> kSolNumberRow{"NV_rb", -9, -8};
// One row per node station, one value per station type; then one row per node station, one
// value per transformer. A file may end before them: the reader then evaluates the numbers.
inline constexpr SolRowKind<float> kSolStationRow{"BN_jc", -15, -14};
inline constexpr SolRowKind<int32_t> kSolLinkRow{"L_jt", -17, -16};
// The objectives, the data directory and the settings follow for the file's reader; the
// plan's reader stops before them.

}  // namespace fleetplan
