// The departure-order library through its exported entry: load libdeporderlib.so, call
// DEPORDER on temporary directories and check what it writes. The debug log, which the entry
// never opens, is checked through the driver itself.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/testing/decimal_comma_locale.h"
#include "deporder/run_departure_order.h"

namespace fs = std::filesystem;

namespace {

using DeporderFn = int (*)(const char*, const char*);

// Loads the library with RTLD_NOW, so every symbol is resolved at load time and a missing one
// fails here rather than during a call. When dlopen or dlsym fails, entry_ stays null; SetUp
// asserts on it and reports dlerror.
class DeporderLibrary {
 public:
  DeporderLibrary() {
    handle_ = dlopen(DEPORDERLIB_PATH, RTLD_NOW | RTLD_LOCAL);
    if (handle_) entry_ = reinterpret_cast<DeporderFn>(dlsym(handle_, "DEPORDER"));
  }
  // Closes only a handle that was opened. Each fixture instance loads and unloads the library on
  // its own.
  ~DeporderLibrary() {
    if (handle_) dlclose(handle_);
  }
  DeporderFn entry() const { return entry_; }
  void* handle() const { return handle_; }

 private:
  void* handle_ = nullptr;
  DeporderFn entry_ = nullptr;
};

// Reads the whole file as bytes, so a "\r" or a missing final line end shows in the comparison. A
// file that cannot be opened gives an empty text.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes in binary mode, so the "\r\n" and "\r" of the input cases reach the library unchanged.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Each test runs in a fresh working directory holding a data directory "data" and a
// settings directory "ini"; the process's current directory is restored afterwards.
class Deporder : public ::testing::Test {
 protected:
  // The root is named after the test, so no two tests share files, and remove_all clears what an
  // earlier aborted run left. Moving into the root makes the relative "data" and "ini" resolve
  // there, and makes the library's messages name "data/..." as the expected texts do.
  void SetUp() override {
    ASSERT_TRUE(lib_.entry()) << dlerror();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() / (std::string("ebus_deporder_") + info->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "ini");
    oldCwd_ = fs::current_path();
    fs::current_path(root_);
  }
  // The old directory is restored before the root is removed, so the process never stays in a
  // deleted directory.
  void TearDown() override {
    fs::current_path(oldCwd_);
    fs::remove_all(root_);
  }
  // Relative paths by default; the tests that pass an empty text rely on the library falling back
  // to the current directory or to the setting `dir`.
  int Run(const std::string& data = "data", const std::string& ini = "ini") {
    return lib_.entry()(data.c_str(), ini.c_str());
  }
  void Settings(const std::string& text) { Write(root_ / "ini" / "deporder.ini", text); }
  void Input(const std::string& text) { Write(root_ / "data" / "deporderin.txt", text); }
  std::string Data(const std::string& name) { return Read(root_ / "data" / name); }
  bool HasData(const std::string& name) { return fs::exists(root_ / "data" / name); }

