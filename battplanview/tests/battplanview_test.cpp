// battplanview as a user starts it: the command line, the real battery driver on a copy of
// the example, the report of this run or the box of its code, the debug log, and the run
// step's answer to the codes that the example cannot produce.
#include <dlfcn.h>

#include <QApplication>
#include <QDialog>
#include <QStatusBar>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <memory>

#include "battplanview/battplan_run.h"
#include "shell/core/line_store.h"
#include "shell/core/report_text.h"
#include "shell/core/string_table.h"
#include "shell/dec_mdi_frame.h"
#include "shell/draw_app.h"
#include "shell/list_win.h"
#include "shell/message_helpers.h"
#include "shell/tests/shell_test_support.h"
#include "shell/trans_client.h"

namespace battplanview {
namespace {

namespace fs = std::filesystem;
using shell_test::TModalRecorder;

const std::string kInputError = "Error in input data. Details are in file ";

// The example's "solution.out" as BATTPLAN of libbattplanlib.so writes it into `dataDir`
// (run from `workDir`, where the solver's files go).
std::string LibrarySolution(const std::string& dataDir, const fs::path& workDir) {
  void* handle = dlopen(BATTPLANLIB_PATH, RTLD_NOW | RTLD_LOCAL);
  EXPECT_TRUE(handle) << dlerror();
  if (!handle) return {};
  auto entry = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(handle, "BATTPLAN"));
  const fs::path oldCwd = fs::current_path();
  fs::current_path(workDir);
  EXPECT_EQ(entry(dataDir.c_str(), dataDir.c_str()), 0);
  fs::current_path(oldCwd);
  dlclose(handle);
  return testing_support::ReadFile(fs::path(dataDir) / "solution.out");
}

// The file that a box's text names between '<' and '>' (relative to the current directory).
std::string NamedFile(const std::string& text) {
  const size_t open = text.rfind('<'), close = text.rfind('>');
  return open == std::string::npos || close < open ? std::string() : text.substr(open + 1, close - open - 1);
}

// battplanview with the real driver on a fresh copy of examples/battery in "data" of a
// temporary folder, started from that folder (where the debug log and the solver's files
// go); the current directory is restored afterwards.
class Battplanview : public ::testing::Test {
 protected:
  void SetUp() override {
    oldCwd = fs::current_path();
    CopyExample("data");
    fs::current_path(dir.path());
  }
  void TearDown() override {
    app.reset();
    fs::current_path(oldCwd);
  }
  void CopyExample(const std::string& name) {
    const fs::path copy = dir.path() / name;
    fs::remove_all(copy);
    fs::copy(fs::path(EXAMPLES_DIR) / "battery", copy, fs::copy_options::recursive);
    if (name == "data") data = copy.string();
  }
  // "<data>" and "<tmp>" in a text become the copy's folder and the temporary folder.
  std::string Expand(std::string text) const {
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"<data>", data}, {"<tmp>", dir.str()}}) {
      for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    }
    return text;
  }
  // The program's start-up with the user's arguments (after the program name); the run
  // step's code is kept in `code` (unset: no run).
  bool Start(const std::vector<std::string>& userArgs) {
    std::vector<std::string> args{"battplanview"};
    for (const std::string& arg : userArgs) args.push_back(Expand(arg));
    shell::TProgramHooks hooks = Hooks();
    hooks.runOptimization = [this, real = hooks.runOptimization](shell::TTransClient& client, std::string& d,
                                                                 std::string& s, bool debug) {
      ++runs;
      code = real(client, d, s, debug);
      return code;
    };
    app.reset();
    app = std::make_unique<shell::TDrawApp>(hooks);
    return app->InitInstance(args);
  }
  int Windows() const { return static_cast<int>(app->Client()->subWindowList().size()); }

  TModalRecorder modal;
  testing_support::TempDir dir{"battplanview"};
  std::string data;
  fs::path oldCwd;
  int runs = 0;
  int code = 1234;
  std::unique_ptr<shell::TDrawApp> app;
};

