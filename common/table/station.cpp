#include "common/table/station.h"

#include <cmath>

#include "common/sets/bit_set.h"
#include "common/table/table_writer.h"
#include "common/table/problem_base.h"
#include "common/table/read_context.h"
#include "common/text/quoted_row.h"
#include "common/text/sprintf.h"
#include "common/table/text_table.h"

namespace common {

int TStation::Import(TableReadContext& context, const TProblemBase& problem, int index,
                     std::string* out, NameIndexes* names) {
  std::string& line = context.Line();
  const char separator = context.Separator();
  int status = 0;
  context.ReadRow(line, status, true, out);
  if (line.empty()) return status;

  std::string fullName, shortName;
  float power = 0, capitalCost = 0, operatingCost = 0;
  const FieldTarget targets[] = {&fullName, &shortName, &power, &capitalCost, &operatingCost};
  const int parsed = ParseLine(line, "ssfff", targets, separator);
  if (parsed != 5) {
    context.FormDataError(kBadData, parsed, 5, nullptr, nullptr, out);
    return kTooMuchData;
  }

  int rc = 0;
  if (names) {
    // The index refers to this station's own names, which stay in place from here on. One
    // find-or-add per name, in the order of the list check below; an empty name is no name.
    // The names of a rejected row may stay in the index: the import stops at that row.
    MoveNames(std::move(fullName), std::move(shortName));
    const std::string* duplicate = nullptr;
    if (!GetShortName().empty() && names->shortNames.FindOrAdd(GetShortName(), index) >= 0) {
      rc = kDuplicateShortName, duplicate = &GetShortName();
    } else if (!GetName().empty() && names->fullNames.FindOrAdd(GetName(), index) >= 0) {
      rc = kDuplicateFullName, duplicate = &GetName();
    }
    if (duplicate) {
      std::string text = "Duplicate name <" + QuotedRow(*duplicate) + "> in set of charging stations";
      rc = context.FormDataError(rc, -1, -1, nullptr, &text, &context.ErrorMessage());
    }
  } else {
    rc = context.CheckDuplicateName(ElemListView(problem.Stations(), static_cast<size_t>(index)),
                                    fullName, shortName, "charging stations");
  }
  if (rc < 0) {
    if (out) *out = context.ErrorMessage();
    return rc;
  }

  // Charging time and transformer load divide by the power: it must be a positive number.
  if (!(power > 0) || !std::isfinite(power)) {
    std::string text = Sprintf("Value <%g> is not greater than <0>\n", power);
    return context.FormDataError(kBelowMinimum, -1, -1, nullptr, &text, out);
  }
  const float zero = 0;
  for (const float* cost : {&capitalCost, &operatingCost}) {
    if (!(*cost >= 0) || !std::isfinite(*cost)) {
      return context.FormValueError(kBelowMinimum, 'f', cost, &zero, out);
    }
  }

  if (!names) MoveNames(std::move(fullName), std::move(shortName));
  SetValues(power, capitalCost, operatingCost);
  return 0;
}

void TStation::ToRecord(TableRecord& record) const {
  record.Add(GetName());
  record.Add(GetShortName());
  for (float v : {power_, capitalCost_, operatingCost_}) record.Add(v);
}

int TStation::ToJson(std::FILE* file, char separator, bool json) const {
  TableDescriptor table;
  table.fields = kStationFields;
  TableRecord record;
  ToRecord(record);
  return record.Write(file, table, json ? kJsonForm : kTextForm, separator);
}

void TStation::Print(std::FILE* file, const char* title) const {
  if (!file) return;
  if (title) std::fprintf(file, "%s\n", title);
  ToJson(file, ' ', false);
}

bool TStation::SetBuses(const TMyBitSet& buses) {
  buses_.clear();
  if (buses.Count() < 1) return false;
  const std::vector<int> members = buses.ToArray();
  buses_.assign(members.begin(), members.end());
  return true;
}

}  // namespace common