  DeporderLibrary lib_;
  fs::path root_, oldCwd_;
};

// One run through the exported entry; the empty strings mean the file must not exist after the
// run.
struct TextCase {
  std::string name;
  std::string settings;
  std::string input;
  int code;
  std::string errors;  // expected "errors.out" ("" = none written)
  std::string order;   // expected "deporder.out" ("" = none written)
};

TEST_F(Deporder, TextInputCases) {
  // The heading that every "deporder.out" begins with, spelled as the library writes it.
  const std::string title = "\nThe order of depatures\n";
  // Each case rewrites both files. The refusals follow SplitNames and ReadDepartureInput: "A,B\r,"
  // loses its trailing separator and then the "\r" of "B", so it is accepted, while in "A,B,\r,"
  // the last name trims to empty and is refused. ",," counts no field, so it gets the end-of-file
  // message, as an empty file does.
  const std::vector<TextCase> cases = {
      {"two groups", "json=0\n", "A,B\n2,1\n", 0, "", title + "A\nB\nA\n"},
      {"crlf lines", "json=0\r\nmeth=1\r\n", "A,B\r\n2,1\r\n", 0, "", title + "A\nB\nA\n"},
      {"trailing separator", "json=0\n", "A,B,\n2,1,\n", 0, "", title + "A\nB\nA\n"},
      {"razd", "json=0\nrazd=;\n", "A;B\n2;1\n", 0, "", title + "A\nB\nA\n"},
      {"trailing comma in settings", "json=0,\nrazd=;,\n", "A;B\n2;1\n", 0, "", title + "A\nB\nA\n"},
      {"single group", "json=0\n", "X\n3\n", 0, "", title + "X\nX\nX\n"},
      {"duplicate name", "json=0\n", "A,B,A\n1,1,1\n", -100, "Duplicate name <A> in <A,B,A>\n", ""},
      {"short count row", "json=0\n", "A,B\n2\n", -100, "Invalid data in <2>\n", ""},
      {"more counts than names", "json=0\n", "A,B\n2,1,4\n", -100, "Invalid data in <2,1,4>\n", ""},
      {"negative count", "json=0\n", "A,B\n2,-1\n", -100, "Invalid data in <2,-1>\n", ""},
      {"no departures", "json=0\n", "A,B\n0,0\n", -100, "Invalid data in <0,0>\n", ""},
      {"not a number", "json=0\n", "A,B\n2,x\n", -100, "Invalid data in <2,x>\n", ""},
      {"empty name inside", "json=0\n", "A,,B\n1,1\n", -100, "Invalid data in <A,,B>\n", ""},
      {"leading separator", "json=0\n", ",A,B\n1,1\n", -100, "Invalid data in <,A,B>\n", ""},
      // A line end that separators hide: names and counts must agree on the groups.
      {"line end between separators", "json=0\n", "A,B,\r,\n1,1\n", -100, "Invalid data in <A,B,\r,>\n", ""},
      {"line end before a separator", "json=0\n", "A,B\r,\n2,1\n", 0, "", title + "A\nB\nA\n"},
      {"line end inside a name", "json=0\n", "A,B\rC\n1,1\n", -100, "Invalid data in <A,B\rC>\n", ""},
      {"no count line", "json=0\n", "A,B\n", -100, "End of file encountered <data/deporderin.txt>\n", ""},
      {"blank names line", "json=0\n", ",,\n1\n", -100, "End of file encountered <data/deporderin.txt>\n", ""},
      // A file without a line has no names either.
      {"empty input", "json=0\n", "", -100, "End of file encountered <data/deporderin.txt>\n", ""},
  };
  // The outputs of the previous case are removed first, because the run itself removes only
  // "errors.out", and only once it gets past the JSON conversion.
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(root_ / "data" / "errors.out");
    fs::remove(root_ / "data" / "deporder.out");
    fs::remove(root_ / "data" / "deporder.json");
    Settings(c.settings);
    Input(c.input);
    EXPECT_EQ(Run(), c.code);
    // A missing file compares as an empty text, matching the "none written" convention of
    // TextCase.
    EXPECT_EQ(HasData("errors.out") ? Data("errors.out") : "", c.errors);
    EXPECT_EQ(HasData("deporder.out") ? Data("deporder.out") : "", c.order);
    // The JSON twin must exist exactly when the text order does: both come from the same
    // WriteOrder loop.
    EXPECT_EQ(HasData("deporder.json"), !c.order.empty());
  }
}

// The exact bytes pin the layout, and parsing them checks that the twin is valid JSON.
TEST_F(Deporder, JsonTwinOfTheOrder) {
  Settings("json=0\n");
  Input("A,B\n2,1\n");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Data("deporder.json"), "{\n\"t\": [\n\"A\",\"B\",\"A\"]\n}\n");
  const auto json = nlohmann::json::parse(Data("deporder.json"));
  EXPECT_EQ(json["t"], (std::vector<std::string>{"A", "B", "A"}));
}

// With an empty settings directory, "deporder.ini" is read from the current directory, which is
// the root. The separator ';' only works if that file was really read.
TEST_F(Deporder, SettingsFromTheCurrentDirectoryWhenNoneIsGiven) {
  Write(root_ / "deporder.ini", "json=0\nrazd=;\n");
  Input("A;B\n1;1\n");
  EXPECT_EQ(Run("data", ""), 0);
  EXPECT_TRUE(HasData("deporder.out"));
}

