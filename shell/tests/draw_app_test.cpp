// Start-up and the run step of deporderview: the command line, the directory checks, every
// result code's message, the report this run wrote, and the real driver on the example.
#include <QAction>
#include <QDialog>
#include <QTimer>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <filesystem>

#include "shell/core/line_store.h"
#include "shell/core/report_text.h"
#include "shell/dec_mdi_frame.h"
#include "shell/deporderview/deporder_run.h"
#include "shell/draw_app.h"
#include "shell/list_win.h"
#include "shell/message_helpers.h"
#include "shell/shell_state.h"
#include "shell/tests/shell_test_support.h"
#include "shell/trans_client.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
using shell_test::TModalRecorder;

class DrawApp : public ::testing::Test {
 protected:
  TModalRecorder modal;
  testing_support::TempDir dir{"draw_app"};
};

TEST_F(DrawApp, CommandLineDirectoriesAndDebugValue) {
  struct Case {
    std::vector<std::string> args;
    std::string data, settings;
    bool debug;
  };
  const std::vector<Case> cases = {
      {{"deporderview"}, "", "", false},
      {{"deporderview", dir.str(), dir.str()}, dir.str(), dir.str(), false},
      {{"deporderview", dir.str(), dir.str(), "1"}, dir.str(), dir.str(), true},
      {{"deporderview", dir.str(), dir.str(), "x"}, dir.str(), dir.str(), false},
  };
  for (const Case& c : cases) {
    std::string data = "?", settings = "?";
    bool debug = false;
    int runs = 0;
    bool minimisedDuringRun = false;
    TProgramHooks hooks = deporderview::Hooks();
    hooks.runOptimization = [&](TTransClient& client, std::string& d, std::string& s, bool flag) {
      minimisedDuringRun = client.Frame()->isMinimized();
      data = d;
      settings = s;
      debug = flag;
      ++runs;
      return 0;
    };
    TDrawApp app(hooks);
    ASSERT_TRUE(app.InitInstance(c.args));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(data, c.data);
    EXPECT_EQ(settings, c.settings);
    EXPECT_EQ(debug, c.debug);
    // The frame: minimised during the run and in front after it, titled, at the screen's
    // size, without a maximise button.
    EXPECT_TRUE(minimisedDuringRun);
    EXPECT_TRUE(app.Frame()->isVisible());
    EXPECT_FALSE(app.Frame()->isMinimized());
    EXPECT_EQ(app.Frame()->windowTitle(), "Balanced schedule");
    EXPECT_FALSE(app.Frame()->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(app.Frame()->ControlBar()->isMovable());
  }
  EXPECT_TRUE(modal.boxes.empty());
}

// The frame's decorations are left inside the available area: the title bar and borders of a
// window manager, and its panels outside the available area, never push the frame's lower
// edge (the scroll bars) off the screen.
TEST(DecMdiFrame, FitsTheAvailableAreaWithItsDecorations) {
  struct Case {
    QRect available;
    QMargins decorations;
    QRect inner;
  };
  const Case cases[] = {
      {{0, 0, 1280, 1024}, {}, {0, 0, 1280, 1024}},
      {{0, 0, 1280, 1024}, {1, 22, 1, 4}, {1, 22, 1278, 998}},
      {{0, 30, 1280, 994}, {4, 24, 4, 4}, {4, 54, 1272, 966}},  // a panel at the top
  };
  for (const Case& c : cases) {
    const QRect inner = FittedInnerGeometry(c.available, c.decorations);
    EXPECT_EQ(inner, c.inner);
    EXPECT_EQ(inner.marginsAdded(c.decorations), c.available);
  }
}

// While a run computes, the status line keeps saying so: the File menu, opened from the menu
// bar as a click opens it, and its items, whose status tips are empty, leave the notice alone.
TEST(DecMdiFrame, TheBusyNoticeOutlivesTheMenusStatusTips) {
  auto* client = new TTransClient;  // owned by the frame
  TDecMDIFrame frame("Optimal charging process", client);
  frame.showNormal();
  frame.BeginBusy("The plan is being computed...", "closing");
  auto* file = frame.menuBar()->findChild<QMenu*>("100");
  ASSERT_TRUE(file);
  frame.menuBar()->setActiveAction(file->menuAction());
  QApplication::processEvents();
  ASSERT_TRUE(file->isVisible());
  for (QAction* action : file->actions()) {
    if (!action->isSeparator()) file->setActiveAction(action);
  }
  file->hide();
  QApplication::processEvents();
  EXPECT_EQ(ui::ToUtf8(frame.statusBar()->currentMessage()), "The plan is being computed...");
  EXPECT_TRUE(frame.statusBar()->isVisible());
  // After the run the status line is gone, and the tips reach it as before.
  frame.EndBusy();
  EXPECT_FALSE(frame.statusBar()->isVisible());
}

// The run step's answer to each code of the driver.
TEST_F(DrawApp, EveryResultCodeHasItsMessage) {
  struct Case {
    const char* name;
    int code;
    std::string dataDir;
    std::string text;
  };
  const std::string data = dir.str() + "/";
  const std::vector<Case> cases = {
      {"input error", -100, data, "Error in input data. Details are in file <" + dir.str() + "/errors.out>."},
      {"input error, no directory", -100, "", "Error in input data. Details are in file <errors.out>."},
      // Before, a result file that was not written said "No solution is found".
      {"result file not written", -60, data, "Error in input data. Details are in file <" + dir.str() + "/errors.out>."},
      {"unusable directory", -55, "/nowhere/", "Directory </nowhere/> does not exist."},
      {"missing directories", 3, data, "No solution is found"},
      {"settings directory", 2, data, "No solution is found"},
      {"done without a report", 0, data, "No solution is found"},
  };
  TTransClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modal.boxes.clear();
    std::string dataDir = c.dataDir, settingsDir;
    EXPECT_EQ(deporderview::RunStep(client, dataDir, settingsDir, false,
                                    [&](std::string&, std::string&, bool, std::string*) { return c.code; }),
              c.code);
    ASSERT_EQ(modal.boxes.size(), 1u);
    EXPECT_EQ(modal.Text(0), c.text);
    EXPECT_EQ(modal.Caption(0), "DEPORDERPLAN");
    EXPECT_EQ(modal.boxes[0].owner, nullptr);
    EXPECT_TRUE(client.subWindowList().isEmpty());
  }
}