// Code 0: the "solution.out" of this run opens maximised, never an older one, and it is the
// report that BATTPLAN writes for the same data. The debug log is on by default and goes to
// the current directory.
TEST_F(Battplanview, ShowsThisRunsSolution) {
  dir.Write("data/solution.out", "stale\n");
  ASSERT_TRUE(Start({"<data>", "<data>"}));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(modal.boxes.empty());
  ASSERT_EQ(Windows(), 1);
  auto* window = dynamic_cast<shell::TListWin*>(app->Client()->subWindowList().front());
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isMaximized());
  EXPECT_FALSE(app->Frame()->isMinimized());  // restored, the report in front
  EXPECT_EQ(window->windowTitle(), "Results of optimization");
  EXPECT_EQ(window->FileName(), data + "/solution.out");
  const std::string report = dir.Read("data/solution.out");
  EXPECT_NE(report.find("Number of stations="), std::string::npos);
  shell::LineStore lines;
  int width = 0;
  ASSERT_TRUE(shell::LoadReport(window->FileName(), false, lines, width));
  shell::LineStore shown;
  for (const auto& line : window->Model().Lines()) {
    if (!window->Model().Breaks().IsSeparator(line)) shown.push_back(line);
  }
  EXPECT_EQ(shown, lines);
  EXPECT_TRUE(dir.Exists("debug_bpl.out"));
  EXPECT_FALSE(dir.Exists("data/debug_bpl.out"));
  QApplication::processEvents();
  EXPECT_TRUE(app->Frame()->grab().save(QString::fromStdString(shell_test::ScreenshotPath("battplanview-frame.png"))));

  CopyExample("library");
  fs::create_directories(dir.path() / "library-run");
  EXPECT_EQ(LibrarySolution((dir.path() / "library").string(), dir.path() / "library-run"), report);
}

// Every code of the real driver that a user can meet: one box under "BATTPLAN", no result
// window, and a box that points to "errors.out" finds this run's message there.
TEST_F(Battplanview, CodesAndTheirBoxes) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string settings;        // "battplan.ini" of the copy
    std::vector<std::string> removed;  // files of the copy removed first
    bool inData;                 // started in the copy (an empty data argument reads from there)
    int code;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"no battery fits every e-bus at any station", {"<data>", "<data>"}, "typ_pr=5\nbatteries=B400\n", {}, false,
       -50, "Input data are incompatible. No feasible variants of batteries for e-buses."},
      {"variants formed, none solved", {"<data>", "<data>"}, "typ_pr=1\njson=0\nwrt=1024\n", {}, false, -51,
       "No solution is found"},
      {"a battery list that cannot be selected", {"<data>", "<data>"}, "typ_pr=5\nbatteries=B300,B9\n", {}, false,
       ~1, kInputError + "<<data>/errors.out>."},
      {"-100: a row the separator cannot split", {"<data>", "<data>"}, "typ_pr=1\njson=0\nrazd=;\n", {}, false,
       -100, kInputError + "<<data>/errors.out>."},
      {"-100: a missing table", {"<data>", "<data>"}, "typ_pr=1\njson=0\n", {"trips.txt"}, false, -100,
       kInputError + "<<data>/errors.out>."},
      {"-100: JSON tables that are not there", {"<data>/", "<data>"}, "typ_pr=1\njson=1\n", {}, false, -100,
       kInputError + "<<data>/errors.out>."},
      {"-100 with an empty data argument", {""}, "typ_pr=1\njson=0\n", {"fleet.txt"}, true, -100,
       kInputError + "<errors.out>."},
      {"an empty data argument and dir naming a missing folder", {"", "<data>"}, "typ_pr=1\ndir=<tmp>/nowhere\n",
       {}, false, -55, "Directory <<tmp>/nowhere> does not exist."},
      {"typ_pr 0 beside an old solution.out", {"<data>", "<data>"}, "typ_pr=0\njson=0\n", {}, false, 0,
       "No solution is found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyExample("data");
    dir.Write("data/battplan.ini", Expand(c.settings));
    dir.Write("data/errors.out", "stale\n");
    dir.Write("data/solution.out", "stale\n");
    for (const std::string& name : c.removed) fs::remove(dir.path() / "data" / name);
    fs::current_path(c.inData ? fs::path(data) : dir.path());
    modal.boxes.clear();
    ASSERT_TRUE(Start(c.args));
    EXPECT_EQ(code, c.code);
    ASSERT_EQ(modal.boxes.size(), 1u);
    EXPECT_EQ(modal.Text(0), Expand(c.text));
    EXPECT_EQ(modal.Caption(0), "BATTPLAN");
    EXPECT_EQ(modal.boxes[0].owner, nullptr);
    EXPECT_EQ(Windows(), 0);
    EXPECT_EQ(app->Frame()->windowTitle(), "Optimal charging process");
    // After the box the frame, started minimised, is in front: the program stays open.
    EXPECT_TRUE(app->Frame()->isVisible());
    EXPECT_FALSE(app->Frame()->isMinimized());
    EXPECT_EQ(dir.Read("data/solution.out"), "stale\n");
    if (modal.Text(0).find("errors.out") != std::string::npos) {
      const std::string errors = testing_support::ReadFile(NamedFile(modal.Text(0)));
      EXPECT_NE(errors, "");
      EXPECT_NE(errors, "stale\n");
    }
    fs::current_path(dir.path());
  }
}