// "-0" is converted to "0", and group C gets no departures, so the order for the counts 2, 1, 0 is
// A B A. The old text input is replaced wholesale, and no ".new" file may stay beside it.
TEST_F(Deporder, JsonInputIsConvertedIntoTheTextInput) {
  Settings("json=1\n");
  Write(root_ / "data" / "deporderin.json",
        "{\n  \"sn_b\": [\"A\", \"B\", \"C\"],\n  \"nv_b\": [2, 1, -0]\n}\n");
  Input("old,text\n5,5\n");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Data("deporderin.txt"), "A,B,C\n2,1,0\n");
  EXPECT_EQ(Data("deporder.out"), "\nThe order of depatures\nA\nB\nA\n");
  EXPECT_FALSE(HasData("deporderin.txt.new"));
}

// Every failure of the conversion maps to -100 and must keep the text input byte for byte. When
// the message text comes from the JSON reader itself (empty errors), only the naming of the file
// is checked.
TEST_F(Deporder, FailedConversionLeavesTheTextInputAsItWas) {
  struct Case {
    std::string name;
    const char* json;  // null: no JSON file
    std::string errors;
  };
  const std::vector<Case> cases = {
      {"missing", nullptr, "Cannot open file <data/deporderin.json>\n"},
      {"no counts", "{\"sn_b\": [\"A\"]}", "Cannot find object <nv_b> in file <data/deporderin.json>\n"},
      {"broken", "{\"sn_b\": [\"A\", \"nv_b\": [1]}", ""},
      {"name holding the separator", "{\"sn_b\": [\"A,B\"], \"nv_b\": [1]}", ""},
      {"count that is no integer", "{\"sn_b\": [\"A\", \"B\", \"C\"], \"nv_b\": [2, 2.9, -0]}",
       "Value <2.9> of <nv_b> is not an integer in file <data/deporderin.json>\n"},
      {"count out of range", "{\"sn_b\": [\"A\"], \"nv_b\": [4294967297]}",
       "Value <4294967297> of <nv_b> is out of range [-2147483648,2147483647] in file <data/deporderin.json>\n"},
  };
  // The JSON file and "errors.out" are cleared each time, so the "missing" case really has no JSON
  // and each message is this case's own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(root_ / "data" / "deporderin.json");
    fs::remove(root_ / "data" / "errors.out");
    if (c.json) Write(root_ / "data" / "deporderin.json", c.json);
    Settings("json=1\n");
    Input("A,B\n2,1\n");
    EXPECT_EQ(Run(), -100);
    EXPECT_EQ(Data("deporderin.txt"), "A,B\n2,1\n");
    EXPECT_FALSE(HasData("deporder.out"));
    if (c.errors.empty()) {
      EXPECT_NE(Data("errors.out").find("deporderin.json"), std::string::npos) << Data("errors.out");
    } else {
      EXPECT_EQ(Data("errors.out"), c.errors);
    }
  }
}

// A quote, a backslash and a tab inside names must survive text to JSON and back. The counts 5 + 3
// + 2 give the 10 entries of the order checked below.
TEST_F(Deporder, WritingTheJsonInputAndReadingItBack) {
  // meth 2 writes "deporderin.json" from the text input (and reads no JSON).
  const std::string text = "Route \"1\",C:\\2,Bus\t3\n5,3,2\n";
  Settings("meth=2\n");
  Input(text);
  ASSERT_EQ(Run(), 0);
  EXPECT_FALSE(HasData("deporder.out"));
  const auto json = nlohmann::json::parse(Data("deporderin.json"));
  EXPECT_EQ(json["sn_b"], (std::vector<std::string>{"Route \"1\"", "C:\\2", "Bus\t3"}));
  EXPECT_EQ(json["nv_b"], (std::vector<int>{5, 3, 2}));
  // Converting it back gives the text input byte for byte.
  Input("something else\n1\n");
  Settings("json=1\nmeth=1\n");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Data("deporderin.txt"), text);
  const auto order = nlohmann::json::parse(Data("deporder.json"));
  EXPECT_EQ(order["t"].size(), 10u);

  // A names line that no JSON input could carry back is refused before anything is written.
  fs::remove(root_ / "data" / "deporderin.json");
  Settings("meth=2\n");
  // ReadDepartureInput refuses this line before WriteInputJson runs, so the file removed above
  // must stay absent.
  Input("A,B,\r,\n1,1\n");
  EXPECT_EQ(Run(), -100);
  EXPECT_FALSE(HasData("deporderin.json"));
}

