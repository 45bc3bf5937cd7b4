// What the three library entries (DEPORDER, FLEETPLAN, BATTPLAN) share, each loaded from its
// shared library with dlopen: directories that do not exist, the data directory of the `dir`
// setting, the caller's strings, an unexpected failure caught at the entry, calls that overlap
// from several threads, standard output left alone, and result files that cannot be written
// (a full disk, a directory in their place). Each test runs in a fresh current directory
// holding a data directory "data" (the entry's input) and a settings directory "ini".
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <latch>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "battplan/tests/small_depot.h"
#include "common/testing/address_limit.h"
#include "common/testing/shared_plan.h"
#include "common/testing/test_dir.h"
#include "common/text/sprintf.h"

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

using EntryFn = int (*)(const char*, const char*);

// A result file that cannot be written: `path` (in the data directory) made a link to
// /dev/full, where every write fails as on a full disk, or a directory in the way.
struct UnwritableCase {
  std::string settings;
  const char* path;
  int code;
  std::string message;  // "errors.out" of the data directory holds this line
};

struct TEntry {
  const char* name;     // the exported function
  const char* library;  // its shared library
  std::function<void(const fs::path& data)> input;  // fills the data directory
  const char* settingsFile;
  std::string settings;  // the settings of a short run that succeeds
  const char* result;    // a file in the data directory that such a run writes
  int codeWithoutDirectories;  // null directories: the current directory has no input
  std::vector<const char*> neverAfterRefusal;  // files a refused directory leaves unwritten
  // An input whose run meets a real std::bad_alloc in a small address space, the settings of
  // that run and the data files it must not write. FLEETPLAN has none: its driver's failure
  // is tested in fleetplan/tests.
  std::function<void(const fs::path& data)> exhaust = nullptr;
  std::string exhaustSettings = "";
  std::vector<const char*> neverAfterFailure = {};
  // Calls that overlap: the settings of a short run that draws on the engine's program-wide
  // state, and the files whose text must be the sequential run's.
  std::string overlapSettings = "";
  std::vector<const char*> overlapResults = {};
  // The plan that the test run made once with overlapSettings (shared_plan.h), which stands
  // for the call alone; none: the test makes that call itself.
  const char* sharedPlan = nullptr;
  std::vector<UnwritableCase> fullDisk = {};
  std::vector<UnwritableCase> directoryInTheWay = {};
};

void CopyExample(const std::string& name, const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(fs::path(EXAMPLES_DIR) / name))
    fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::overwrite_existing);
}

// 16,384 e-buses of one trip each, times in hours: 32,768 distinct trip times bound as many
// periods, and ind_ti_ebus (e-buses x periods) needs 2 GiB, so the import meets the failure.
void WriteHugeDepot(const fs::path& data) {
  std::vector<batt_test::Trips> ebuses;
  for (int j = 0; j < 16384; ++j) {
    const double departure = j * 0.0005;
    ebuses.push_back({{common::Sprintf("%.5f", departure), common::Sprintf("%.5f", departure + 0.25025)}});
  }
  batt_test::WriteDepot(data.string(), ebuses, batt_test::kDefaultGrids);
}