// The codes besides -100 that leave their message in "errors.out" show the box that points to
// it: a count of "battplan.ini" out of its range (-56), and a JSON table that could not be
// written whole (-60). Before, both said "No solution is found".
TEST_F(Battplanview, ARefusedSettingAndAnUnwrittenFilePointToErrorsOut) {
  struct Case {
    const char* name;
    std::string settings;
    const char* blocked;  // a folder made in the place of this file of the copy, or null
    int code;
    const char* message;  // a part of "errors.out"
  };
  const std::vector<Case> cases = {
      {"npt=0", "typ_pr=1\njson=0\nnpt=0\n", nullptr, -56, "npt=0"},
      {"a JSON table that cannot be written", "typ_pr=3\n", "fpower.json.new", -60, "fpower.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyExample("data");
    dir.Write("data/battplan.ini", c.settings);
    if (c.blocked) fs::create_directory(dir.path() / "data" / c.blocked);
    modal.boxes.clear();
    ASSERT_TRUE(Start({"<data>", "<data>"}));
    EXPECT_EQ(code, c.code);
    ASSERT_EQ(modal.boxes.size(), 1u);
    EXPECT_EQ(modal.Text(0), kInputError + "<" + data + "/errors.out>.");
    EXPECT_EQ(modal.Caption(0), "BATTPLAN");
    EXPECT_EQ(Windows(), 0);
    EXPECT_NE(dir.Read("data/errors.out").find(c.message), std::string::npos) << dir.Read("data/errors.out");
  }
}

// An unknown name of `batteries` gives the complement of its position, which at these
// positions is the number of another code (-50 no variants, -51 none solved, -55 an unusable
// data directory, -56 a refused setting, -60 a file not written): whatever the number, the box
// points to "errors.out", where the selection names the unknown name. Before, the number
// chose the box ("Directory <...> does not exist." at position 55).
TEST_F(Battplanview, AnUnknownBatteryPointsToErrorsOutWhateverItsCode) {
  for (const char* typ_pr : {"5", "8"}) {
    for (const int position : {3, 50, 51, 55, 56, 60}) {
      SCOPED_TRACE(std::string("typ_pr=") + typ_pr + " position " + std::to_string(position));
      std::string list;
      for (int i = 1; i < position; ++i) list += "B300,";
      list += "BX";
      dir.Write("data/battplan.ini", std::string("typ_pr=") + typ_pr + "\nbatteries=" + list + "\n");
      dir.Write("data/errors.out", "stale\n");
      modal.boxes.clear();
      ASSERT_TRUE(Start({"<data>", "<data>"}));
      EXPECT_EQ(code, -position);
      ASSERT_EQ(modal.boxes.size(), 1u);
      EXPECT_EQ(modal.Text(0), kInputError + "<" + data + "/errors.out>.");
      EXPECT_EQ(modal.Caption(0), "BATTPLAN");
      EXPECT_EQ(Windows(), 0);
      EXPECT_NE(dir.Read("data/errors.out").find("Not found <BX> in set of batteries"), std::string::npos)
          << dir.Read("data/errors.out");
    }
  }
}

// A folder that exists but cannot be written is named so, at start-up and as the setting dir.
TEST_F(Battplanview, AFolderThatCannotBeWrittenIsNamedSo) {
  const std::string locked = shell_test::NotWritableDirectory(dir);
  if (locked.empty()) GTEST_SKIP() << "no folder here that this process cannot write";
  EXPECT_FALSE(Start({"<data>", locked}));
  ASSERT_EQ(modal.boxes.size(), 1u);
  EXPECT_EQ(modal.Text(0), "Directory <" + locked + "> cannot be written.");
  modal.boxes.clear();
  dir.Write("data/battplan.ini", "typ_pr=1\njson=0\ndir=" + locked + "\n");
  ASSERT_TRUE(Start({"", "<data>"}));
  EXPECT_EQ(code, -55);
  ASSERT_EQ(modal.boxes.size(), 1u);
  EXPECT_EQ(modal.Text(0), "Directory <" + locked + "> cannot be written.");
  // "errors.out" of the current directory says the same.
  EXPECT_EQ(dir.Read("errors.out"), "Directory <" + locked + "> cannot be written.\n");
}

// A stand-in driver that runs until the test lets it end, on a thread other than the
// window's; it keeps the thread it ran on.
struct TLongRun {
  std::atomic<bool> release{false};
  std::thread::id thread;
  Driver Until(int code) {
    return [this, code](std::string&, std::string&, bool, battplan::RunOutcome&) {
      thread = std::this_thread::get_id();
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return code;
    };
  }
};

// During a long run the window paints and answers: the frame's title and status line say that
// the plan is being computed; a close is kept for the end of the run and the user is told so;
// when the run ends the program ends, without a box.
TEST_F(Battplanview, ALongRunKeepsTheWindowAnsweringAndTakesACloseAtItsEnd) {
  TLongRun run;
  shell::TProgramHooks hooks = Hooks();
  hooks.runOptimization = [&](shell::TTransClient& client, std::string& d, std::string& s, bool debug) {
    code = RunStep(client, d, s, debug, run.Until(-51));
    return code;
  };
  app = std::make_unique<shell::TDrawApp>(hooks);
  std::vector<std::string> seen;  // the frame's title at each step, as the user sees it
  bool stillOpen = false;
  QTimer::singleShot(0, [&] {
    shell::TDecMDIFrame* frame = app->Frame();
    seen.push_back(frame->windowTitle().toStdString());
    frame->showNormal();
    QApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(QString::fromStdString(shell_test::ScreenshotPath("battplanview-busy.png"))));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "The plan is being computed...");
    frame->close();
    QApplication::processEvents();
    stillOpen = frame->isVisible();
    seen.push_back(frame->windowTitle().toStdString());
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "The plan is being computed; the program closes when it is done.");
    run.release = true;
  });
  EXPECT_EQ(app->Run({"battplanview", data, data}), 0);  // no event loop left to wait in
  EXPECT_EQ(code, -51);
  EXPECT_NE(run.thread, std::this_thread::get_id());
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "Optimal charging process - The plan is being computed...",
                      "Optimal charging process - The plan is being computed; the program closes when it is done."}));
  EXPECT_FALSE(app->Frame()->isVisible());
  EXPECT_TRUE(modal.boxes.empty());
}

