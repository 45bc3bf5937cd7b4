// What the three library entries (DEPORDER, FLEETPLAN, BATTPLAN) share, each loaded from its
// shared library with dlopen: directories that do not exist, the data directory of the `dir`
// setting, the caller's strings, and an unexpected failure caught at the entry. Each test
// runs in a fresh current directory holding a data directory "data" (the entry's input) and a
// settings directory "ini".
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "battplan/tests/small_depot.h"
#include "common/testing/address_limit.h"
#include "common/testing/test_dir.h"
#include "common/text/sprintf.h"

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

using EntryFn = int (*)(const char*, const char*);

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
    .input = [](const fs::path& data) { WriteFile(data / "deporderin.txt", "A,B\n2,1\n"); },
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
