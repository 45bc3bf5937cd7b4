// fleetplanview as a user starts it, on a copy of examples/city in a temporary folder, with
// hooks answering the boxes: the success box and this run's report, the same plans as the
// console planner, Cancel in the progress dialog, and one table of the edge cases and of the
// faults this program mends (a stale report, an empty "errors.out", a dangling gauge).
#include <gtest/gtest.h>

#include <QLabel>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "fleetplan/run/run_fleetplan.h"
#include "fleetplanview/break_gauge_dialog.h"
#include "fleetplanview/fleet_run.h"
#include "shell/qt/qt_text.h"
#include "shell/core/line_store.h"
#include "shell/core/report_text.h"
#include "shell/dec_mdi_frame.h"
#include "shell/draw_app.h"
#include "shell/list_win.h"
#include "shell/tests/shell_test_support.h"
#include "shell/trans_client.h"

namespace fleetplanview {
namespace {

namespace fs = std::filesystem;
using shell_test::TModalRecorder;

// Settings of a short run on the example city (60 iterations), then the case's own lines.
std::string Ini(const std::string& extra) { return "json=0\nnit=60\nnit_non=60\n" + extra; }

void CopyCity(const fs::path& to) {
  fs::remove_all(to);
  fs::copy(fs::path(EXAMPLES_DIR) / "city", to, fs::copy_options::recursive);
  fs::remove(to / "probl.ini");
}

// A report with what differs between two runs of the same plans masked: the data directory
// and the times.
std::string Masked(std::string text, const std::string& dataDir) {
  for (size_t at; (at = text.find(dataDir)) != std::string::npos;) text.replace(at, dataDir.size(), "<data>");
  return std::regex_replace(text, std::regex("Time solution=[^\n]*"), "Time solution=<t>");
}

// The value after "key=" in a report, or "" when the key is missing.
std::string ReportValue(const std::string& report, const std::string& key) {
  std::smatch match;
  if (!std::regex_search(report, match, std::regex(key + "=([^\n]*)"))) return "";
  return match[1];
}

// The success box that a report's plans give: 1700 with the best value, 1702 with the count.
std::string SuccessText(const std::string& report) {
  const std::string best = ReportValue(report, "Best value");
  const std::string count = ReportValue(report, "Number of optimal points");
  if (count.empty()) return "Found solution with total value " + best;
  return "Found " + count + " solutions with total value " + best;
}

class Fleetplanview : public ::testing::Test {
 protected:
  void SetUp() override {
    oldCwd = fs::current_path();
    data = (dir.path() / "data").string();
    CopyCity(data);
    fs::current_path(dir.path());
    SetDialogObserver([this](TBreakGaugeDialog& dialog) {
      ++dialogs;
      gaugeWasDialog = ProgramGauge() == &dialog;
      QObject::connect(&dialog, &QDialog::finished, [this, &dialog] {
        foundLine = ui::ToUtf8(dialog.findChild<QLabel*>("208")->text());
      });
      if (onDialog) onDialog(dialog);
    });
  }
  void TearDown() override {
    SetDialogObserver({});
    app.reset();
    fs::current_path(oldCwd);
  }

