#include "common/table/problem_base.h"

#include "common/report/debug_log.h"
#include "common/report/run_reports.h"
#include "common/table/station.h"
#include "common/text/file_names.h"
#include "platform/files.h"

namespace common {

TProblemBase::TProblemBase(std::string dataDir) : dataDir_(std::move(dataDir)) {}

TProblemBase::~TProblemBase() = default;

void TProblemBase::ClearStations() {
  // The indexes refer to the stations' names: they go first.
  stationShortNames_.Clear();
  stationFullNames_.Clear();
  stations_.clear();
}

int TProblemBase::ImportStations(char separator, std::string* out) {
  ClearStations();
  TableLines lines;
  TableReadContext context(*this, {}, separator);
  const int count = context.OpenTable("stations.txt", 1, true, lines, out);
  if (count < 0) return count;
  stations_.reserve(static_cast<size_t>(count));
  // One find-or-add per name, in indexes that stay with the problem (the short names are
  // looked up again by every table that names station types).
  TStation::NameIndexes names{std::move(stationShortNames_), std::move(stationFullNames_)};
  names.shortNames.Reserve(static_cast<size_t>(count));
  names.fullNames.Reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto station = std::make_unique<TStation>();
    // A rejected row's names may stay in `names`, which then go with it.
    const int rc = station->Import(context, *this, i, out, &names);
    if (rc < 0) return rc;
    station->SetNum(i);
    stations_.push_back(std::move(station));
  }
  stationShortNames_ = std::move(names.shortNames);
  stationFullNames_ = std::move(names.fullNames);
  return 0;
}

void TProblemBase::ResetErrorState() {
  // All but the current file.
  TableReadState& s = readState_;
  s.errorLine.clear();
  s.currentLine.clear();
  s.message.clear();
  s.errorMessage.clear();
  s.lastCode = s.lastValue = s.lastLimit = 0;
  s.lastArray = ErrorArray{};
  s.lineCounter = 0;
}

void TProblemBase::WriteError(std::string_view text, std::string_view operation) {
  const std::string path = MakeFileName(dataDir_, "errors.out");
  platform::RemoveFile(path);
  if (text.empty()) return;
  if (!operation.empty()) {
    DebugPrintf("%.*s %.*s\n", static_cast<int>(operation.size()), operation.data(),
                static_cast<int>(text.size()), text.data());
  }
  WriteErrorsFile(path, {text, "\n"});
}

}  // namespace common
