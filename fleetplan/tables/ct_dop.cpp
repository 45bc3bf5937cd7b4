// The charging times of the random station types ("ct_dop.txt"), read after the import.
#include <vector>

#include "common/text/file_names.h"
#include "common/text/sprintf.h"
#include "common/table/station.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/problem/problem.h"
#include "platform/files.h"

namespace fleetplan {

int TProblem::ImportCtDop() {
  ResetErrorState();
  WriteError({});
  common::TableReadContext context(*this, {}, ',');
  const std::string path = context.SetFileName("ct_dop.txt");
  // Adds the file's path to the stored message before writing it, so the error names the file.
  auto fail = [&](int code, const char* operation) {
    std::string message = ErrorMessage();
    if (!message.empty()) message += "\nin file <" + path + ">";
    WriteError(message, operation);
    return code;
  };
  platform::FilePtr file = platform::OpenFile(path, "r");
  // The message for a missing file already names the path, so the suffix from fail is not added.
  if (!file) {
    ErrorMessage() = common::CannotOpenFileMessage(path);
    WriteError(ErrorMessage(), "TProblem::ImportCtDop");
    return common::kNoFile;
  }
  // The row of station type s lands at offsets[s] of one array of all charging times.
  std::vector<int32_t> offsets(Stations().size());
  // Offsets are running sums of bus counts. For example, counts 3, 0 and 2 give offsets 0, 3 and
  // 3, and a total of 5.
  size_t total = 0;
  for (size_t s = 0; s < Stations().size(); ++s) {
    offsets[s] = static_cast<int32_t>(total);
    total += static_cast<size_t>(Stations()[s]->GetBusCount());
  }
  std::vector<float> times(total);
  context.SetRows(file.get());
  std::string line;
  // One row per station type, in table order; each row's length is that type's e-bus count.
  for (size_t s = 0; s < Stations().size(); ++s) {
    const std::span<float> row(times.data() + offsets[s],
                               static_cast<size_t>(Stations()[s]->GetBusCount()));
    int status = 0;
    context.ReadFloatRow(line, row, status, ',', 0.0f, 0.0f, nullptr, nullptr, &ErrorMessage());
    if (status < 0) return fail(status, "TProblem::ImportCtDop");
  }
  // Node stations get the times only after every row has been read, so a bad row leaves all of
  // them unchanged.
  for (const auto& node : tables_.nodeStations) node->AddRandomTypes(tables_, times, offsets);
  return 0;
}

}  // namespace fleetplan