TEST_F(DrawApp, AnUnreadableReportIsNamedAndTheProgramStaysOpen) {
  TProgramHooks hooks = deporderview::Hooks();
  const std::string report = dir.File("deporder.out");
  hooks.runOptimization = [&](TTransClient& client, std::string& d, std::string& s, bool debug) {
    return deporderview::RunStep(client, d, s, debug, [&](std::string&, std::string&, bool, std::string* written) {
      *written = report;  // named, but gone before it could be read
      return 0;
    });
  };
  TDrawApp app(hooks);
  ASSERT_TRUE(app.InitInstance({"deporderview", dir.str()}));
  ASSERT_EQ(modal.boxes.size(), 1u);
  EXPECT_EQ(modal.Text(0), "Ошибка при открытии файла <" + report + ">.");
  EXPECT_EQ(modal.Caption(0), "DEPORDERPLAN");
  EXPECT_TRUE(app.Frame()->isVisible());
  EXPECT_FALSE(app.Frame()->isMinimized());
  EXPECT_TRUE(app.Client()->subWindowList().isEmpty());
}

TEST_F(DrawApp, AFailureEscapingTheDriverGoesToErrorsOut) {
  TTransClient client;
  std::string dataDir = dir.str(), settingsDir;
  const int code = deporderview::RunStep(client, dataDir, settingsDir, false,
                                         [](std::string&, std::string&, bool, std::string*) -> int {
                                           throw std::runtime_error("disk on fire");
                                         });
  EXPECT_EQ(code, -900);
  ASSERT_EQ(modal.boxes.size(), 1u);
  EXPECT_EQ(modal.Text(0), "No solution is found");
  EXPECT_EQ(dir.Read("errors.out"), "Internal error: disk on fire\n");
}