const TEntry kDeporder{
    .name = "DEPORDER",
    .library = DEPORDERLIB_PATH,
    .input =
        [](const fs::path& data) {
          WriteFile(data / "deporderin.txt", "A,B\n2,1\n");
          WriteFile(data / "deporderin.json", "{\"sn_b\": [\"A\",\"B\"], \"nv_b\": [2,1]}\n");
        },
    .settingsFile = "deporder.ini",
    .settings = "json=0\n",
    .result = "deporder.out",
    .codeWithoutDirectories = -100,  // the JSON input is missing
    .neverAfterRefusal = {"debug_deporder.out"},
    // One group with the largest total the input takes: the schedule of 2^31-1 departures
    // needs 32 GiB.
    .exhaust = [](const fs::path& data) { WriteFile(data / "deporderin.txt", "A\n2147483647\n"); },
    .exhaustSettings = "json=0\n",
    .neverAfterFailure = {"deporder.out", "deporder.json"},
    .overlapSettings = "json=0\n",
    .overlapResults = {"deporder.out", "deporder.json"},
    .fullDisk =
        {
            {"json=0\n", "deporder.out", -60, "Cannot write file <data/deporder.out>"},
            {"json=0\n", "deporder.json", -60, "Cannot write file <data/deporder.json>"},
            // The input files are written beside the old ones first: the message names the
            // file that failed. The text input converted from JSON stays an input error; the
            // JSON input that meth 2 writes is that run's result (-60).
            {"json=1\n", "deporderin.txt.new", -100, "Cannot write file <data/deporderin.txt.new>"},
            {"json=0\nmeth=2\n", "deporderin.json.new", -60, "Cannot write file <data/deporderin.json.new>"},
        },
    .directoryInTheWay =
        {
            {"json=0\n", "deporder.out", -60, "Cannot create file <data/deporder.out>"},
            {"json=0\n", "deporder.json", -60, "Cannot create file <data/deporder.json>"},
        },
};

const TEntry kFleetplan{
    .name = "FLEETPLAN",
    .library = FLEETPLANLIB_PATH,
    .input = [](const fs::path& data) { CopyExample("city", data); },
    .settingsFile = "probl.ini",
    .settings = "json=0\nmeth=50\n",  // the tables written back as JSON
    .result = "routes.json",
    .codeWithoutDirectories = -1000,  // all defaults (json 2): "problem.json" is missing
    .neverAfterRefusal = {"debug_dll.out"},
    // The search draws on the program-wide random generator all the time.
    .overlapSettings = "json=0\nnp=20\nnit=100\nnit_non=50\n",
    .overlapResults = {"solution.out", "solution.json"},
    .fullDisk =
        {
            {"json=0\nnp=20\nnit=100\nnit_non=50\n", "solution.out", -60, "Cannot write file <data/solution.out>"},
            {"json=0\nnp=20\nnit=100\nnit_non=50\n", "solution.json", -60, "Cannot write file <data/solution.json>"},
            {"json=0\nnp=20\nnit=100\nnit_non=50\nprn_sol=19\n", "sol_0.sol", -60,
             "Cannot write file <data/sol_0.sol>"},
            {"json=0\nnp=20\nnit=100\nnit_non=50\nprn_sol=19\n", "probl_1_1_0.rez", -60,
             "Cannot write file <data/probl_1_1_0.rez>"},
        },
    .directoryInTheWay =
        {
            {"json=0\nnp=20\nnit=100\nnit_non=50\n", "solution.out", -60, "Cannot create file <data/solution.out>"},
            {"json=0\nnp=20\nnit=100\nnit_non=50\n", "solution.json", -60, "Cannot create file <data/solution.json>"},
        },
};

const TEntry kBattplan{
    .name = "BATTPLAN",
    .library = BATTPLANLIB_PATH,
    .input = [](const fs::path& data) { CopyExample("battery", data); },
    .settingsFile = "battplan.ini",
    .settings = "typ_pr=0\njson=0\n",
    .result = "probl.out",
    .codeWithoutDirectories = -100,  // the current directory holds no tables
    .neverAfterRefusal = {"debug_bpl.out"},
    .exhaust = WriteHugeDepot,
    .exhaustSettings = "typ_pr=0\njson=0\nhour=1\n",
    .neverAfterFailure = {"probl.out"},
    // Many small MIPs one after another: CBC's program-wide tables are used all the time.
    .overlapSettings = "json=0\ntyp_cr=16\n",
    .overlapResults = {"solution.out", "solution.json"},
    .sharedPlan = "battery_example_entry",
    .fullDisk =
        {
            {"json=0\ntyp_cr=16\n", "solution.out", -60, "Cannot write file <data/solution.out>"},
            {"json=0\ntyp_cr=16\n", "solution.json", -60, "Cannot write file <data/solution.json>"},
        },
    .directoryInTheWay =
        {
            {"json=0\ntyp_cr=16\n", "solution.out", -60, "Cannot create file <data/solution.out>"},
            {"json=0\ntyp_cr=16\n", "solution.json", -60, "Cannot create file <data/solution.json>"},
        },
};