  // "<data>" and "<tmp>" in a text become the copy's folder and the temporary folder.
  std::string Expand(std::string text) const {
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"<data>", data}, {"<tmp>", dir.str()}}) {
      for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    }
    return text;
  }
  // The program's start-up with the user's arguments (after the program name); the run
  // step's state is kept.
  bool Start(const std::vector<std::string>& userArgs) {
    std::vector<std::string> args{"fleetplanview"};
    for (const std::string& arg : userArgs) args.push_back(Expand(arg));
    shell::TProgramHooks hooks = Hooks();
    hooks.runOptimization = [this](shell::TTransClient& client, std::string& d, std::string& s, bool debug) {
      ++runs;
      state = RunStep(client, d, s, debug);
      return state;
    };
    app = std::make_unique<shell::TDrawApp>(hooks);
    return app->InitInstance(args);
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (size_t k = 0; k < modal.boxes.size(); ++k) {
      texts.push_back(modal.Text(k));
      EXPECT_EQ(modal.Caption(k), "FLEETPLAN");
      EXPECT_EQ(modal.boxes[k].owner, nullptr);
    }
    return texts;
  }
  // The file of the one result window, "" when none is open.
  std::string ShownFile() const {
    const auto windows = app->Client()->subWindowList();
    if (windows.isEmpty()) return "";
    EXPECT_EQ(windows.size(), 1);
    auto* window = dynamic_cast<shell::TListWin*>(windows.front());
    if (!window) return "<not a result window>";
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->windowTitle(), "Results of optimization");
    return window->FileName();
  }
  std::string DataText(const std::string& name) const {
    return dir.Exists("data/" + name) ? dir.Read("data/" + name) : "";
  }

  TModalRecorder modal;
  testing_support::TempDir dir{"fleetplanview"};
  std::string data;
  fs::path oldCwd;
  std::unique_ptr<shell::TDrawApp> app;
  int runs = 0;
  int state = 1;
  int dialogs = 0;
  bool gaugeWasDialog = false;
  std::function<void(TBreakGaugeDialog&)> onDialog;
  std::string foundLine;  // the progress dialog's found line when it ended
};

// meth 0: the progress dialog runs the search, the success box reports the plans of
// "solution.out", then this run's "solution.out" opens (never the stale one), with the plans
// that the console planner finds with the same settings.
TEST_F(Fleetplanview, Meth0ReportsThePlansAndShowsThisRunsReport) {
  dir.Write("data/probl.ini", Ini("meth=0\n"));
  dir.Write("data/solution.out", "stale\n");
  int steps = 0;
  onDialog = [&](TBreakGaugeDialog& dialog) {
    QObject::connect(&dialog, &QDialog::finished, [&steps, &dialog] { steps = dialog.StepsRun(); });
  };
  ASSERT_TRUE(Start({"<data>", "<data>"}));
  EXPECT_EQ(state, 0);
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(gaugeWasDialog);
  EXPECT_EQ(ProgramGauge(), nullptr);
  EXPECT_EQ(steps, 60);
  const std::string report = DataText("solution.out");
  ASSERT_NE(report, "stale\n");
  EXPECT_EQ(Boxes(), std::vector<std::string>{SuccessText(report)});
  // The progress dialog's last found line shows the best value as the box and the report do.
  const auto value = [](const std::string& text) {
    const size_t at = text.rfind("total value ");
    return at == std::string::npos ? std::string("(none)") : text.substr(at + 12);
  };
  EXPECT_EQ(value(foundLine), ReportValue(report, "Best value")) << foundLine;
  ASSERT_EQ(ShownFile(), data + "/solution.out");
  auto* window = dynamic_cast<shell::TListWin*>(app->Client()->subWindowList().front());
  shell::LineStore lines;
  int width = 0;
  ASSERT_TRUE(shell::LoadReport(data + "/solution.out", false, lines, width));
  EXPECT_EQ(window->Model().LineCount(), static_cast<int>(lines.size()) + window->Model().PageCount() - 1);

  // The console planner on another copy with the same settings.
  const fs::path console = dir.path() / "console";
  CopyCity(console);
  std::string consoleData = console.string(), settingsDir = consoleData;
  testing_support::WriteFile(console / "probl.ini", Ini("meth=0\n"));
  ASSERT_EQ(fleetplan::RunFleetplan(consoleData, settingsDir, false), 0);
  EXPECT_EQ(Masked(report, data), Masked(testing_support::ReadFile(console / "solution.out"), console.string()));
}

