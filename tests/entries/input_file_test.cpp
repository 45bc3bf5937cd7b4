// Input that is not a table, met alike by the three library entries (DEPORDER, FLEETPLAN,
// BATTPLAN), each loaded from its shared library with dlopen: an input file that is no
// regular file (a FIFO whose open would wait for a writer, a link to /dev/zero whose reads
// never end, a directory) is refused at once and named in "errors.out"; a row of a megabyte
// is quoted by its start. A FIFO or /dev/zero would hang a run that does not refuse them, so
// CTest gives each test a time limit. Each test runs in a fresh current directory holding a
// data directory "data" (the entry's input) and a settings directory "ini".
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/testing/test_dir.h"

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

using EntryFn = int (*)(const char*, const char*);

// One input file replaced by something that is not a regular file.
struct InputCase {
  std::string settings;  // the entry's settings file
  std::string before;    // settings of a run that writes the input first (the JSON tables), or none
  std::string path;      // the file replaced, from the current directory ("data/...", "ini/...")
  int code;
  std::string message;  // "errors.out" of the data directory holds this line
};

// A row far longer than any message should quote: the text put in place of a row of a table.
const std::string kLongRow(1 << 20, 'X');

// The long row's place in a table: the table's file and the line (from 1, comment lines
// counted) that it replaces.
struct LongRowCase {
  std::string settings;
  const char* table;
  int line;
  int code;
  std::string message;  // the start of "errors.out", up to the quoted row
};

struct TEntry {
  const char* name;     // the exported function
  const char* library;  // its shared library
  std::function<void(const fs::path& data)> input;  // fills the data directory
  const char* settingsFile;
  std::vector<InputCase> cases;
  LongRowCase longRow;
};

void CopyExample(const std::string& name, const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(fs::path(EXAMPLES_DIR) / name))
    fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::overwrite_existing);
}

std::string NotRegular(const std::string& path) { return "Cannot open file <" + path + ">: it is not a regular file"; }

const TEntry kDeporder{
    .name = "DEPORDER",
    .library = DEPORDERLIB_PATH,
    .input =
        [](const fs::path& data) {
          WriteFile(data / "deporderin.txt", "A,B\n2,1\n");
          WriteFile(data / "deporderin.json", "{\"sn_b\": [\"A\",\"B\"], \"nv_b\": [2,1]}\n");
        },
    .settingsFile = "deporder.ini",
    .cases =
        {
            {"json=0\n", "", "data/deporderin.txt", -100, NotRegular("data/deporderin.txt")},
            {"json=1\n", "", "data/deporderin.json", -100, NotRegular("data/deporderin.json")},
            {"", "", "ini/deporder.ini", -100, NotRegular("ini/deporder.ini")},
        },
    .longRow = {"json=0\n", "deporderin.txt", 2, -100, "Invalid data in "},
};

// The tables written back as JSON (meth 50) read every table of the city first, and give the
// JSON tables of json=1.
constexpr const char* kFleetJson = "json=0\nmeth=50\n";

const TEntry kFleetplan{
    .name = "FLEETPLAN",
    .library = FLEETPLANLIB_PATH,
    .input = [](const fs::path& data) { CopyExample("city", data); },
    .settingsFile = "probl.ini",
    .cases =
        {
            {"json=0\nmeth=50\n", "", "data/stations.txt", -1000, NotRegular("data/stations.txt")},
            {"json=0\nmeth=50\n", "", "data/graph.txt", -500, NotRegular("data/graph.txt")},
            // An optional table that is there but cannot be read is not a missing one.
            {"json=0\nmeth=50\n", "", "data/kroutes.txt", -1000, NotRegular("data/kroutes.txt")},
            {"json=1\nmeth=0\nnit=1\n", kFleetJson, "data/stations.json", -1, NotRegular("data/stations.json")},
            {"json=1\nmeth=0\nnit=1\n", kFleetJson, "data/kroutes.json", -1, NotRegular("data/kroutes.json")},
            {"json=2\nmeth=0\nnit=1\n", "", "data/problem.json", -1000, NotRegular("data/problem.json")},
            {"", "", "ini/probl.ini", -56, NotRegular("ini/probl.ini")},
            // A plan read back names its file in its own words.
            {"json=0\nmeth=15\nnmf=plan.sol\n", "", "data/plan.sol", 0,
             "Error in opening file <data/plan.sol>: it is not a regular file"},
        },
    .longRow = {"json=0\nmeth=50\n", "graph.txt", 5, -3, "Invalid data for 5 item in "},
};

