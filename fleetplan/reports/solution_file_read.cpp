// The reader of a ".sol" file: the rows of the writer read whole, each checked for its count,
// its values and their fit to the problem before any of them indexes the problem's tables.
#include <algorithm>
#include <cmath>
#include <span>
#include <type_traits>
#include <string>
#include <vector>

#include "common/report/debug_log.h"
#include "common/table/text_table.h"
#include "common/text/line_fields.h"
#include "common/text/quoted_row.h"
#include "common/text/sprintf.h"
#include "fleetplan/model/bus.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/model/route.h"
#include "fleetplan/search/plan_tables.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/plan/solution.h"
#include "fleetplan/reports/solution_file_rows.h"
#include "fleetplan/search/subproblem.h"
#include "platform/files.h"

namespace fleetplan {

namespace {

constexpr char kBlank = ' ';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The row with its tabs as blanks: the reader's fields are separated by either. A '\r' still
// in the line (one ending in "\r\r\n", or the last line without its newline) belongs to its
// field; `maskReturns` hides it from common::CountFields, which would drop it at the end.
std::string FieldsAtBlanks(std::string_view line, bool maskReturns) {
  std::string fields(line);
  for (char& c : fields) {
    if (c == '\t') c = kBlank;
    else if (c == '\r' && maskReturns) c = '#';
  }
  return fields;
}

// The field that a row parser rejected (~i), for the message.
std::string FieldText(std::string_view line, int index) {
  const std::string fields = FieldsAtBlanks(line, false);
  size_t scan = 0, start = 0, end = 0;
  for (int i = 0; common::NextField(fields, kBlank, scan, start, end); ++i)
    if (i == index) return fields.substr(start, end - start);
  return {};
}

}  // namespace

// The lines of the file with their numbers, and the text of the first failure.
class TSolRows {
 public:
  explicit TSolRows(std::FILE* file) : file_(file) {}

  // The next row into `values` (n numbers). 0, or the row's code with its message.
  template <class T>
  int Read(const SolRowKind<T>& kind, std::span<T> values) {
    if (!platform::ReadLine(file_, line_)) return Fail(kind.missing, common::Sprintf("line %d (%s) is missing", number_ + 1, kind.name));
    // An editor's UTF-8 byte-order mark would otherwise hide the first count.
    if (number_ == 0 && line_.starts_with(kByteOrderMark)) line_.erase(0, kByteOrderMark.size());
    ++number_;
    const int n = static_cast<int>(values.size());
    if (ReadPlainRow(values)) return 0;
    const int fields = common::CountFields(FieldsAtBlanks(line_, true), kBlank);
    if (fields != n)
      return Fail(kind.wrongCount, common::Sprintf("line %d (%s) holds %d values, not %d", number_, kind.name, fields, n));
    if (n == 0) return 0;
    const int rc = Parse(values);
    if (rc == n) return 0;
    const int field = rc < 0 ? ~rc : 0;
    return Mismatch(common::Sprintf("value <%s> of %s is not a finite number",
                                    common::QuotedRow(FieldText(line_, field)).c_str(), kind.name));
  }

  // A value that does not fit the problem: -18 with the line and the value.
  int Mismatch(const std::string& what) { return Fail(kSolFileMismatch, common::Sprintf("line %d: %s", number_, what.c_str())); }
  int MismatchAt(int line, const std::string& what) {
    return Fail(kSolFileMismatch, common::Sprintf("line %d: %s", line, what.c_str()));
  }
  const std::string& Message() const { return message_; }

 private:
  template <class T>
  int Parse(std::span<T> values, size_t* stop = nullptr) const {
    const int n = static_cast<int>(values.size());
    if constexpr (std::is_same_v<T, float>)
      return common::ReadFloatMas(line_, n, values, kBlank, {}, 0, true, stop);
    else
      return common::ReadIntMas(line_, n, values, kBlank, {}, 0, true, stop);
  }