// Cancel once the found line shows a first plan: the box counts the plans kept so far and
// "solution.out" holds exactly those.
TEST_F(Fleetplanview, CancelAfterTheFirstPlanWritesThePlansKeptSoFar) {
  dir.Write("data/probl.ini", Ini("meth=0\nnit=100000\nnit_non=100000\n"));
  onDialog = [](TBreakGaugeDialog& dialog) {
    auto* poll = new QTimer(&dialog);
    QObject::connect(poll, &QTimer::timeout, &dialog, [&dialog] {
      if (dialog.findChild<QLabel*>("208")->text().startsWith("Found solution with total value "))
        dialog.findChild<QPushButton*>("2")->click();
    });
    poll->start(0);
  };
  ASSERT_TRUE(Start({"<data>", "<data>"}));
  EXPECT_EQ(state, 0);
  const std::string report = DataText("solution.out");
  EXPECT_EQ(Boxes(), std::vector<std::string>{SuccessText(report)});
  const std::string count = ReportValue(report, "Number of optimal points");
  std::smatch match;
  int plans = 0;
  for (auto it = report.cbegin(); std::regex_search(it, report.cend(), match, std::regex("\nSolution [0-9]*\n"));
       it = match.suffix().first)
    ++plans;
  EXPECT_EQ(plans, count.empty() ? 1 : std::stoi(count));
  EXPECT_LT(std::stoi(ReportValue(report, "Number of real iterations")), 100000);
  EXPECT_EQ(ShownFile(), data + "/solution.out");
  EXPECT_EQ(ProgramGauge(), nullptr);
}

// Cycles so long that no route can be served by as many e-buses as its demand allows.
void MakeEveryRouteInvalid(const fs::path& data) {
  std::string text = testing_support::ReadFile(data / "routes.txt");
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"\n58,60\n", "\n58000,60000\n"},
                                 {"\n64,66\n", "\n64000,66000\n"},
                                 {"\n70,68,66\n", "\n70000,68000,66000\n"}}) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  }
  testing_support::WriteFile(data / "routes.txt", text);
}

// The edge cases: the boxes in order, the report shown (never an older one), what
// "errors.out" says whenever a box points there, and the files the run wrote.
TEST_F(Fleetplanview, EdgeCasesAndMendedFaults) {
  const std::string inputError = "Error in input data. Details are in file ";
  const std::string noSolution = "No solution is found";
  struct Case {
    const char* name;
    std::string ini;
    std::vector<std::string> args;
    bool inData;  // started in the copy's folder: an empty data argument reads from there
    std::function<void(const fs::path& data)> mutate;
    int state;
    std::vector<std::string> boxes;  // "" stands for the success box of "solution.out"
    std::string shown;               // the report shown, "" none
    std::string errors;              // a text that "errors.out" of the copy holds
    std::string written;             // a file the run wrote
    std::string found = "";          // the start of the progress dialog's last found line
  };
  const std::vector<Case> cases = {
      {"meth 6 with an empty route", Ini("meth=6\n"), {"<data>", "<data>"}, false, {}, kInputError,
       {inputError + "<<data>/errors.out>."}, "", "Not given route", ""},
      {"meth 6 with an empty route and no data argument", Ini("meth=6\n"), {""}, true, {}, kInputError,
       {inputError + "<errors.out>."}, "", "Not given route", ""},
      {"meth 7 with an unknown e-bus", Ini("meth=7\nroute=R2\ne-bus=EX\n"), {"<data>", "<data>"}, false, {},
       kInputError, {inputError + "<<data>/errors.out>."}, "", "Not found bus <EX>", ""},
      {"a broken table", Ini("meth=0\n"), {"<data>", "<data>"}, false,
       [](const fs::path& d) { fs::remove(d / "buses.txt"); }, kInputError, {inputError + "<<data>/errors.out>."},
       "", "buses.txt", ""},
      {"meth 50", Ini("meth=50\n"), {"<data>", "<data>"}, false, {}, kNoPlan, {noSolution}, "", "",
       "routes.json"},
      {"meth 24 with an unknown route", Ini("meth=24\nroutes=R1,RX\n"), {"<data>", "<data>"}, false, {}, kNoPlan,
       {noSolution}, "", "Not found <RX> in set of routes", ""},
      {"dir names a missing directory", Ini("meth=0\ndir=<tmp>/nowhere\n"), {""}, true, {},
       fleetplan::kDataDirectoryUnusable, {"Directory <<tmp>/nowhere> does not exist."}, "", "", ""},
      {"prn_sol 0 with an old solution.out", Ini("meth=0\nprn_sol=0\n"), {"<data>", "<data>"}, false,
       [](const fs::path& d) { testing_support::WriteFile(d / "solution.out", "stale\n"); }, 0,
       {"Found solution with total value ", "No report is written: the setting prn_sol=0 asks for none."}, "", "", "",
       "Found solution with total value "},
      {"pareto 1", Ini("meth=0\npareto=1\n"), {"<data>", "<data>"}, false, {}, 0,
       {"Pareto optimal solutions are found"}, "<data>/pareto_1.out", "", "pareto_1.out", "Pareto set: "},
      {"no route with a valid e-bus type", Ini("meth=0\n"), {"<data>", "<data>"}, false, MakeEveryRouteInvalid,
       kNoPlan, {noSolution}, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyCity(data);
    dir.Write("data/probl.ini", Expand(c.ini));
    if (c.mutate) c.mutate(data);
    fs::current_path(c.inData ? fs::path(data) : dir.path());
    modal.boxes.clear();
    runs = 0;
    foundLine.clear();
    ASSERT_TRUE(Start(c.args));
    EXPECT_EQ(foundLine.substr(0, c.found.size()), c.found);
    if (c.found.starts_with("Pareto")) {
      // The set's size, as the report counts its plans (a single plan is not counted there).
      std::smatch count;
      const std::string report = DataText("pareto_1.out");
      const bool counted = std::regex_search(report, count, std::regex("\n([0-9]+) Number of Pareto points\n"));
      EXPECT_EQ(foundLine, "Pareto set: " + (counted ? count[1].str() : std::string("1")) + " solutions");
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(state, c.state);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), c.boxes.size());
    for (size_t k = 0; k < boxes.size(); ++k) {
      // The value of a success box comes from the run; its text up to the value is fixed.
      const std::string expected = Expand(c.boxes[k]);
      EXPECT_EQ(boxes[k].substr(0, expected.size()), expected);
      if (!expected.ends_with("value ")) {
        EXPECT_EQ(boxes[k], expected);
      }
    }
    EXPECT_EQ(ShownFile(), Expand(c.shown));
    // After the last box (or with the report) the frame, started minimised, is in front.
    EXPECT_TRUE(app->Frame()->isVisible());
    EXPECT_FALSE(app->Frame()->isMinimized());
    if (!c.errors.empty()) {
      EXPECT_NE(DataText("errors.out").find(c.errors), std::string::npos) << DataText("errors.out");
    }
    if (!c.written.empty()) {
      EXPECT_TRUE(dir.Exists("data/" + c.written)) << c.written;
    }
    EXPECT_EQ(ProgramGauge(), nullptr);
    app.reset();
    fs::current_path(dir.path());
  }
}