// gtest names an entry by its function.
void PrintTo(const TEntry& entry, std::ostream* out) { *out << entry.name; }

std::string EntryName(const ::testing::TestParamInfo<TEntry>& info) { return info.param.name; }

class LibraryEntry : public ::testing::TestWithParam<TEntry> {
 protected:
  void SetUp() override {
    handle_ = dlopen(GetParam().library, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(handle_) << dlerror();
    entry_ = reinterpret_cast<EntryFn>(dlsym(handle_, GetParam().name));
    ASSERT_TRUE(entry_) << dlerror();
    root_ = testing_support::FreshTestDir("ebus_entry_");
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "ini");
    GetParam().input(root_ / "data");
    oldCwd_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    if (!oldCwd_.empty()) fs::current_path(oldCwd_);
    if (handle_) dlclose(handle_);
  }

  int Run(const char* data = "data", const char* ini = "ini") { return entry_(data, ini); }
  void Settings(const std::string& text) { WriteFile(root_ / "ini" / GetParam().settingsFile, text); }
  bool Has(const fs::path& path) { return fs::exists(root_ / path); }

  void* handle_ = nullptr;
  EntryFn entry_ = nullptr;
  fs::path root_, oldCwd_;
};

// A directory that does not exist is reported in "errors.out" of the current directory: bit 1
// of the code for the data directory, bit 2 for the settings directory.
TEST_P(LibraryEntry, MissingDirectoriesAreReportedInTheCurrentDirectory) {
  EXPECT_EQ(Run("no_data", "ini"), 1);
  EXPECT_EQ(ReadFile(root_ / "errors.out"), "No directory <no_data>\n");
  EXPECT_EQ(Run("data", "no_ini"), 2);
  EXPECT_EQ(ReadFile(root_ / "errors.out"), "No directory <no_ini>\n");
  EXPECT_EQ(Run("no_data", "no_ini"), 3);
  EXPECT_EQ(ReadFile(root_ / "errors.out"), "No directory <no_data>\nNo directory <no_ini>\n");
  for (const char* name : GetParam().neverAfterRefusal) EXPECT_FALSE(Has(name)) << name;
}

// A `dir` setting that names a directory that cannot be used fails the run (-55) and says so
// in "errors.out" of the current directory, the only directory at hand: a folder that exists
// but cannot be written is named so, not called missing.
TEST_P(LibraryEntry, UnusableDataDirectoryOfTheSettingsIsNamed) {
  Settings(GetParam().settings + "dir=missing\n");
  EXPECT_EQ(Run("", "ini"), -55);
  EXPECT_EQ(ReadFile(root_ / "errors.out"), "Directory <missing> does not exist.\n");
  EXPECT_FALSE(Has(fs::path("data") / GetParam().result));

  const std::string locked = testing_support::NotWritableDirectory(root_);
  if (locked.empty()) GTEST_SKIP() << "no folder here that this process cannot write";
  Settings(GetParam().settings + "dir=" + locked + "\n");
  EXPECT_EQ(Run("", "ini"), -55);
  EXPECT_EQ(ReadFile(root_ / "errors.out"), "Directory <" + locked + "> cannot be written.\n");
}

TEST_P(LibraryEntry, DataDirectoryFromTheSettings) {
  Settings(GetParam().settings + "dir=missing\n");
  EXPECT_EQ(Run("", "ini"), -55);
  Settings(GetParam().settings + "dir=data\n");
  EXPECT_EQ(Run("", "ini"), 0);
  EXPECT_TRUE(Has(fs::path("data") / GetParam().result));
  // A data directory given by the caller wins over `dir`.
  Settings(GetParam().settings + "dir=missing\n");
  EXPECT_EQ(Run("data", "ini"), 0);
}