// Without a close the run ends as before: the title is the frame's own again and the box of
// the code is shown; a failure that escapes the driver on its thread ends as -900.
TEST_F(Battplanview, ALongRunThatEndsShowsItsBox) {
  TLongRun run;
  run.release = true;
  shell::TProgramHooks hooks = Hooks();
  hooks.runOptimization = [&](shell::TTransClient& client, std::string& d, std::string& s, bool debug) {
    code = RunStep(client, d, s, debug, run.Until(-51));
    return code;
  };
  app = std::make_unique<shell::TDrawApp>(hooks);
  ASSERT_TRUE(app->InitInstance({"battplanview", data, data}));
  EXPECT_EQ(app->Frame()->windowTitle(), "Optimal charging process");
  EXPECT_FALSE(app->Frame()->statusBar()->isVisible());
  ASSERT_EQ(modal.boxes.size(), 1u);
  EXPECT_EQ(modal.Text(0), "No solution is found");

  modal.boxes.clear();
  std::string dataDir = data, settingsDir = data;
  EXPECT_EQ(RunStep(*app->Client(), dataDir, settingsDir, false,
                    [](std::string&, std::string&, bool, battplan::RunOutcome&) -> int {
                      throw std::runtime_error("worn out");
                    }),
            -900);
  EXPECT_EQ(dir.Read("data/errors.out"), "Internal error: worn out\n");
  ASSERT_EQ(modal.boxes.size(), 1u);
}