  // The common row in one pass: no tab and no '\r', so the parser's fields are the row's
  // fields, exactly n of them, all numbers. It is parsed into a scratch row and copied, so
  // that a row that fails leaves the values as the checks below leave them.
  template <class T>
  bool ReadPlainRow(std::span<T> values) {
    if (values.empty() || line_.find('\t') != std::string::npos || line_.find('\r') != std::string::npos)
      return false;
    std::vector<T>& row = Scratch<T>();
    row.resize(values.size());
    size_t stop = 0;
    if (Parse(std::span<T>(row), &stop) != static_cast<int>(values.size())) return false;
    if (line_.find_first_not_of(kBlank, stop) != std::string::npos) return false;
    std::copy(row.begin(), row.end(), values.begin());
    return true;
  }

  template <class T>
  std::vector<T>& Scratch() {
    if constexpr (std::is_same_v<T, float>)
      return floatRow_;
    else
      return intRow_;
  }

  int Fail(int code, std::string text) {
    message_ = std::move(text);
    return code;
  }

  std::FILE* file_;
  std::string line_;
  std::vector<int32_t> intRow_;
  std::vector<float> floatRow_;
  int number_ = 0;
  std::string message_;
};

namespace {

bool Negative(float v) { return v < 0; }

}  // namespace

int TSolution::FromFile(std::FILE* file, bool structureOnly, std::string* message) {
  problem_->ClearIterationCounts();
  TSolRows rows(file);
  int code = ReadStructure(rows);
  bool numbersRead = false;
  if (code == 0 && !structureOnly) {
    code = rows.Read(kSolNumberRow, std::span<float>(NV_rb_));
    if (code == 0 && std::any_of(NV_rb_.begin(), NV_rb_.end(), Negative))
      code = rows.Mismatch("a negative number of e-buses in NV_rb");
    // E-buses come whole, as stations do.
    for (int k = 0; code == 0 && k < n_var_sub_; ++k) {
      const float n = NV_rb_[static_cast<size_t>(k)];
      if (n != std::floor(n))
        code = rows.Mismatch(common::Sprintf("%g e-buses of type <%s> on route <%s> is not a whole number",
                                             static_cast<double>(n), problem_->Buses()[static_cast<size_t>(ind_b_rb_[static_cast<size_t>(k)])]->GetShortName().c_str(),
                                             Route(ind_r_rb_[static_cast<size_t>(k)]).GetShortName().c_str()));
    }
    numbersRead = code == 0;
    if (code == 0) code = ReadStationsAndLinks(rows);
  }
  if (code == 0) {
    CalcPairTimes();
    return structureOnly ? 1 : CheckAsRead(message);
  }
  if (numbersRead && code <= -15 && code >= -17) {
    // No station or link rows: the evaluation recomputes them from the numbers.
    CalcPairTimes();
    const std::vector<float> numbers = NV_rb_;
    return CheckBySubProblem(numbers);
  }
  common::DebugPrintf("Error in TSolution::FromFile ret=%d\n", code);
  if (message) *message = common::Sprintf("Error in TSolution::FromFile ret=%d: %s", code, rows.Message().c_str());
  return code;
}

// Lines 1 to 6: the counts, the pairs and the charging plan, each checked against the problem.
int TSolution::ReadStructure(TSolRows& rows) {
  std::vector<int32_t> counts(4, 0);
  if (const int rc = rows.Read(kSolCountsRow, std::span<int32_t>(counts)); rc != 0) return rc;
  const int64_t pairsMax = static_cast<int64_t>(routes_) * static_cast<int64_t>(busTypes_);
  if (counts[0] < 1 || counts[0] > routes_)
    return rows.Mismatch(common::Sprintf("%d generated routes, not 1 to %d", counts[0], routes_));
  if (counts[1] < counts[0] || counts[1] > pairsMax)
    return rows.Mismatch(common::Sprintf("%d route-bus pairs, not %d to %lld", counts[1], counts[0],
                                         static_cast<long long>(pairsMax)));
  const int64_t entriesMax = static_cast<int64_t>(counts[1]) * Tables().longestRoute;
  if (counts[2] < 1 || counts[2] > entriesMax)
    return rows.Mismatch(common::Sprintf("%d stop entries, not 1 to %lld", counts[2], static_cast<long long>(entriesMax)));
  if (counts[3] < 0 || counts[3] > nodes_)
    return rows.Mismatch(common::Sprintf("%d sites, not 0 to %d graph nodes", counts[3], nodes_));
  n_routes_gen_ = counts[0];
  n_var_sub_ = counts[1];
  n_r_b_st_ = counts[2];
  n_v_st_gen_ = counts[3];
  AllocArrays();
  cost_link_ = 0;

  if (const int rc = rows.Read(kSolRouteRow, std::span<int32_t>(ind_r_rb_)); rc != 0) return rc;
  int64_t entries = 0;
  for (int32_t r : ind_r_rb_) {
    if (r < 0 || r >= routes_) return rows.Mismatch(common::Sprintf("route index %d is not a route", r));
    entries += Route(r).GetStopCount();
  }
  if (entries != n_r_b_st_)
    return rows.MismatchAt(1, common::Sprintf("%d stop entries, but the pairs' routes have %lld stops", n_r_b_st_,
                                              static_cast<long long>(entries)));

  if (const int rc = rows.Read(kSolBusRow, std::span<int32_t>(ind_b_rb_)); rc != 0) return rc;
  for (int k = 0; k < n_var_sub_; ++k) {
    const int32_t b = ind_b_rb_[static_cast<size_t>(k)];
    const TRoute& route = Route(ind_r_rb_[static_cast<size_t>(k)]);
    if (!route.IsBusValid(b))
      return rows.Mismatch(common::Sprintf("e-bus type %d is not eligible on route <%s>", b, route.GetShortName().c_str()));
  }

  if (const int rc = rows.Read(kSolPairCountRow, std::span<int32_t>(n_r_b_)); rc != 0) return rc;
  if (const int rc = CheckBlocks(rows); rc != 0) return rc;

  if (const int rc = rows.Read(kSolTypeRow, std::span<int32_t>(TC_rb_)); rc != 0) return rc;
  if (const int rc = CheckChargingTypes(rows); rc != 0) return rc;

  if (const int rc = rows.Read(kSolTimeRow, std::span<float>(CT_rb_)); rc != 0) return rc;
  if (std::any_of(CT_rb_.begin(), CT_rb_.end(), Negative))
    return rows.Mismatch("a negative charging time in CT_rb");
  return CheckChargingTimes(rows);
}

// n_r_b: every block at least one pair, the blocks covering the pairs, all pairs of a block on
// one route, no route in two blocks and no e-bus type twice in one block.
int TSolution::CheckBlocks(TSolRows& rows) const {
  int64_t sum = 0;
  for (int32_t n : n_r_b_) {
    if (n < 1) return rows.Mismatch(common::Sprintf("a block of %d pairs in n_r_b", n));
    sum += n;
  }
  if (sum != n_var_sub_)
    return rows.Mismatch(common::Sprintf("the blocks of n_r_b hold %lld pairs, not %d", static_cast<long long>(sum), n_var_sub_));
  std::vector<uint8_t> routeSeen(static_cast<size_t>(routes_), 0);
  std::vector<uint8_t> busSeen(static_cast<size_t>(busTypes_), 0);
  int k = 0;
  for (int32_t n : n_r_b_) {
    const int32_t r = ind_r_rb_[static_cast<size_t>(k)];
    if (routeSeen[static_cast<size_t>(r)]++)
      return rows.Mismatch(common::Sprintf("route <%s> stands in two blocks", Route(r).GetShortName().c_str()));
    std::fill(busSeen.begin(), busSeen.end(), 0);
    for (int p = 0; p < n; ++p, ++k) {
      if (ind_r_rb_[static_cast<size_t>(k)] != r)
        return rows.Mismatch(common::Sprintf("pair %d of a block of route <%s> is on route index %d", k,
                                             Route(r).GetShortName().c_str(), ind_r_rb_[static_cast<size_t>(k)]));
      if (busSeen[static_cast<size_t>(ind_b_rb_[static_cast<size_t>(k)])]++)
        return rows.Mismatch(common::Sprintf("e-bus type %d twice on route <%s>", ind_b_rb_[static_cast<size_t>(k)],
                                             Route(r).GetShortName().c_str()));
    }
  }
  return 0;
}

// TC_rb: -1, or a station type that the stop's node station allows and that the pair's e-bus
// type charges at (or that stands there already).
int TSolution::CheckChargingTypes(TSolRows& rows) const {
  const auto& stations = problem_->NodeStations();
  int entry = 0;
  for (int k = 0; k < n_var_sub_; ++k) {
    const int32_t r = ind_r_rb_[static_cast<size_t>(k)];
    const TBus& bus = *problem_->Buses()[static_cast<size_t>(ind_b_rb_[static_cast<size_t>(k)])];
    const std::span<const int32_t> stopStations = Tables().Stations(r);
    for (size_t s = 0; s < stopStations.size(); ++s, ++entry) {
      const int32_t c = TC_rb_[static_cast<size_t>(entry)];
      if (c == -1) continue;
      const int32_t j = stopStations[s];
      bool allowed = c >= 0 && c < stationTypes_ && j >= 0;
      if (allowed) {
        const TNodeStation& station = *stations[static_cast<size_t>(j)];
        const int32_t p = station.GetPositions()[static_cast<size_t>(c)];
        const bool standing = p >= 0 && station.GetOldCounts()[static_cast<size_t>(p)] > 0;
        allowed = p >= 0 && (standing || bus.GetPositions()[static_cast<size_t>(c)] >= 0);
      }
      if (!allowed)
        return rows.Mismatch(common::Sprintf("station type %d at stop %d of route <%s> (entry %d) is not allowed there "
                                             "for e-bus type <%s>",
                                             c, static_cast<int>(s), Route(r).GetShortName().c_str(), entry,
                                             bus.GetShortName().c_str()));
    }
  }
  return 0;
}

// CT_rb: the charging time of the tables for the stop's station type and the pair's e-bus type
// (0 where no station charges; 0 is also taken where only terminals charge and the stop is
// none), as the plans are formed. A time edited lower would hide the stations that the stop
// needs. The file holds the times in "%g", six significant digits.
int TSolution::CheckChargingTimes(TSolRows& rows) const {
  const auto& stations = problem_->NodeStations();
  const bool onlyTerm = problem_->Settings().only_term != 0;
  int entry = 0;
  for (int k = 0; k < n_var_sub_; ++k) {
    const int32_t r = ind_r_rb_[static_cast<size_t>(k)];
    const int32_t b = ind_b_rb_[static_cast<size_t>(k)];
    const TRoute& route = Route(r);
    const auto& stops = route.GetStops();
    const std::span<const int32_t> stopStations = Tables().Stations(r);
    for (size_t s = 0; s < stopStations.size(); ++s, ++entry) {
      const int32_t c = TC_rb_[static_cast<size_t>(entry)];
      const int32_t j = stopStations[s];
      const bool charges = c != -1 && j >= 0 && s < stops.size() && stops[s];
      const float expected = charges ? stations[static_cast<size_t>(j)]->GetChargingTime(problem_->Tables(), c, b) : 0.0f;
      const float time = CT_rb_[static_cast<size_t>(entry)];
      const double tolerance = 1e-5 * std::max(1.0, std::fabs(static_cast<double>(expected)));
      if (std::fabs(static_cast<double>(time) - static_cast<double>(expected)) <= tolerance) continue;
      if (time == 0 && charges && onlyTerm && !stops[s]->IsTerminal() && !stops[s]->IsDepot()) continue;
      return rows.Mismatch(common::Sprintf("charging time %g at stop <%s> of route <%s> (entry %d) for e-bus type <%s> "
                                           "is not %g of the tables",
                                           static_cast<double>(time),
                                           s < stops.size() && stops[s] ? stops[s]->GetShortName().c_str() : "",
                                           route.GetShortName().c_str(), entry,
                                           problem_->Buses()[static_cast<size_t>(b)]->GetShortName().c_str(),
                                           static_cast<double>(expected)));
    }
  }
  return 0;
}

// The BN_jc rows (all attempted), then, when all were read, the L_jt rows and their cost.
int TSolution::ReadStationsAndLinks(TSolRows& rows) {
  int code = 0;
  const size_t types = static_cast<size_t>(stationTypes_);
  for (size_t j = 0; j < static_cast<size_t>(nodeStations_); ++j) {
    const int rc = rows.Read(kSolStationRow, std::span<float>(BN_jc_).subspan(j * types, types));
    if (rc == kSolFileMismatch) return rc;
    if (rc != 0) code = rc;
  }
  if (code != 0) return code;
  if (std::any_of(BN_jc_.begin(), BN_jc_.end(), Negative))
    return rows.Mismatch("a negative number of new stations in BN_jc");

  const size_t count = static_cast<size_t>(transformers_);
  std::vector<int32_t> links(L_jt_.size(), 0);
  for (size_t j = 0; j < static_cast<size_t>(nodeStations_); ++j) {
    if (const int rc = rows.Read(kSolLinkRow, std::span<int32_t>(links).subspan(j * count, count)); rc != 0) return rc;
    for (size_t t = 0; t < count; ++t) {
      const int32_t v = links[j * count + t];
      if (v == 0) continue;
      if (v != 1) return rows.Mismatch(common::Sprintf("link value %d is neither 0 nor 1", v));
      bool linkable = false;
      Tables().ConnectionCost(static_cast<int>(j), static_cast<int>(t), &linkable);
      if (!linkable)
        return rows.Mismatch(common::Sprintf("transformer %d does not list node station <%s>", static_cast<int>(t),
                                             problem_->NodeStations()[j]->GetShortName().c_str()));
    }
  }
  float transformerCost = 0, connectionCost = 0;
  if (!CheckTransformers(links, BN_jc_, transformerCost, connectionCost))
    return rows.Mismatch(common::Sprintf("a node station with new stations and no old ones is not linked to m=%d "
                                         "transformers",
                                         problem_->Params().m));
  SetL(links);
  cost_link_ = transformerCost + connectionCost;
  return 0;
}

int TSolution::FromFileName(const std::string& path, std::string* message) { return ReadFileName(path, false, message); }

int TSolution::GenFromFileName(const std::string& path, std::string* message) { return ReadFileName(path, true, message); }

int TSolution::ReadFileName(const std::string& path, bool structureOnly, std::string* message) {
  platform::FilePtr file = platform::OpenFile(path, "r");
  if (!file) {
    common::DebugPrintf("Error in opening file <%s>\n", path.c_str());
    if (message) {
      *message = common::Sprintf("Error in opening file <%s>", path.c_str());
      if (platform::IsNonRegularFile(path)) *message += ": it is not a regular file";
    }
    return -1;
  }
  const int code = FromFile(file.get(), structureOnly, message);
  if (code < 0 && message) *message += common::Sprintf(" (file <%s>)", path.c_str());
  return code;
}

int TSolution::CheckBySubProblem(std::span<const float> numbers) {
  TSubProblem subproblem(*this);
  std::vector<float> position(numbers.begin(), numbers.end());
  position.resize(static_cast<size_t>(std::max(n_var_sub_, 1)), 0.0f);
  float objectives[3] = {0, 0, 0};
  return SubProblemObjective(subproblem, position.data(), n_var_sub_, objectives, 3) ? 1 : 0;
}

}  // namespace fleetplan