// Methods that another build step completes (meth 9 runs single optimisations without result
// files, meth 10 writes "solold.out"): whatever they find, an older "solution.out" is never
// shown; a report that the run wrote is.
TEST_F(Fleetplanview, MethodsWithoutSolutionOutNeverShowAnOldOne) {
  struct Case {
    const char* name;
    std::string ini;
    std::string report;  // the report the run would open
  };
  const Case cases[] = {{"meth 9", Ini("meth=9\n"), "solution.out"}, {"meth 10", Ini("meth=10\n"), "solold.out"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyCity(data);
    dir.Write("data/probl.ini", c.ini);
    dir.Write("data/solution.out", "stale\n");
    modal.boxes.clear();
    ASSERT_TRUE(Start({"<data>", "<data>"}));
    const std::vector<std::string> boxes = Boxes();
    const bool wrote = c.report != "solution.out" && dir.Exists("data/" + c.report);
    if (wrote) {
      EXPECT_EQ(state, 0);
      EXPECT_EQ(ShownFile(), data + "/" + c.report);
    } else if (state == 0) {
      ASSERT_EQ(boxes.size(), 2u);
      EXPECT_EQ(boxes[1], "Ошибка при открытии файла <" + data + "/" + c.report + ">.");
      EXPECT_EQ(ShownFile(), "");
    } else {
      EXPECT_EQ(state, kNoPlan);
      EXPECT_EQ(boxes, std::vector<std::string>{"No solution is found"});
      EXPECT_EQ(ShownFile(), "");
    }
    EXPECT_EQ(dir.Read("data/solution.out"), "stale\n");
    app.reset();
  }
}

// The debug log goes into the current directory, on by default; "0" after the settings
// directory switches it off.
TEST_F(Fleetplanview, DebugLogOnByDefaultAndOffWithZero) {
  dir.Write("data/probl.ini", Ini("meth=50\n"));
  ASSERT_TRUE(Start({"<data>", "<data>"}));
  EXPECT_EQ(app->debug, 1);
  EXPECT_TRUE(dir.Exists("debug_fpl.out"));
  EXPECT_FALSE(dir.Exists("data/debug_fpl.out"));
  fs::remove(dir.path() / "debug_fpl.out");
  ASSERT_TRUE(Start({"<data>", "<data>", "0"}));
  EXPECT_EQ(app->debug, 0);
  EXPECT_FALSE(dir.Exists("debug_fpl.out"));
}

// The settings directory vanishes after the start-up check: "errors.out" of the current
// directory lists it, no problem is built, and the box is 1750.
TEST_F(Fleetplanview, SettingsDirectoryGoneBeforeTheRun) {
  fs::create_directories(dir.path() / "ini");
  dir.Write("ini/probl.ini", Ini("meth=0\n"));
  shell::TProgramHooks hooks = Hooks();
  hooks.runOptimization = [&](shell::TTransClient& client, std::string& d, std::string& s, bool debug) {
    fs::remove_all(s);
    state = RunStep(client, d, s, debug);
    return state;
  };
  app = std::make_unique<shell::TDrawApp>(hooks);
  ASSERT_TRUE(app->InitInstance({"fleetplanview", data, (dir.path() / "ini").string()}));
  EXPECT_EQ(state, fleetplan::kNoSettingsDirectory);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"No solution is found"});
  EXPECT_EQ(dir.Read("errors.out"), "No directory <" + (dir.path() / "ini").string() + ">\n");
  EXPECT_EQ(dialogs, 0);
  EXPECT_FALSE(dir.Exists("data/solution.out"));
}

