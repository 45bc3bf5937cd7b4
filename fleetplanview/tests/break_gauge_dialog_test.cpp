// The progress dialog driven by steps of the test's own: how it ends (the last step, Cancel,
// Esc, closing the window, a step that throws), that no step runs after it ended, the
// reports it shows and those it ignores, a nested event loop inside a step, and a picture of
// the dialog in the middle of a run.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/optim/opt_iter.h"
#include "common/report/debug_log.h"
#include "common/testing/test_dir.h"
#include "fleetplanview/break_gauge_dialog.h"
#include "shell/qt/modal_hooks.h"
#include "shell/qt/qt_text.h"
#include "shell/tests/shell_test_support.h"

namespace fleetplanview {
namespace {

// The test's computation: counts its steps and ends at `endAt` (0: never).
struct TStepper {
  int steps = 0;
  int endAt = 0;
  int depth = 0, deepest = 0;  // steps running at once
  std::function<void(TBreakGaugeDialog& dialog, int step)> onStep;
};

bool Step(TBreakGaugeDialog* dialog, void* data) {
  auto* stepper = static_cast<TStepper*>(data);
  ++stepper->steps;
  ++stepper->depth;
  stepper->deepest = std::max(stepper->deepest, stepper->depth);
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{stepper->depth};
  if (stepper->onStep) stepper->onStep(*dialog, stepper->steps);
  return stepper->endAt != 0 && stepper->steps >= stepper->endAt;
}

constexpr const char* kNotFound = "No solution is found";
constexpr const char* kFoundFormat = "Found solution with total value %g";

std::unique_ptr<TBreakGaugeDialog> MakeDialog(TStepper& stepper, int totIter = 100, bool debug = false) {
  return std::make_unique<TBreakGaugeDialog>(nullptr, &stepper, Step,
                                             TBreakGaugeOptions{.totIter = totIter,
                                                                .debug = debug,
                                                                .idMsg = kGaugeMessageId,
                                                                .idFnd = kGaugeFoundId,
                                                                .msgFnd = kNotFound,
                                                                .msgFndUpd = kFoundFormat});
}

std::string Text(const TBreakGaugeDialog& dialog, const char* id) {
  const auto* label = dialog.findChild<QLabel*>(id);
  return label ? ui::ToUtf8(label->text()) : "<no control>";
}

void SetText(TBreakGaugeDialog& dialog, const char* id, const char* text) {
  dialog.findChild<QLabel*>(id)->setText(text);
}

// Runs the event loop for `ms` milliseconds, as a message box shown after the dialog would.
void RunEventLoop(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

TEST(BreakGaugeDialog, TheStepThatReportsTheEndClosesItWithOk) {
  TStepper stepper;
  stepper.endAt = 5;
  auto dialog = MakeDialog(stepper);
  EXPECT_EQ(dialog->windowTitle(), "Optimal planning");
  EXPECT_EQ(dialog->Execute(), ui::kIdOk);
  EXPECT_EQ(stepper.steps, 5);
  RunEventLoop(100);
  EXPECT_EQ(stepper.steps, 5);
  // The resource's texts, the total, and the found line at its not-found text.
  EXPECT_EQ(Text(*dialog, "205"), "Optimization of conversion");
  EXPECT_EQ(Text(*dialog, "207"), "100");
  EXPECT_EQ(Text(*dialog, "208"), kNotFound);
  EXPECT_EQ(ui::ToUtf8(dialog->findChild<QPushButton*>("2")->text()), "Cancel");
}

// Every way the user ends the dialog after the third step: IDCANCEL, no further step, also
// not in an event loop that runs after Execute returned. Cancel and Esc write the trace line
// "TBreakGaugeDialog::CmCancel"; closing the window does not.
TEST(BreakGaugeDialog, TheUserEndsItAfterTheThirdStep) {
  struct Case {
    const char* name;
    std::function<void(TBreakGaugeDialog&)> end;
    bool traced;
  };
  const Case cases[] = {
      {"Cancel", [](TBreakGaugeDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>("2"), Qt::LeftButton); },
       true},
      {"Esc", [](TBreakGaugeDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, true},
      {"the window closed", [](TBreakGaugeDialog& d) { d.close(); }, false},
  };
  testing_support::TempDir dir("gauge_cancel");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(common::OpenDebugLog(dir.File("debug.out")));
    TStepper stepper;
    stepper.onStep = [&](TBreakGaugeDialog& dialog, int step) {
      if (step == 3) QTimer::singleShot(0, &dialog, [&] { c.end(dialog); });
    };
    auto dialog = MakeDialog(stepper);
    EXPECT_EQ(dialog->Execute(), ui::kIdCancel);
    EXPECT_EQ(stepper.steps, 3);
    RunEventLoop(100);
    EXPECT_EQ(stepper.steps, 3);
    common::CloseDebugLog();
    const std::string log = dir.Read("debug.out");
    EXPECT_EQ(log.find("TBreakGaugeDialog::CmCancel\nOS time:") != std::string::npos, c.traced) << log;
  }
}

TEST(BreakGaugeDialog, CancelBeforeTheFirstTickRunsNoStep) {
  TStepper stepper;
  auto dialog = MakeDialog(stepper);
  QTimer::singleShot(0, dialog.get(), [&] { dialog->findChild<QPushButton*>("2")->click(); });
  EXPECT_EQ(dialog->Execute(), ui::kIdCancel);
  RunEventLoop(50);
  EXPECT_EQ(stepper.steps, 0);
}

// The dialog as an outer iteration's gauge: each tick is one iteration, the reports show the
// iteration and the best value, and Cancel before the first tick leaves the iteration where
// it started.
struct TCounter {
  int produced = 0;
};
void* NewCandidate(void* data, float* value, int* produced) {
  auto* counter = static_cast<TCounter*>(data);
  *value = static_cast<float>(++counter->produced) * 1.5f;
  *produced = 1;
  return new int(counter->produced);
}
int DeleteCandidate(void*, void* candidate) {
  delete static_cast<int*>(candidate);
  return 0;
}
bool IterateOnce(TBreakGaugeDialog*, void* data) {
  return static_cast<common::OptIter*>(data)->Iterate(NewCandidate);
}

TEST(BreakGaugeDialog, DrivesAnOuterIterationOneIterationPerTick) {
  for (const bool cancelFirst : {false, true}) {
    SCOPED_TRACE(cancelFirst ? "Cancel before the first tick" : "to the end");
    TCounter counter;
    common::OptIter iteration(7, 1, 2, &counter, -1000.0f, 600.0f, DeleteCandidate, 0, 600.0f, true, nullptr);
    iteration.SetMinimize(false);
    TBreakGaugeDialog dialog(nullptr, &iteration, IterateOnce,
                             {.totIter = 7,
                              .idMsg = kGaugeMessageId,
                              .idFnd = kGaugeFoundId,
                              .msgFnd = kNotFound,
                              .msgFndUpd = kFoundFormat});
    iteration.SetGauge(&dialog);
    if (cancelFirst) QTimer::singleShot(0, &dialog, [&] { dialog.findChild<QPushButton*>("2")->click(); });
    const int points = iteration.Run(NewCandidate);
    EXPECT_EQ(dialog.StepsRun(), cancelFirst ? 0 : 7);
    EXPECT_EQ(iteration.Iteration(), cancelFirst ? 0 : 7);
    EXPECT_EQ(points, cancelFirst ? 0 : 1);
    EXPECT_EQ(Text(dialog, "206"), cancelFirst ? "0" : "7");
    EXPECT_EQ(Text(dialog, "208"), cancelFirst ? kNotFound : "Found solution with total value 10.5");
  }
}

TEST(BreakGaugeDialog, ATotalOfZeroLeavesItsControlEmpty) {
  TStepper stepper;
  stepper.endAt = 1;
  auto dialog = MakeDialog(stepper, 0);
  EXPECT_EQ(dialog->Execute(), ui::kIdOk);
  EXPECT_EQ(Text(*dialog, "207"), "");
}

// The reports, made from inside the first step: SetPar shows a new number only, and at once
// only when the dialog was not painted in the last 40 ms;
// SetFound(nullptr) shows the format once, unformatted; a value always updates the line. A
// control changed behind the dialog's back shows whether a report wrote to it.
TEST(BreakGaugeDialog, ReportsShowOnlyWhatChanged) {
  testing_support::TempDir dir("gauge_reports");
  ASSERT_TRUE(common::OpenDebugLog(dir.File("debug.out")));
  TStepper stepper;
  stepper.endAt = 1;
  std::vector<std::string> shown;
  stepper.onStep = [&](TBreakGaugeDialog& d, int) {
    d.SetPar(3, 0);
    shown.push_back(Text(d, "206"));  // "3"
    SetText(d, "206", "x");
    d.SetPar(3, 0);
    shown.push_back(Text(d, "206"));  // still "x": the number was already shown
    d.SetPar(4, 7);
    shown.push_back(Text(d, "206"));  // still "x": painted less than 40 ms ago

    d.SetFound(nullptr);
    shown.push_back(Text(d, "208"));  // the format itself
    SetText(d, "208", "x");
    d.SetFound(nullptr);
    shown.push_back(Text(d, "208"));  // still "x"
    const float value = 2.5f;
    d.SetFound(&value);
    shown.push_back(Text(d, "208"));
    SetText(d, "208", "x");
    d.SetFound(&value);
    shown.push_back(Text(d, "208"));  // the same value updates the line again
    d.SetFound(nullptr);
    shown.push_back(Text(d, "208"));  // the format was shown once already
  };
  auto dialog = MakeDialog(stepper, 100, true);
  EXPECT_EQ(dialog->Execute(), ui::kIdOk);
  common::CloseDebugLog();
  EXPECT_EQ(Text(*dialog, "206"), "4");  // shown when the dialog ended, whatever the second argument
  const std::vector<std::string> expected = {"3", "x", "x", kFoundFormat, "x",
                                             "Found solution with total value 2.5",
                                             "Found solution with total value 2.5",
                                             "Found solution with total value 2.5"};
  EXPECT_EQ(shown, expected);
  const std::string log = dir.Read("debug.out");
  EXPECT_NE(log.find("TBreakGaugeDialog::SetPar per=3\nTBreakGaugeDialog::SetPar per=4\nTBreakGaugeDialog::EvTimer start="),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("TBreakGaugeDialog::EvTimer start0="), std::string::npos) << log;
}

TEST(BreakGaugeDialog, ReportsBeforeSetupAreIgnored) {
  TStepper stepper;
  stepper.endAt = 1;
  auto dialog = MakeDialog(stepper);
  const float value = 9.0f;
  dialog->SetPar(7, 0);
  dialog->SetFound(&value);
  dialog->SetMsg("early");
  EXPECT_EQ(Text(*dialog, "206"), "0");
  EXPECT_EQ(Text(*dialog, "208"), "");
  EXPECT_EQ(Text(*dialog, "205"), "Optimization of conversion");
  std::string foundAtFirstStep;
  stepper.onStep = [&](TBreakGaugeDialog& d, int) {
    foundAtFirstStep = Text(d, "208");
    d.SetFound(nullptr);  // after setup the format shows once
  };
  EXPECT_EQ(dialog->Execute(), ui::kIdOk);
  EXPECT_EQ(foundAtFirstStep, kNotFound);
  EXPECT_EQ(Text(*dialog, "208"), kFoundFormat);
  EXPECT_EQ(Text(*dialog, "206"), "0");
}

// A found format longer than the line holds is cut to 255 bytes.
TEST(BreakGaugeDialog, ALongFoundTextIsCut) {
  TStepper stepper;
  stepper.endAt = 1;
  const std::string format = std::string(300, 'a') + " %g";
  TBreakGaugeDialog dialog(nullptr, &stepper, Step,
                           {.showIteration = false,
                            .title = "Title",
                            .idFnd = kGaugeFoundId,
                            .msgFndUpd = format,
                            .fvalue = [](void*, float value) { return value * 2; }});
  stepper.onStep = [](TBreakGaugeDialog& d, int) {
    const float value = 1.0f;
    d.SetFound(&value);
  };
  EXPECT_EQ(dialog.Execute(), ui::kIdOk);
  EXPECT_EQ(Text(dialog, "208"), std::string(255, 'a'));
  EXPECT_EQ(dialog.windowTitle(), "Title");
}

TEST(BreakGaugeDialog, AStepThatThrowsEndsItAndExecuteRethrows) {
  TStepper stepper;
  stepper.onStep = [](TBreakGaugeDialog&, int step) {
    if (step == 2) throw std::runtime_error("step failed");
  };
  auto dialog = MakeDialog(stepper);
  EXPECT_THROW(
      {
        try {
          dialog->Execute();
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "step failed");
          throw;
        }
      },
      std::runtime_error);
  RunEventLoop(100);
  EXPECT_EQ(stepper.steps, 2);
  EXPECT_FALSE(dialog->isVisible());
}

// A step that runs an event loop of its own (as a message box inside a step would): the ticks
// that arrive meanwhile run no second step.
TEST(BreakGaugeDialog, ANestedEventLoopStartsNoSecondStep) {
  TStepper stepper;
  stepper.endAt = 3;
  stepper.onStep = [](TBreakGaugeDialog&, int) { RunEventLoop(20); };
  auto dialog = MakeDialog(stepper);
  EXPECT_EQ(dialog->Execute(), ui::kIdOk);
  EXPECT_EQ(stepper.steps, 3);
  EXPECT_EQ(stepper.deepest, 1);
}

// Cancel pressed inside a step's own event loop ends the dialog; the step's "finished"
// afterwards does not turn it into IDOK.
TEST(BreakGaugeDialog, CancelInsideAStepStaysCancel) {
  TStepper stepper;
  stepper.endAt = 2;
  stepper.onStep = [](TBreakGaugeDialog& d, int step) {
    if (step != 2) return;
    QTimer::singleShot(0, &d, [&d] { d.findChild<QPushButton*>("2")->click(); });
    RunEventLoop(20);
  };
  auto dialog = MakeDialog(stepper);
  EXPECT_EQ(dialog->Execute(), ui::kIdCancel);
  EXPECT_EQ(stepper.steps, 2);
}

// The dialog in the middle of a run, photographed from inside a step.
TEST(BreakGaugeDialog, PictureInTheMiddleOfARun) {
  TStepper stepper;
  stepper.endAt = 40;
  const std::string path = shell_test::ScreenshotPath("fleetplanview-progress.png");
  bool saved = false;
  stepper.onStep = [&](TBreakGaugeDialog& d, int step) {
    d.SetPar(step, 0);
    const float value = 1234.0f + static_cast<float>(step);
    if (step % 10 == 0) d.SetFound(&value);
    if (step == 30) saved = d.grab().save(ui::ToQString(path));
  };
  auto dialog = MakeDialog(stepper, 40);
  EXPECT_EQ(dialog->Execute(), ui::kIdOk);
  EXPECT_TRUE(saved) << path;
}

// SetMsgFnd replaces the not-found text; the found line shows it at the next set-up (the next
// Execute), never in the middle of a run. An empty text leaves the line as it is.
TEST(BreakGaugeDialog, SetMsgFndShowsItsTextFromTheNextRun) {
  struct Case {
    const char* name;
    bool beforeFirstRun;  // else from inside the first run's step
    const char* text;
    const char* firstRun;   // the found line at the first step of each run
    const char* secondRun;
  };
  const Case cases[] = {
      {"before the first run", true, "Searching", "Searching", "Searching"},
      {"during the first run", false, "Searching", kNotFound, "Searching"},
      {"a Cyrillic text", false, "Поиск решения", kNotFound, "Поиск решения"},
      {"an empty text", false, "", kNotFound, kNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStepper stepper;
    std::vector<std::string> shown;
    stepper.onStep = [&](TBreakGaugeDialog& d, int) {
      shown.push_back(Text(d, "208"));
      if (!c.beforeFirstRun && shown.size() == 1) {
        d.SetMsgFnd(c.text);
        shown.push_back(Text(d, "208"));  // unchanged during the run
      }
    };
    stepper.endAt = 1;
    auto dialog = MakeDialog(stepper);
    if (c.beforeFirstRun) dialog->SetMsgFnd(c.text);
    EXPECT_EQ(dialog->Execute(), ui::kIdOk);
    stepper.steps = 0;
    EXPECT_EQ(dialog->Execute(), ui::kIdOk);
    std::vector<std::string> expected = {c.firstRun};
    if (!c.beforeFirstRun) expected.push_back(c.firstRun);
    expected.push_back(c.secondRun);
    EXPECT_EQ(shown, expected);
  }
}

// Print writes the dialog's settings as two lines (a pointer that is not set prints as
// "(nil)") and then the texts that are set; without a file it writes nothing.
TEST(BreakGaugeDialog, PrintTracesTheSettingsAndTheTextsThatAreSet) {
  TStepper stepper;
  const std::string p = "0x[0-9a-f]+";
  const std::string nil = "\\(nil\\)";
  struct Case {
    const char* name;
    TBreakGaugeOptions options;
    std::string first, second, texts;  // patterns of the three lines
  };
  const Case cases[] = {
      {"the fleet run's dialog",
       {.totIter = 100, .idMsg = kGaugeMessageId, .idFnd = kGaugeFoundId, .msgFnd = kNotFound,
        .msgFndUpd = kFoundFormat},
       "Id=650 Per=" + p + " Tot=" + p + " Msg=" + p + " Fnd=" + p + " Id_msg=205 Id_fnd=208",
       "tot_iter=100 data=" + p + " fcalc=" + p + " Title=" + nil + " msgt=" + nil + " Msg_fnd=" + p +
           " Msg_fnd_upd=" + p,
       "Msg_fnd=<No solution is found> Msg_fnd_upd=<Found solution with total value %g> "},
      {"a caption and a message, no controls",
       {.showIteration = false, .title = "Run", .msgt = "Working"},
       "Id=650 Per=" + nil + " Tot=" + nil + " Msg=" + nil + " Fnd=" + nil + " Id_msg=0 Id_fnd=0",
       "tot_iter=0 data=" + p + " fcalc=" + p + " Title=" + p + " msgt=" + p + " Msg_fnd=" + nil +
           " Msg_fnd_upd=" + nil,
       "Title=<Run> msgt=<Working> "},
      {"nothing set", {.showIteration = false},
       "Id=650 Per=" + nil + " Tot=" + nil + " Msg=" + nil + " Fnd=" + nil + " Id_msg=0 Id_fnd=0",
       "tot_iter=0 data=" + p + " fcalc=" + p + " Title=" + nil + " msgt=" + nil + " Msg_fnd=" + nil +
           " Msg_fnd_upd=" + nil,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBreakGaugeDialog dialog(nullptr, &stepper, Step, c.options);
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* file = open_memstream(&buffer, &size);
    ASSERT_TRUE(file);
    dialog.Print(file);
    dialog.Print(nullptr);
    std::fclose(file);
    const std::string text(buffer, size);
    std::free(buffer);
    const std::regex expected("TBreakGaugeDialog this=" + p + " " + c.first + "\nTBreakGaugeDialog " + c.second +
                              "\n" + c.texts + "\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
  }
}

}  // namespace
}  // namespace fleetplanview