// "deporderin.json" is the result of meth 2: one that cannot be created (a directory in its
// place or in that of the file written beside it) or written whole (a full disk) fails the run
// with -60, as the order's files do, and an older file stays as it was.
TEST_F(Deporder, JsonInputThatCannotBeWrittenFailsAsAResultFile) {
  // /dev/full accepts an open but fails every write, which stands for a full disk when ".new"
  // links to it.
  ASSERT_TRUE(fs::exists("/dev/full"));
  struct Case {
    const char* blocked;  // made a directory, or a link to /dev/full
    bool full;
    std::string errors;
  };
  const std::vector<Case> cases = {
      {"deporderin.json", false, "Cannot create file <data/deporderin.json>\n"},
      {"deporderin.json.new", false, "Cannot create file <data/deporderin.json.new>\n"},
      {"deporderin.json.new", true, "Cannot write file <data/deporderin.json.new>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.blocked) + (c.full ? " full" : " directory"));
    // A fresh data directory drops the blocker of the previous case.
    fs::remove_all(root_ / "data");
    fs::create_directories(root_ / "data");
    Settings("meth=2\n");
    Input("A,B\n2,1\n");
    const fs::path blocked = root_ / "data" / c.blocked;
    if (c.full) {
      fs::create_symlink("/dev/full", blocked);
    } else {
      fs::create_directories(blocked);
    }
    // The older file is written only when nothing blocks its place. In the first case a directory
    // stands there, so the content check below is skipped.
    if (!fs::exists(root_ / "data" / "deporderin.json")) Write(root_ / "data" / "deporderin.json", "older\n");
    EXPECT_EQ(Run(), -60);
    EXPECT_EQ(Data("errors.out"), c.errors);
    if (fs::is_regular_file(root_ / "data" / "deporderin.json")) {
      EXPECT_EQ(Data("deporderin.json"), "older\n");
    }
  }
}

// The driver names the report it wrote, and only that: an older "deporder.out" in the
// directory is never taken for this run's result.
TEST_F(Deporder, DriverNamesTheReportThisRunWrote) {
  struct Case {
    std::string name, settings, input;
    int code;
    bool written;
  };
  const std::vector<Case> cases = {
      {"order", "json=0\n", "A,B\n2,1\n", 0, true},
      {"empty input", "json=0\n", "", -100, false},
      {"meth 2 writes the JSON input", "meth=2\n", "A,B\n2,1\n", 0, false},
      {"input error", "json=0\n", "A,B\n2\n", -100, false},
      {"unusable data directory", "json=0\ndir=missing\n", "", -55, false},
  };
  // A stale "deporder.out" is planted first: the report must name it only when this run rewrote
  // it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(root_ / "data" / "deporder.out", "\nThe order of depatures\nstale\n");
    Settings(c.settings);
    Input(c.input);
    // For -55 the data directory is left empty, so the setting `dir=missing` takes effect; a
    // directory given by the caller would take precedence over it.
    std::string data = c.code == -55 ? "" : "data", ini = "ini", report = "previous value";
    EXPECT_EQ(deporder::RunDepartureOrder(data, ini, false, &report), c.code);
    EXPECT_EQ(report, c.written ? "data/deporder.out" : "");
  }
  std::string data = "missing", ini = "ini", report = "previous value";
  // A missing data directory fails in CheckRunDirectories with 1, yet the report was already
  // cleared at the start of the run.
  EXPECT_EQ(deporder::RunDepartureOrder(data, ini, false, &report), 1);
  EXPECT_EQ(report, "");
}