// deporderview as a user starts it, with the real driver, on a copy of the example in a
// temporary folder; the current directory is restored afterwards.
class Deporderview : public ::testing::Test {
 protected:
  void SetUp() override {
    oldCwd = fs::current_path();
    CopyExample();
  }
  // A fresh copy of the example in "data".
  void CopyExample() {
    data = (dir.path() / "data").string();
    fs::remove_all(data);
    fs::copy(fs::path(EXAMPLES_DIR) / "deporder", data, fs::copy_options::recursive);
  }
  void TearDown() override { fs::current_path(oldCwd); }

  // "<data>" and "<tmp>" in a text become the copy's folder and the temporary folder.
  std::string Expand(std::string text) const {
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"<data>", data}, {"<tmp>", dir.str()}}) {
      for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    }
    return text;
  }
  // The program's hooks, counting the run steps; with `noReport` the driver is a stand-in that
  // finishes (code 0) without writing a report.
  TProgramHooks Hooks(bool noReport = false) {
    TProgramHooks hooks = deporderview::Hooks();
    hooks.runOptimization = [this, noReport, real = hooks.runOptimization](TTransClient& client, std::string& d,
                                                                            std::string& s, bool debug) {
      ++runs;
      if (!noReport) return real(client, d, s, debug);
      return deporderview::RunStep(client, d, s, debug,
                                   [](std::string&, std::string&, bool, std::string*) { return 0; });
    };
    return hooks;
  }
  // The program's start-up with the user's arguments (after the program name).
  bool Start(const std::vector<std::string>& userArgs, bool noReport = false) {
    std::vector<std::string> args{"deporderview"};
    for (const std::string& arg : userArgs) args.push_back(Expand(arg));
    app = std::make_unique<TDrawApp>(Hooks(noReport));
    return app->InitInstance(args);
  }

  TModalRecorder modal;
  testing_support::TempDir dir{"deporderview"};
  std::string data;
  fs::path oldCwd;
  int runs = 0;
  std::unique_ptr<TDrawApp> app;
};

// The failures a user meets: the one box each shows, under the program's caption, and no
// result window.
TEST_F(Deporderview, FailuresShowTheirBoxAndOpenNoWindow) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> files;  // written into the copy first
    bool inData;    // started in the copy's folder (an empty data argument reads from there)
    bool noReport;  // the stand-in driver: done, no report
    std::string text;
    bool ran;
    std::string errors;  // "errors.out" of the copy afterwards
  };
  const std::string oldReport = "\nThe order of depatures\nold\n";
  const std::string inputError = "Error in input data. Details are in file ";
  const std::vector<Case> cases = {
      {"a missing data directory", {"<tmp>/missing", "<data>"}, {}, false, false,
       "Directory <<tmp>/missing> does not exist.", false, ""},
      {"both directories bad", {"<tmp>/missing", "<tmp>/also-missing"}, {}, false, false,
       "Directory <<tmp>/missing> does not exist.", false, ""},
      {"-100 with a data directory", {"<data>", "<data>"},
       {{"deporder.ini", "json=0\n"}, {"deporderin.txt", "A,B\n2\n"}}, false, false,
       inputError + "<<data>/errors.out>.", true, "Invalid data in <2>\n"},
      {"-100 with an empty data argument", {""}, {{"deporder.ini", "json=0\n"}, {"deporderin.txt", "A,B\n2\n"}},
       true, false, inputError + "<errors.out>.", true, "Invalid data in <2>\n"},
      // Started without arguments in a folder without input: "errors.out" goes there.
      {"no argument, no input here", {}, {}, false, false, inputError + "<errors.out>.", true, ""},
      // The run names the directory in "errors.out" of the current directory, here the copy's.
      {"-55 from the setting dir", {""}, {{"deporder.ini", "json=0\ndir=<tmp>/nowhere\n"}}, true, false,
       "Directory <<tmp>/nowhere> does not exist.", true, "Directory <<tmp>/nowhere> does not exist.\n"},
      // The reader refuses every input the spreading could not order, so a stand-in driver
      // gives this answer.
      {"no feasible order", {"<data>", "<data>"}, {{"deporder.out", oldReport}}, false, true,
       "No solution is found", true, ""},
      {"meth 2", {"<data>", "<data>"}, {{"deporder.ini", "meth=2\n"}, {"deporder.out", oldReport}}, false, false,
       "No solution is found", true, ""},
      {"an empty deporderin.txt", {"<data>", "<data>"},
       {{"deporder.ini", "json=0\n"}, {"deporderin.txt", ""}, {"deporder.out", oldReport}}, false, false,
       inputError + "<<data>/errors.out>.", true, "End of file encountered <<data>/deporderin.txt>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyExample();
    for (const auto& [name, content] : c.files) dir.Write("data/" + name, Expand(content));
    fs::current_path(c.inData ? fs::path(data) : dir.path());
    modal.boxes.clear();
    runs = 0;
    EXPECT_EQ(Start(c.args, c.noReport), c.ran);
    ASSERT_EQ(modal.boxes.size(), 1u);
    EXPECT_EQ(modal.Text(0), Expand(c.text));
    EXPECT_EQ(modal.Caption(0), "DEPORDERPLAN");
    EXPECT_EQ(modal.boxes[0].owner, nullptr);
    EXPECT_EQ(runs, c.ran ? 1 : 0);
    EXPECT_EQ(dir.Exists("data/errors.out") ? dir.Read("data/errors.out") : "", Expand(c.errors));
    EXPECT_TRUE(app->Client()->subWindowList().isEmpty());
    if (c.ran) {
      // The program stays open after the box: its frame, started minimised, is in front, so
      // that a user without a task bar can see and close it.
      EXPECT_TRUE(app->Frame()->isVisible());
      EXPECT_FALSE(app->Frame()->isMinimized());
    }
    if (!c.ran) {
      EXPECT_FALSE(app->Frame()->isVisible());
      // The program ends there, with exit status 1.
      TDrawApp again(Hooks());
      EXPECT_EQ(again.Run({"deporderview", Expand(c.args[0]), Expand(c.args[1])}), 1);
      EXPECT_EQ(runs, 0);
    }
    app.reset();
    fs::current_path(oldCwd);
  }
}