// The entry works on copies of its texts: arrays stay as they were, and literals and texts in
// a read-only page, where a write would crash, can be passed.
TEST_P(LibraryEntry, CallerStringsStayUnchanged) {
  Settings(GetParam().settings);
  char data[] = "data";
  char ini[] = "ini";
  EXPECT_EQ(entry_(data, ini), 0);
  EXPECT_STREQ(data, "data");
  EXPECT_STREQ(ini, "ini");
  EXPECT_EQ(entry_("data", "ini"), 0);

  const size_t pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* page = mmap(nullptr, pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(page, MAP_FAILED);
  char* texts = static_cast<char*>(page);
  std::memcpy(texts, "data\0ini", 9);
  ASSERT_EQ(mprotect(page, pageSize, PROT_READ), 0);
  EXPECT_EQ(entry_(texts, texts + 5), 0);
  EXPECT_EQ(std::string(texts, 9), std::string("data\0ini", 9));
  munmap(page, pageSize);

  EXPECT_EQ(entry_(nullptr, nullptr), GetParam().codeWithoutDirectories);
}

// Everything written to file descriptor 1 while it lives (the libraries' own writes and those
// of the solver libraries below them alike).
class StandardOutputCapture {
 public:
  explicit StandardOutputCapture(const fs::path& file) : file_(file) {
    std::fflush(stdout);
    saved_ = dup(1);
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    close(fd);
  }
  ~StandardOutputCapture() { Stop(); }
  std::string Stop() {
    if (saved_ >= 0) {
      std::fflush(stdout);
      dup2(saved_, 1);
      close(saved_);
      saved_ = -1;
    }
    return ReadFile(file_);
  }

 private:
  fs::path file_;
  int saved_ = -1;
};

// The text of the result files, without the lines that name the data directory or the time
// the run took: those differ between runs of one input in different directories.
std::string Results(const fs::path& dir, const std::vector<const char*>& names) {
  std::string text;
  for (const char* name : names) {
    text += std::string("== ") + name + "\n";
    std::istringstream in(ReadFile(dir / name));
    for (std::string line; std::getline(in, line);) {
      if (line.find(dir.filename().string()) == std::string::npos && line.find("Time solution") == std::string::npos)
        text += line + "\n";
    }
  }
  return text;
}

// Calls from several threads at once give each the result of the same call made alone, and
// nothing reaches standard output (the solver's complaints about its shared tables included).
TEST_P(LibraryEntry, OverlappingCallsGiveTheSequentialResults) {
  constexpr int kThreads = 4;
  Settings(GetParam().overlapSettings);
  const auto dataDir = [&](int k) { return root_ / ("run_" + std::to_string(k) + "_data"); };
  for (int k = -1; k < kThreads; ++k) {
    fs::create_directories(dataDir(k));
    GetParam().input(dataDir(k));
  }
  StandardOutputCapture output(root_ / "stdout.txt");
  // The call alone: the plan this test run made once with the same settings, or made here.
  const fs::path shared = GetParam().sharedPlan ? testing_support::SharedPlan(GetParam().sharedPlan) : fs::path();
  if (shared.empty()) {
    ASSERT_EQ(entry_(dataDir(-1).c_str(), "ini"), 0);
  } else {
    ASSERT_EQ(ReadFile(shared.parent_path() / "ini" / GetParam().settingsFile), GetParam().overlapSettings)
        << "the shared plan was made with other settings";
  }
  const fs::path aloneDir = shared.empty() ? dataDir(-1) : shared;
  const std::string alone = Results(aloneDir, GetParam().overlapResults);
  ASSERT_FALSE(ReadFile(aloneDir / GetParam().overlapResults[0]).empty()) << "the run alone wrote nothing";

  std::vector<int> codes(kThreads, -1);
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int k = 0; k < kThreads; ++k) {
    threads.emplace_back([&, k] {
      const std::string dir = dataDir(k).string();
      start.arrive_and_wait();
      codes[static_cast<size_t>(k)] = entry_(dir.c_str(), "ini");
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(output.Stop(), "");
  for (int k = 0; k < kThreads; ++k) {
    EXPECT_EQ(codes[static_cast<size_t>(k)], 0) << "thread " << k;
    EXPECT_EQ(Results(dataDir(k), GetParam().overlapResults), alone) << "thread " << k;
  }
}

// A result file that cannot be written whole (every write fails, as on a full disk) or cannot
// be created (a directory in its place) fails the run and is named in "errors.out"; the
// directory stays.
TEST_P(LibraryEntry, ResultFilesThatCannotBeWritten) {
  ASSERT_TRUE(fs::exists("/dev/full"));
  for (const bool full : {true, false}) {
    for (const UnwritableCase& c : full ? GetParam().fullDisk : GetParam().directoryInTheWay) {
      SCOPED_TRACE(std::string(full ? "full disk: " : "directory: ") + c.path);
      fs::remove_all(root_ / "data");
      fs::create_directories(root_ / "data");
      GetParam().input(root_ / "data");
      if (full) {
        fs::create_symlink("/dev/full", root_ / "data" / c.path);
      } else {
        fs::create_directories(root_ / "data" / c.path);
      }
      Settings(c.settings);
      EXPECT_EQ(Run(), c.code);
      const std::string errors = ReadFile(root_ / "data" / "errors.out");
      EXPECT_NE(errors.find(c.message + "\n"), std::string::npos) << errors;
      if (!full) {
        EXPECT_TRUE(fs::is_directory(root_ / "data" / c.path));
      }
    }
  }
}

// "errors.out" of an earlier call is never taken for this call's: a call that returns 0 leaves
// none, and a failing call replaces it with its own message.
TEST_P(LibraryEntry, ErrorsFileOfAnEarlierCallIsNotLeft) {
  const std::string earlier = "The message of an earlier call\n";
  WriteFile(root_ / "data" / "errors.out", earlier);
  Settings(GetParam().settings);
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(Has(fs::path("data") / "errors.out")) << ReadFile(root_ / "data" / "errors.out");

  const UnwritableCase& failing = GetParam().directoryInTheWay.front();
  WriteFile(root_ / "data" / "errors.out", earlier);
  fs::remove(root_ / "data" / failing.path);  // written by the call above
  fs::create_directories(root_ / "data" / failing.path);
  Settings(failing.settings);
  EXPECT_EQ(Run(), failing.code);
  const std::string errors = ReadFile(root_ / "data" / "errors.out");
  EXPECT_NE(errors.find(failing.message + "\n"), std::string::npos) << errors;
  EXPECT_EQ(errors.find(earlier), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Entries, LibraryEntry, ::testing::Values(kDeporder, kFleetplan, kBattplan), EntryName);

// An exception inside the driver is caught at the entry: -900, and "errors.out" of the data
// directory says what it was. The run happens in a child process given 1 GiB of address space
// more than it has, less than the input needs.
using LibraryEntryFailure = LibraryEntry;

TEST_P(LibraryEntryFailure, UnexpectedFailureIsCaughtAtTheEntry) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer ends the process on a failed allocation instead of throwing";
#else
  GetParam().exhaust(root_ / "data");
  Settings(GetParam().exhaustSettings);
  EXPECT_EQ(testing_support::ExitCodeUnderAddressLimit([&] { return Run(); }, -900, 1ull << 30), 0)
      << GetParam().name << " did not return -900";
  EXPECT_EQ(ReadFile(root_ / "data" / "errors.out"), "Internal error: std::bad_alloc\n");
  for (const char* name : GetParam().neverAfterFailure) EXPECT_FALSE(Has(fs::path("data") / name)) << name;
#endif
}

INSTANTIATE_TEST_SUITE_P(Entries, LibraryEntryFailure, ::testing::Values(kDeporder, kBattplan), EntryName);

}  // namespace