TEST_F(Deporder, DebugLogRecordsTheSettingsTheMessageAndTheTime) {
  // The elapsed time varies, so the log is matched as a regular expression.
  const std::string time = "Time solution=[0-9.e+-]+ sec\n";
  struct Case {
    std::string name, settings, input, dataDir;
    int code;
    std::string log;  // a regular expression of the whole log
  };
  const std::vector<Case> cases = {
      {"order", "json=0\n", "A,B\n2,1\n", "data", 0, "Settings from=<ini/deporder\\.ini>\n" + time},
      {"input error", "json=0\n", "A,B\n2\n", "data", -100,
       "Settings from=<ini/deporder\\.ini>\nInvalid data in <2>\n" + time},
      {"unusable data directory", "json=0\ndir=missing\n", "", "", -55, "Settings from=<ini/deporder\\.ini>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(root_ / "debug_deporder.out");
    Settings(c.settings);
    Input(c.input);
    std::string data = c.dataDir, ini = "ini";
    EXPECT_EQ(deporder::RunDepartureOrder(data, ini, true), c.code);
    const std::string log = Read(root_ / "debug_deporder.out");
    EXPECT_TRUE(std::regex_match(log, std::regex(c.log))) << log;
  }
  // Without the flag (the entry's way) no log is written.
  fs::remove(root_ / "debug_deporder.out");
  // No settings are rewritten: the last case's "json=0" is still in place and gives an order.
  Input("A,B\n2,1\n");
  std::string data = "data", ini = "ini";
  EXPECT_EQ(deporder::RunDepartureOrder(data, ini, false), 0);
  EXPECT_FALSE(fs::exists(root_ / "debug_deporder.out"));
}

TEST_F(Deporder, FilesDoNotDependOnTheHostsNumericLocale) {
  // The same run in the "C" locale and under a decimal-comma LC_NUMERIC that a host program
  // may have set: every file written is the same.
  const auto runExample = [&](const fs::path& dir) {
    fs::create_directories(dir);
    for (const char* name : {"deporderin.txt", "deporderin.json", "deporder.ini"})
      fs::copy_file(fs::path(EXAMPLES_DIR) / "deporder" / name, dir / name);
    // One directory serves as both data and settings directory, so the example's own
    // "deporder.ini" is used.
    EXPECT_EQ(lib_.entry()(dir.c_str(), dir.c_str()), 0);
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir))
      files[entry.path().filename().string()] = Read(entry.path());
    return files;
  };
  const auto inC = runExample(root_ / "c");
  testing_support::DecimalCommaLocale comma;
  // Without an installed decimal-comma locale the comparison means nothing, so the test is skipped
  // rather than failed.
  if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale installed (scripts/install-deps.sh makes de_DE.UTF-8)";
  EXPECT_EQ(runExample(root_ / "comma"), inC);
  // The entry's CLocaleScope must restore the host's LC_NUMERIC once the call returns.
  EXPECT_EQ(comma.Name(), std::string(setlocale(LC_NUMERIC, nullptr))) << "the host's locale stays set";
}

// The example ships both inputs. Since the text input is unchanged after the conversion rewrote
// it, the two must describe the same groups.
TEST_F(Deporder, BundledExampleRuns) {
  for (const char* name : {"deporderin.txt", "deporderin.json", "deporder.ini"})
    fs::copy_file(fs::path(EXAMPLES_DIR) / "deporder" / name, root_ / "data" / name);
  const std::string before = Data("deporderin.txt");
  ASSERT_EQ(Run("data", "data"), 0);
  EXPECT_EQ(Data("deporderin.txt"), before);  // the two inputs say the same
  const auto order = nlohmann::json::parse(Data("deporder.json"));
  // The counts of the example's groups add up to 380 departures. The two counts checked below come
  // from that same input.
  ASSERT_EQ(order["t"].size(), 380u);
  std::map<std::string, int> seen;
  for (const auto& name : order["t"]) ++seen[name.get<std::string>()];
  EXPECT_EQ(seen["1"], 62);
  EXPECT_EQ(seen["40"], 8);
}

}  // namespace