// A folder that exists but cannot be written is not called missing: at start-up (as the data
// or the settings directory) and when the setting `dir` names it, the box says it cannot be
// written. A folder that does not exist keeps "does not exist." (above).
TEST_F(Deporderview, AFolderThatCannotBeWrittenIsNamedSo) {
  const std::string locked = shell_test::NotWritableDirectory(dir);
  if (locked.empty()) GTEST_SKIP() << "no folder here that this process cannot write";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string settings;  // "deporder.ini" of the copy
    bool inData;
    bool ran;
  };
  const std::vector<Case> cases = {
      {"data directory", {locked, "<data>"}, "", false, false},
      {"settings directory", {"<data>", locked}, "", false, false},
      {"the setting dir", {""}, "json=0\ndir=" + locked + "\n", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyExample();
    if (!c.settings.empty()) dir.Write("data/deporder.ini", c.settings);
    fs::current_path(c.inData ? fs::path(data) : dir.path());
    modal.boxes.clear();
    EXPECT_EQ(Start(c.args), c.ran);
    ASSERT_EQ(modal.boxes.size(), 1u);
    EXPECT_EQ(modal.Text(0), "Directory <" + locked + "> cannot be written.");
    EXPECT_EQ(modal.Caption(0), "DEPORDERPLAN");
    // After the start "errors.out" of the current directory says the same.
    if (c.ran) {
      EXPECT_EQ(dir.Read("data/errors.out"), "Directory <" + locked + "> cannot be written.\n");
    }
    app.reset();
    fs::current_path(oldCwd);
  }
}

