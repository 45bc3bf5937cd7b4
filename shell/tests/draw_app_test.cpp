// Start-up and the run step of deporderview: the command line, the directory checks, every
// result code's message, the report this run wrote, and the real driver on the example.
#include <QAction>
#include <QDialog>
#include <QTimer>
#include <QMdiSubWindow>
#include <QToolBar>
#include <filesystem>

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

TEST_F(DrawApp, ABadDirectoryIsReportedBeforeAnyFrameAndNothingRuns) {
  bool ran = false;
  TProgramHooks hooks = deporderview::Hooks();
  hooks.runOptimization = [&](TTransClient&, std::string&, std::string&, bool) { ran = true; };
  TDrawApp app(hooks);
  const std::string missing = dir.File("missing");
  EXPECT_FALSE(app.InitInstance({"deporderview", missing, dir.File("also-missing")}));
  EXPECT_FALSE(ran);
  EXPECT_FALSE(app.Frame()->isVisible());
  ASSERT_EQ(modal.boxes.size(), 1u);  // only the data directory's message
  EXPECT_EQ(modal.Text(0), "Directory <" + missing + "> does not exist.");
  EXPECT_EQ(modal.Caption(0), "DEPORDERPLAN");
  EXPECT_EQ(modal.boxes[0].owner, nullptr);

  TDrawApp second(hooks);
  EXPECT_EQ(second.Run({"deporderview", dir.str(), missing}), 1);
  EXPECT_EQ(modal.Text(1), "Directory <" + missing + "> does not exist.");
}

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
    TProgramHooks hooks = deporderview::Hooks();
    hooks.runOptimization = [&](TTransClient&, std::string& d, std::string& s, bool flag) {
      data = d;
      settings = s;
      debug = flag;
      ++runs;
    };
    TDrawApp app(hooks);
    ASSERT_TRUE(app.InitInstance(c.args));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(data, c.data);
    EXPECT_EQ(settings, c.settings);
    EXPECT_EQ(debug, c.debug);
    // The frame: minimised, titled, at the screen's size, without a maximise button.
    EXPECT_TRUE(app.Frame()->isMinimized());
    EXPECT_EQ(app.Frame()->windowTitle(), "Balanced schedule");
    EXPECT_FALSE(app.Frame()->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(app.Frame()->ControlBar()->isMovable());
  }
  EXPECT_TRUE(modal.boxes.empty());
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
    deporderview::RunStep(client, dataDir, settingsDir, false,
                          [&](std::string&, std::string&, bool, std::string*) { return c.code; });
    ASSERT_EQ(modal.boxes.size(), 1u);
    EXPECT_EQ(modal.Text(0), c.text);
    EXPECT_EQ(modal.Caption(0), "DEPORDERPLAN");
    EXPECT_EQ(modal.boxes[0].owner, nullptr);
    EXPECT_TRUE(client.subWindowList().isEmpty());
  }
}

TEST_F(DrawApp, AStaleReportIsNotShownAsThisRunsResult) {
  dir.Write("deporder.out", "\nThe order of depatures\nold\n");
  TTransClient client;
  std::string dataDir = dir.str(), settingsDir;
  // The driver finished but wrote nothing (no order, meth 2 or an empty input).
  deporderview::RunStep(client, dataDir, settingsDir, false,
                        [](std::string&, std::string&, bool, std::string* written) {
                          written->clear();
                          return 0;
                        });
  ASSERT_EQ(modal.boxes.size(), 1u);
  EXPECT_EQ(modal.Text(0), "No solution is found");
  EXPECT_TRUE(client.subWindowList().isEmpty());
}

TEST_F(DrawApp, AnUnreadableReportIsNamedAndTheProgramStaysOpen) {
  TProgramHooks hooks = deporderview::Hooks();
  const std::string report = dir.File("deporder.out");
  hooks.runOptimization = [&](TTransClient& client, std::string& d, std::string& s, bool debug) {
    deporderview::RunStep(client, d, s, debug, [&](std::string&, std::string&, bool, std::string* written) {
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
  EXPECT_TRUE(app.Client()->subWindowList().isEmpty());
}

TEST_F(DrawApp, AFailureEscapingTheDriverGoesToErrorsOut) {
  TTransClient client;
  std::string dataDir = dir.str(), settingsDir;
  deporderview::RunStep(client, dataDir, settingsDir, false, [](std::string&, std::string&, bool, std::string*) -> int {
    throw std::runtime_error("disk on fire");
  });
  ASSERT_EQ(modal.boxes.size(), 1u);
  EXPECT_EQ(modal.Text(0), "No solution is found");
  EXPECT_EQ(dir.Read("errors.out"), "Internal error: disk on fire\n");
}

// The real driver on a copy of the example: the result window shows this run's report, and
// File > Exit closes it and the frame.
TEST_F(DrawApp, DeporderviewShowsTheComputedOrder) {
  fs::copy(fs::path(EXAMPLES_DIR) / "deporder", dir.path() / "data", fs::copy_options::recursive);
  dir.Write("data/deporder.out", "stale\n");
  const std::string data = (dir.path() / "data").string();
  TDrawApp app(deporderview::Hooks());
  ASSERT_TRUE(app.InitInstance({"deporderview", data, data}));
  EXPECT_TRUE(modal.boxes.empty());
  ASSERT_EQ(app.Client()->subWindowList().size(), 1);
  auto* window = dynamic_cast<TListWin*>(app.Client()->subWindowList().front());
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), "Results of optimization");
  EXPECT_EQ(window->FileName(), data + "/deporder.out");
  EXPECT_EQ(EncodeUtf8(window->Model().Lines().at(1)), "The order of depatures");
  EXPECT_GT(window->Model().LineCount(), 3);
  EXPECT_EQ(ShellState().dataDir, data + "/");  // the driver's trailing '/'
  app.Frame()->UpdateEnablers();
  for (int command : {20008, 20005, 20006}) EXPECT_TRUE(app.Frame()->Action(command)->isEnabled()) << command;
  app.Frame()->Action(24310)->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(app.Client()->subWindowList().isEmpty());
  EXPECT_FALSE(app.Frame()->isVisible());
  app.Frame()->UpdateEnablers();
  EXPECT_FALSE(app.Frame()->Action(20005)->isEnabled());  // no result window left
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

// The result window and the real message box as the user sees them, photographed into
// "deporderview-result.png" and "deporderview-box.png" of the test's folder in the build tree.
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
  const QImage result = client.grab().toImage();
  EXPECT_TRUE(result.save("deporderview-result.png"));

  ui::ResetModalHooks();
  QImage box;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      ADD_FAILURE() << "no message box";
      QApplication::closeAllWindows();
      return;
    }
    box = modal->grab().toImage();
    qobject_cast<QDialog*>(modal)->accept();
  });
  ShowMessageId(1700, 1650, nullptr);
  EXPECT_FALSE(box.isNull());
  EXPECT_TRUE(box.save("deporderview-box.png"));
}

}  // namespace
}  // namespace shell
