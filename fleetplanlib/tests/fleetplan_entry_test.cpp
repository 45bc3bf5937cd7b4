// The fleet-planning library through its exported entry (libfleetplanlib.so loaded with
// dlopen), and the console program `fleetplan` run as a user runs it. Each test runs in a
// fresh current directory, where the entry writes "debug_dll.out".
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/testing/test_dir.h"

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

using EntryFn = int (*)(const char*, const char*);

// A library loaded for the test, with its entry.
class Library {
 public:
  Library(const char* path, const char* entry) {
    handle_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle_) entry_ = reinterpret_cast<EntryFn>(dlsym(handle_, entry));
  }
  ~Library() {
    if (handle_) dlclose(handle_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  EntryFn entry() const { return entry_; }

 private:
  void* handle_ = nullptr;
  EntryFn entry_ = nullptr;
};

void CopyExampleTo(const std::string& name, const fs::path& dir) {
  fs::create_directories(dir);
  for (const auto& entry : fs::directory_iterator(fs::path(EXAMPLES_DIR) / name))
    fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::overwrite_existing);
}

class FleetEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(lib_.entry()) << dlerror();
    root_ = testing_support::FreshTestDir("ebus_fleetentry_");
    CopyExampleTo("city", root_ / "data");
    fs::create_directories(root_ / "ini");
    oldCwd_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override { fs::current_path(oldCwd_); }

  void Settings(const std::string& text) { WriteFile(root_ / "ini" / "probl.ini", text); }
  int Run(const char* data = "data", const char* ini = "ini") { return lib_.entry()(data, ini); }

  Library lib_{FLEETPLANLIB_PATH, "FLEETPLAN"};
  fs::path root_;
  fs::path oldCwd_;
};

// The trace holds the latest call only: its data directory, its last settings line whatever
// the key, and the debug log's handle (none in the library).
TEST_F(FleetEntry, TraceOfTheLatestCall) {
  Settings("json=0\nmeth=50\nnit=5,\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile(root_ / "debug_dll.out"), "dir=<data>\nbuf=<nit=5>\nferr=(nil)\n");
  Settings("json=0\ndir=data\nmeth=50\nnot a setting\n");
  EXPECT_EQ(Run("", "ini"), 0);
  EXPECT_EQ(ReadFile(root_ / "debug_dll.out"), "dir=<data>\nbuf=<not a setting>\nferr=(nil)\n");
  EXPECT_FALSE(fs::exists(root_ / "debug_fpl.out")) << "the library writes no debug log";
  EXPECT_TRUE(fs::exists(root_ / "data" / "routes.json"));
}

// A settings file that cannot be opened: all defaults (json 2: "problem.json" is missing),
// and the trace names the file.
TEST_F(FleetEntry, UnreadableSettingsFileIsNamedInTheTrace) {
  EXPECT_LT(Run(), 0);
  EXPECT_EQ(ReadFile(root_ / "debug_dll.out"), "dir=<data>\nbuf=<ini/probl.ini>\nferr=(nil)\n");
  // No settings directory: "probl.ini" of the current directory.
  EXPECT_LT(Run("data", nullptr), 0);
  EXPECT_EQ(ReadFile(root_ / "debug_dll.out"), "dir=<data>\nbuf=<probl.ini>\nferr=(nil)\n");
}

// Both of our libraries in one process: each runs with its own copy of the shared code.
TEST_F(FleetEntry, RunsBesideTheDepartureOrderLibrary) {
  Library deporder(DEPORDERLIB_PATH, "DEPORDER");
  ASSERT_TRUE(deporder.entry()) << dlerror();
  CopyExampleTo("deporder", root_ / "dep");
  EXPECT_EQ(deporder.entry()("dep", "dep"), 0);
  Settings("json=0\nmeth=51\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(deporder.entry()("dep", "dep"), 0);
  EXPECT_TRUE(fs::exists(root_ / "dep" / "deporder.out"));
  EXPECT_TRUE(fs::exists(root_ / "data" / "problem.json"));
}

// ---- The console program ----

// Runs `fleetplan` with the arguments in the directory; its exit status.
int RunProgram(const fs::path& cwd, const std::vector<std::string>& args) {
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(FLEETPLAN_PROGRAM)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(FLEETPLAN_PROGRAM, argv.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(FleetEntry, ConsoleExitStatusIsTheCodesLowByte) {
  // From inside the data directory, as a user runs it: "probl.ini" and the debug log there.
  WriteFile(root_ / "data" / "probl.ini", "json=0\nmeth=50\n");
  EXPECT_EQ(RunProgram(root_ / "data", {}), 0);
  EXPECT_TRUE(fs::exists(root_ / "data" / "routes.json"));
  EXPECT_NE(ReadFile(root_ / "data" / "debug_fpl.out").find("Settings from=<probl.ini>\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(root_ / "data" / "debug_dll.out"));

  EXPECT_EQ(RunProgram(root_, {"nodata"}), 1);
  EXPECT_EQ(ReadFile(root_ / "errors.out"), "No directory <nodata>\n");
  WriteFile(root_ / "probl.ini", "dir=missing\n");
  EXPECT_EQ(RunProgram(root_, {}), 201);  // -55
  WriteFile(root_ / "probl.ini", "json=0\nmeth=6\n");
  EXPECT_EQ(RunProgram(root_, {"data"}), 225);  // -31
  EXPECT_EQ(ReadFile(root_ / "data" / "errors.out"), "Not given route\n");
}

// The README's run: the program inside a copy of examples/city with the example's own
// "probl.ini" plans the city and leaves its results and the debug log there.
TEST_F(FleetEntry, ConsoleRunsTheExampleCity) {
  EXPECT_EQ(RunProgram(root_ / "data", {}), 0);
  EXPECT_FALSE(fs::exists(root_ / "data" / "errors.out"));
  EXPECT_EQ(ReadFile(root_ / "data" / "solution.out").rfind("Input data from <>\nBest value=", 0), 0u);
  EXPECT_NE(ReadFile(root_ / "data" / "solution.json").find("\"Solutions\": [{"), std::string::npos);
  EXPECT_NE(ReadFile(root_ / "data" / "debug_fpl.out").find("Settings from=<probl.ini>\nmeth=0 json=0 dir=<>\n"),
            std::string::npos);
}

}  // namespace