// A "solution.out" that cannot be created fails the run (-60): no report is shown, and the box
// points to "errors.out", which names the file. Before, the run was done and said "No solution
// is found".
TEST_F(Battplanview, ASolutionThatCouldNotBeWrittenIsNotShown) {
  dir.Write("data/battplan.ini", "typ_pr=1\njson=0\n");
  fs::create_directory(dir.path() / "data" / "solution.out");
  ASSERT_TRUE(Start({"<data>", "<data>"}));
  EXPECT_EQ(code, -60);
  ASSERT_EQ(modal.boxes.size(), 1u);
  EXPECT_EQ(modal.Text(0), kInputError + "<" + data + "/errors.out>.");
  EXPECT_EQ(Windows(), 0);
  EXPECT_NE(dir.Read("data/errors.out").find("Cannot create file <" + data + "/solution.out>"), std::string::npos)
      << dir.Read("data/errors.out");
}

// A directory argument that cannot be used stops the start-up with its box; no run.
TEST_F(Battplanview, ABadDirectoryArgumentEndsTheProgram) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"<tmp>/missing", "<data>"}, {"<data>", "<tmp>/missing"}}) {
    modal.boxes.clear();
    EXPECT_FALSE(Start(args));
    ASSERT_EQ(modal.boxes.size(), 1u);
    EXPECT_EQ(modal.Text(0), Expand("Directory <<tmp>/missing> does not exist."));
    EXPECT_EQ(modal.Caption(0), "BATTPLAN");
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(app->Frame()->isVisible());
  }
}

// The debug flag: on without a fourth argument and with one that is no number, off with "0";
// the log goes to the current directory, never the data directory.
TEST_F(Battplanview, DebugLogUnlessTheArgumentIsZero) {
  struct Case {
    std::vector<std::string> args;
    bool log;
  };
  dir.Write("data/battplan.ini", "typ_pr=0\njson=0\n");
  for (const Case& c : std::vector<Case>{{{"<data>", "<data>"}, true},
                                         {{"<data>", "<data>", "0"}, false},
                                         {{"<data>", "<data>", "x"}, true},
                                         {{"<data>", "<data>", "1"}, true}}) {
    SCOPED_TRACE(c.args.size() > 2 ? c.args[2] : "none");
    fs::remove(dir.path() / "debug_bpl.out");
    ASSERT_TRUE(Start(c.args));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dir.Exists("debug_bpl.out"), c.log);
    if (c.log) {
      EXPECT_NE(dir.Read("debug_bpl.out").find("battplan ret=0"), std::string::npos);
    }
    EXPECT_FALSE(dir.Exists("data/debug_bpl.out"));
  }
}