const TEntry kBattplan{
    .name = "BATTPLAN",
    .library = BATTPLANLIB_PATH,
    .input = [](const fs::path& data) { CopyExample("battery", data); },
    .settingsFile = "battplan.ini",
    .cases =
        {
            {"typ_pr=0\njson=0\n", "", "data/stations.txt", -100, NotRegular("data/stations.txt")},
            {"typ_pr=0\njson=0\n", "", "data/trips.txt", -100, NotRegular("data/trips.txt")},
            // The restrictions of typ_pr 7 read "modfleet.txt" after the tables.
            {"typ_pr=7\njson=0\n", "", "data/modfleet.txt", -50, NotRegular("data/modfleet.txt")},
            {"typ_pr=0\njson=1\n", "typ_pr=3\njson=0\n", "data/trips.json", -100, NotRegular("data/trips.json")},
            {"typ_pr=0\njson=2\n", "", "data/battplan.json", -100, NotRegular("data/battplan.json")},
            {"", "", "ini/battplan.ini", -56, NotRegular("ini/battplan.ini")},
        },
    .longRow = {"typ_pr=0\njson=0\n", "trips.txt", 3, -100, "Invalid data for 5 item in "},
};

void PrintTo(const TEntry& entry, std::ostream* out) { *out << entry.name; }

std::string EntryName(const ::testing::TestParamInfo<TEntry>& info) { return info.param.name; }

// What stands in place of the input file.
enum class Kind { kFifo, kDevZero, kDirectory };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kFifo: return "a FIFO";
    case Kind::kDevZero: return "a link to /dev/zero";
    default: return "a directory";
  }
}

class InputThatIsNotATable : public ::testing::TestWithParam<TEntry> {
 protected:
  void SetUp() override {
    handle_ = dlopen(GetParam().library, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(handle_) << dlerror();
    entry_ = reinterpret_cast<EntryFn>(dlsym(handle_, GetParam().name));
    ASSERT_TRUE(entry_) << dlerror();
    root_ = testing_support::FreshTestDir("ebus_input_");
    oldCwd_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    if (!oldCwd_.empty()) fs::current_path(oldCwd_);
    if (handle_) dlclose(handle_);
  }

  // A fresh data and settings directory, with `path` replaced by `kind`.
  void Prepare(const InputCase& c, Kind kind) {
    fs::remove_all(root_ / "data");
    fs::remove_all(root_ / "ini");
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "ini");
    GetParam().input(root_ / "data");
    if (!c.before.empty()) {
      WriteFile(root_ / "ini" / GetParam().settingsFile, c.before);
      ASSERT_EQ(entry_("data", "ini"), 0) << "the run that writes the input";
    }
    WriteFile(root_ / "ini" / GetParam().settingsFile, c.settings);
    const fs::path target = root_ / c.path;
    fs::remove(target);
    switch (kind) {
      case Kind::kFifo: ASSERT_EQ(mkfifo(target.c_str(), 0644), 0); break;
      case Kind::kDevZero: fs::create_symlink("/dev/zero", target); break;
      case Kind::kDirectory: fs::create_directory(target); break;
    }
  }

  void* handle_ = nullptr;
  EntryFn entry_ = nullptr;
  fs::path root_, oldCwd_;
};

// Every input file of a run, from the settings file to the tables and their JSON twins, is
// refused with the run's own code when it is no regular file, and "errors.out" says so.
TEST_P(InputThatIsNotATable, IsRefusedAtOnceAndNamed) {
  for (const InputCase& c : GetParam().cases) {
    for (const Kind kind : {Kind::kFifo, Kind::kDevZero, Kind::kDirectory}) {
      SCOPED_TRACE(c.path + " as " + KindName(kind));
      ASSERT_NO_FATAL_FAILURE(Prepare(c, kind));
      EXPECT_EQ(entry_("data", "ini"), c.code);
      const std::string errors = ReadFile(root_ / "data" / "errors.out");
      EXPECT_NE(errors.find(c.message + "\n"), std::string::npos) << errors;
    }
  }
}

// A row of a megabyte is quoted by its first 200 characters and "...": "errors.out" stays
// small whatever the input holds.
TEST_P(InputThatIsNotATable, LongRowIsQuotedByItsStart) {
  const LongRowCase& c = GetParam().longRow;
  fs::create_directories(root_ / "data");
  fs::create_directories(root_ / "ini");
  GetParam().input(root_ / "data");
  WriteFile(root_ / "ini" / GetParam().settingsFile, c.settings);
  const fs::path table = root_ / "data" / c.table;
  std::string text = ReadFile(table), rewritten;
  int line = 1;
  for (size_t start = 0; start < text.size(); ++line) {
    const size_t end = std::min(text.find('\n', start), text.size());
    rewritten += line == c.line ? kLongRow : text.substr(start, end - start);
    rewritten += '\n';
    start = end + 1;
  }
  WriteFile(table, rewritten);
  EXPECT_EQ(entry_("data", "ini"), c.code);
  const std::string errors = ReadFile(root_ / "data" / "errors.out");
  EXPECT_LT(errors.size(), 1000u);
  EXPECT_TRUE(errors.starts_with(c.message + "<" + kLongRow.substr(0, 200) + "...>")) << errors.substr(0, 1000);
}

INSTANTIATE_TEST_SUITE_P(Entries, InputThatIsNotATable, ::testing::Values(kDeporder, kFleetplan, kBattplan),
                         EntryName);

}  // namespace