// The real driver on the copy: the result window shows this run's report, and File > Exit
// closes it and the frame.
TEST_F(Deporderview, ShowsTheComputedOrder) {
  dir.Write("data/deporder.out", "stale\n");
  ASSERT_TRUE(Start({"<data>", "<data>"}));
  EXPECT_TRUE(modal.boxes.empty());
  ASSERT_EQ(app->Client()->subWindowList().size(), 1);
  auto* window = dynamic_cast<TListWin*>(app->Client()->subWindowList().front());
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isMaximized());
  EXPECT_EQ(window->windowTitle(), "Results of optimization");
  EXPECT_EQ(window->FileName(), data + "/deporder.out");
  LineStore report;
  int width = 0;
  ASSERT_TRUE(LoadReport(data + "/deporder.out", false, report, width));
  EXPECT_EQ(EncodeUtf8(report.at(1)), "The order of depatures");
  // The window's lines are the report's, with a separator line before every new page.
  LineStore shown;
  for (const auto& line : window->Model().Lines()) {
    if (!window->Model().Breaks().IsSeparator(line)) shown.push_back(line);
  }
  EXPECT_EQ(shown, report);
  EXPECT_EQ(window->Model().LineCount(), static_cast<int>(report.size()) + window->Model().PageCount() - 1);
  EXPECT_EQ(ShellState().dataDir, data + "/");  // the driver's trailing '/'
  // The frame, started minimised, is restored with the report in front of the user, and it
  // fits the screen's available area.
  EXPECT_TRUE(app->Frame()->isVisible());
  EXPECT_FALSE(app->Frame()->isMinimized());
  QApplication::processEvents();
  const QRect available = app->Frame()->screen()->availableGeometry();
  EXPECT_TRUE(available.contains(app->Frame()->frameGeometry())) << available.width() << "x" << available.height();
  EXPECT_TRUE(app->Frame()->grab().save(QString::fromStdString(shell_test::ScreenshotPath("deporderview-frame.png"))));
  app->Frame()->UpdateEnablers();
  for (int command : {20008, 20005, 20006}) EXPECT_TRUE(app->Frame()->Action(command)->isEnabled()) << command;
  app->Frame()->Action(24310)->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(app->Client()->subWindowList().isEmpty());
  EXPECT_FALSE(app->Frame()->isVisible());
  app->Frame()->UpdateEnablers();
  EXPECT_FALSE(app->Frame()->Action(20005)->isEnabled());  // no result window left
}

// The user closes the frame while the result window is open; the program then ends.
TEST_F(Deporderview, EndsWithTheResultWindowStillOpen) {
  ASSERT_TRUE(Start({"<data>", "<data>"}));
  ASSERT_EQ(app->Client()->subWindowList().size(), 1);
  app->Frame()->close();
  app.reset();
}

// DEBUG "1" writes the debug log into the current directory; a DEBUG that is no number leaves
// the flag off.
TEST_F(Deporderview, DebugArgumentWritesTheLogIntoTheCurrentDirectory) {
  fs::current_path(dir.path());
  ASSERT_TRUE(Start({"<data>", "<data>", "1"}));
  EXPECT_TRUE(dir.Exists("debug_deporder.out"));
  EXPECT_FALSE(dir.Exists("data/debug_deporder.out"));
  EXPECT_NE(dir.Read("debug_deporder.out").find("Time solution="), std::string::npos);
  fs::remove(dir.path() / "debug_deporder.out");
  ASSERT_TRUE(Start({"<data>", "<data>", "x"}));
  EXPECT_FALSE(dir.Exists("debug_deporder.out"));
  EXPECT_EQ(app->debug, 0);
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

// The result window and the real message box as the user sees them, photographed into the
// screenshots folder.
TEST(DeporderviewPictures, ResultWindowAndMessageBox) {
  testing_support::TempDir dir("pictures");
  dir.Write("report.out",
            "\\1Departure order\\0 of \\2route\\0 groups, \\5a\\0 = 0.5, m\\32\\4\n"
            "|\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94|\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94|\n"
            "| Slot | Bus|\n"
            "|\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94|\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94|\n"
            "|    1 | A  |\n"
            "|    2 | Б  |\n"
            "|\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94|\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94|\n");
  TTransClient client;
  client.resize(640, 300);
  client.show();
  int code = 0;
  TListWin* window = client.OpenView("Results of optimization", dir.File("report.out"), false, code);
  ASSERT_TRUE(window);
  QApplication::processEvents();
  EXPECT_TRUE(client.grab().save(QString::fromStdString(shell_test::ScreenshotPath("deporderview-result.png"))));

  ui::ResetModalHooks();
  shell_test::PhotographNextModal("deporderview-box-1700.png", [](QDialog& box) { box.accept(); });
  ShowMessageId(1700, 1650, nullptr);
}

}  // namespace
}  // namespace shell