// The run step's answer to codes the example cannot give, through a stand-in driver.
TEST(BattplanviewRunStep, CodesOfAStandInDriver) {
  TModalRecorder modal;
  testing_support::TempDir dir("battplanview_run_step");
  struct Case {
    const char* name;
    int code;
    std::string dataDir;
    bool writesReport;
    std::string text;  // empty: the result window opens
    bool selectionFailed = false;
  };
  const std::vector<Case> cases = {
      {"data directory missing", 1, dir.str(), false, "No solution is found"},
      {"settings directory gone before the run", 2, dir.str(), false, "No solution is found"},
      {"both", 3, dir.str(), false, "No solution is found"},
      {"a result that could not be written", -60, dir.str(), false, kInputError + "<" + dir.str() + "/errors.out>."},
      {"a setting out of its range, no data directory", -56, "", false, kInputError + "<errors.out>."},
      {"done without a report", 0, dir.str(), false, "No solution is found"},
      {"a report of this run", 0, dir.str(), true, ""},
      {"a failed run that named a report", -51, dir.str(), true, "No solution is found"},
      {"input error, the driver's trailing '/'", -100, dir.str() + "/", false,
       kInputError + "<" + dir.str() + "/errors.out>."},
      {"a failed selection with the code of an unusable data directory", -55, dir.str(), false,
       kInputError + "<" + dir.str() + "/errors.out>.", true},
      {"a failed selection with the code of no variants, no data directory", -50, "", false,
       kInputError + "<errors.out>.", true},
      {"a failed selection with the code of a write failure", -60, dir.str(), false,
       kInputError + "<" + dir.str() + "/errors.out>.", true},
      {"a failed selection at another position", -3, dir.str(), false,
       kInputError + "<" + dir.str() + "/errors.out>.", true},
  };
  dir.Write("solution.out", "report\n");
  shell::TTransClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modal.boxes.clear();
    std::string dataDir = c.dataDir, settingsDir;
    const int code = RunStep(client, dataDir, settingsDir, true,
                             [&](std::string&, std::string&, bool, battplan::RunOutcome& outcome) {
                               if (c.writesReport) outcome.writtenReport = dir.File("solution.out");
                               outcome.selectionFailed = c.selectionFailed;
                               return c.code;
                             });
    EXPECT_EQ(code, c.code);
    if (c.text.empty()) {
      EXPECT_TRUE(modal.boxes.empty());
      EXPECT_EQ(client.subWindowList().size(), 1);
    } else {
      ASSERT_EQ(modal.boxes.size(), 1u);
      EXPECT_EQ(modal.Text(0), c.text);
      EXPECT_EQ(modal.Caption(0), "BATTPLAN");
    }
    client.closeAllSubWindows();
  }
  // A failure that escapes the driver, even after a failed selection: its text in
  // "errors.out", the box of any other code.
  modal.boxes.clear();
  std::string dataDir = dir.str(), settingsDir;
  EXPECT_EQ(RunStep(client, dataDir, settingsDir, false,
                    [](std::string&, std::string&, bool, battplan::RunOutcome& outcome) -> int {
                      outcome.selectionFailed = true;
                      throw std::bad_alloc();
                    }),
            -900);
  ASSERT_EQ(modal.boxes.size(), 1u);
  EXPECT_EQ(modal.Text(0), "No solution is found");
  EXPECT_EQ(dir.Read("errors.out"), "Internal error: std::bad_alloc\n");
}

// Every id that battplanview looks up, with its table in front of the shell's.
TEST(BattplanviewStrings, EveryIdThatTheProgramUsesIsThere) {
  for (int id : {1600, 1601, 1650, 1655, 1656, 1657, 1658, 1659, 1660, 3950, 3952, 2015, 20014}) {
    EXPECT_TRUE(shell::HasString(id)) << id;
    EXPECT_TRUE(shell::IsValidUtf8(shell::LoadString(id))) << id;
  }
  EXPECT_STREQ(shell::LoadString(1650), "BATTPLAN");
  EXPECT_EQ(shell::FormatId(1656, "/data", '/', "errors.out"),
            "Error in input data. Details are in file </data/errors.out>.");
}

// The result window and a failure box as the user sees them, photographed into the
// screenshots folder: Qt's own message box, answered after the picture.
TEST_F(Battplanview, PictureOfAFailureBox) {
  dir.Write("data/battplan.ini", "typ_pr=5\nbatteries=B400\n");
  ui::ResetModalHooks();
  shell_test::PhotographNextModal("battplanview-box-1657.png", [](QDialog& box) { box.accept(); });
  ASSERT_TRUE(Start({"<data>", "<data>", "0"}));
  EXPECT_EQ(code, -50);
  EXPECT_TRUE(fs::exists(shell_test::ScreenshotPath("battplanview-box-1657.png")));
}

}  // namespace
}  // namespace battplanview