// A folder that exists but cannot be written is named so, at start-up and as the setting dir.
TEST_F(Fleetplanview, AFolderThatCannotBeWrittenIsNamedSo) {
  const std::string locked = shell_test::NotWritableDirectory(dir);
  if (locked.empty()) GTEST_SKIP() << "no folder here that this process cannot write";
  EXPECT_FALSE(Start({locked, "<data>"}));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Directory <" + locked + "> cannot be written."});
  modal.boxes.clear();
  dir.Write("data/probl.ini", Ini("meth=0\ndir=" + locked + "\n"));
  fs::current_path(data);
  ASSERT_TRUE(Start({""}));
  EXPECT_EQ(state, fleetplan::kDataDirectoryUnusable);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Directory <" + locked + "> cannot be written."});
  // "errors.out" of the current directory says the same.
  EXPECT_EQ(dir.Read("data/errors.out"), "Directory <" + locked + "> cannot be written.\n");
}

// The success box, the result window and a failure box as the user sees them.
TEST_F(Fleetplanview, Pictures) {
  int shot = 0;
  ui::SetMessageBoxHook([&shot](const ui::TMessageRequest& request) {
    QMessageBox box(QMessageBox::Information, request.caption, request.text, QMessageBox::Ok);
    box.show();  // a message box takes its size when shown
    QApplication::processEvents();
    const std::string name = shot++ == 0 ? "fleetplanview-box-success.png" : "fleetplanview-box-error.png";
    EXPECT_TRUE(box.grab().save(ui::ToQString(shell_test::ScreenshotPath(name))));
    return static_cast<int>(ui::kIdOk);
  });
  dir.Write("data/probl.ini", Ini("meth=0\n"));
  ASSERT_TRUE(Start({"<data>", "<data>"}));
  ASSERT_EQ(ShownFile(), data + "/solution.out");
  app->Frame()->showNormal();
  app->Frame()->resize(900, 700);
  QApplication::processEvents();
  EXPECT_TRUE(app->Frame()->grab().save(ui::ToQString(shell_test::ScreenshotPath("fleetplanview-result.png"))));
  app.reset();
  dir.Write("data/probl.ini", Ini("meth=6\n"));
  ASSERT_TRUE(Start({"<data>", "<data>"}));
  EXPECT_EQ(state, kInputError);
}

}  // namespace
}  // namespace fleetplanview
