// The split of a combined JSON file into table files, on the bytes as "problem.json" in a
// directory of this process. On success every table that the file holds is written as one
// JSON object, and joining the table files and splitting the result again gives the same
// files; on a fault no table file is written.
#include <array>
#include <filesystem>
#include <string>

#include "common/json/json_combined.h"
#include "common/json/json_reader.h"
#include "fuzz/fuzz_support.h"
#include "platform/files.h"

namespace {

// Tables of the fleet engine's "problem.json": required and optional ones.
const std::array<common::JsonTable, 5> kTables = {
    common::JsonTable{"probl", "probl.json", true},
    common::JsonTable{"stations", "stations.json", true},
    common::JsonTable{"e-buses", "buses.json", true},
    common::JsonTable{"eroutes", "eroutes.json", false},
    common::JsonTable{"kroutes", "kroutes.json", false},
};

// The table files of `dir` (empty texts for missing ones); removes them.
std::array<std::string, kTables.size()> TakeTableFiles(const std::string& dir, std::array<bool, kTables.size()>& present) {
  std::array<std::string, kTables.size()> texts;
  for (size_t i = 0; i < kTables.size(); ++i) {
    const std::string path = dir + "/" + kTables[i].fileName;
    present[i] = platform::ReadWholeFile(path, texts[i]);
    platform::RemoveFile(path);
  }
  return texts;
}

const std::string& SecondDir() {
  static const std::string dir = [] {
    std::string d = fuzz::ProcessDir() + "/again";
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string& dir = fuzz::ProcessDir();
  fuzz::WriteProcessFile("problem.json", bytes);

  std::string message;
  const int rc = common::SplitJsonFile(dir, "problem.json", kTables, message);
  std::array<bool, kTables.size()> present{};
  const auto texts = TakeTableFiles(dir, present);
  if (rc != 0) {
    FUZZ_CHECK(rc == -4 || rc == -6);
    FUZZ_CHECK(!message.empty() && message.back() == '\n');
    for (bool p : present) FUZZ_CHECK(!p);
    return 0;
  }
  for (size_t i = 0; i < kTables.size(); ++i) {
    if (kTables[i].required) FUZZ_CHECK(present[i]);
    if (!present[i]) continue;
    common::JsonValue table;
    common::JsonError error;
    FUZZ_CHECK(common::ParseJson(texts[i], table, error) && table.IsObject());
  }

  // Join the tables in the second directory and split the joined file there again.
  const std::string& again = SecondDir();
  for (size_t i = 0; i < kTables.size(); ++i) {
    if (present[i]) fuzz::WriteProcessFile("again/" + kTables[i].fileName, texts[i]);
  }
  FUZZ_CHECK(common::JoinJsonFiles(again, "joined.json", kTables, message) == 0);
  FUZZ_CHECK(common::SplitJsonFile(again, "joined.json", kTables, message) == 0);
  std::array<bool, kTables.size()> presentAgain{};
  const auto textsAgain = TakeTableFiles(again, presentAgain);
  FUZZ_CHECK(presentAgain == present && textsAgain == texts);
  return 0;
}
