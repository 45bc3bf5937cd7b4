#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/table/elem.h"
#include "common/table/name_index.h"
#include "common/table/read_context.h"
#include "common/table/table_lines.h"
#include "platform/files.h"

namespace common {

class TStation;

// The part that both engines' problems share: the data directory, the charging-station
// types, and the state of reading their tables (TableReadState), which the problem keeps from
// table to table while a TableReadContext reads one of them. The latest message of a run ends
// up in "errors.out" (WriteError).
class TProblemBase {
 public:
  explicit TProblemBase(std::string dataDir = {});
  virtual ~TProblemBase();
  TProblemBase(const TProblemBase&) = delete;
  TProblemBase& operator=(const TProblemBase&) = delete;

  // The data directory; it gains a trailing '/' once a path has been built from it.
  std::string& DataDir() { return dataDir_; }
  const std::string& DataDir() const { return dataDir_; }

  std::vector<std::unique_ptr<TStation>>& Stations() { return stations_; }
  const std::vector<std::unique_ptr<TStation>>& Stations() const { return stations_; }
  int StationCount() const { return static_cast<int>(stations_.size()); }
  // No stations, and no names of them.
  void ClearStations();
  // Short names of the stations read by ImportStations (first position of each), kept for
  // the tables that refer to station types by name.
  const NameIndex& StationNames() const { return stationShortNames_; }

  // Reads "stations.txt" into the station list. 0 or a negative code with its message in `out`.
  int ImportStations(char separator, std::string* out);

  // Replaces "errors.out" in the data directory by the text (deleting it when the text is
  // empty); with an operation name, the debug log also gets "%s %s\n". A text that cannot be
  // written whole leaves no "errors.out" (WriteErrorsFile).
  void WriteError(std::string_view text, std::string_view operation = {});
  // A failed step's message: kept as the latest error message and written by WriteError. A
  // message that ends in its own line end gets no second one in "errors.out".
  void FailWith(const std::string& message, std::string_view operation) {
    ErrorMessage() = message;
    std::string_view text = message;
    if (text.size() > 1 && text.ends_with('\n')) text.remove_suffix(1);
    WriteError(text, operation);
  }

  // Forgets the latest row error, the messages and the line counter (a new import).
  void ResetErrorState();

  // The latest error message, and the table read last (its path): what a failed import
  // reports once its reading has ended.
  std::string& ErrorMessage() { return readState_.errorMessage; }
  const std::string& CurrentFile() const { return readState_.currentFile; }

 private:
  friend class TableReadContext;

  std::string dataDir_;
  std::vector<std::unique_ptr<TStation>> stations_;
  NameIndex stationShortNames_;
  NameIndex stationFullNames_;
  TableReadState readState_;
};

}  // namespace common
