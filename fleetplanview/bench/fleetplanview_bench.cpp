// The progress dialog's pace and cost:
// - BM_GaugeTicks/<period ms>: ticks per second of a dialog whose step does nothing, with the
//   0 ms timer the program uses and with a 1 ms timer (counter "ticks_per_s").
// - BM_CityWindowRun: fleetplanview's run step on a copy of examples/city (meth 0, a fixed
//   nit, a time limit that never stops it), timed beside the console driver's run of the
//   same settings (the baseline; counter "ratio"), with the time the dialog spends outside
//   its steps ("outside_ms") and the steps' own time ("steps_ms").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <clocale>
#include <filesystem>
#include <string>

#include "common/testing/bench_support.h"
#include "common/testing/test_dir.h"
#include "fleetplan/run/run_fleetplan.h"
#include "fleetplanview/break_gauge_dialog.h"
#include "fleetplanview/fleet_run.h"
#include "platform/clock.h"
#include "shell/qt/modal_hooks.h"
#include "resources/fleetplanview_resources.h"
#include "resources/shell_resources.h"
#include "shell/core/string_table.h"
#include "shell/trans_client.h"

namespace {

namespace fs = std::filesystem;
using fleetplanview::TBreakGaugeDialog;

constexpr int64_t kTickRunNs = 200'000'000;  // each measured dialog runs 200 ms

struct TTicks {
  int64_t start = 0;
};
bool StepUntilDue(TBreakGaugeDialog*, void* data) {
  return platform::NowNs() - static_cast<TTicks*>(data)->start >= kTickRunNs;
}

void BM_GaugeTicks(benchmark::State& state) {
  int64_t steps = 0, ns = 0;
  for (auto _ : state) {
    TTicks ticks;
    TBreakGaugeDialog dialog(nullptr, &ticks, StepUntilDue);
    dialog.SetTimerPeriod(static_cast<int>(state.range(0)));
    ticks.start = platform::NowNs();
    dialog.Execute();
    ns += platform::NowNs() - ticks.start;
    steps += dialog.StepsRun();
  }
  state.counters["ticks_per_s"] = static_cast<double>(steps) / (static_cast<double>(ns) * 1e-9);
}
BENCHMARK(BM_GaugeTicks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

const char* kCityIni = "json=0\nmeth=0\nnit=3000\nnit_non=3000\nmax_time=100000\n";

// A fresh copy of examples/city with the benchmark's settings.
std::string FreshCity(const std::string& name) {
  const fs::path dir = fs::path(bench_support::ScratchDir()) / name;
  fs::remove_all(dir);
  fs::copy(fs::path(EXAMPLES_DIR) / "city", dir, fs::copy_options::recursive);
  testing_support::WriteFile(dir / "probl.ini", kCityIni);
  return dir.string();
}

void BM_CityWindowRun(benchmark::State& state) {
  ui::SetMessageBoxHook([](const ui::TMessageRequest&) { return static_cast<int>(ui::kIdOk); });
  int64_t outsideNs = 0, stepNs = 0;
  fleetplanview::SetDialogObserver([&](TBreakGaugeDialog& dialog) {
    QObject::connect(&dialog, &QDialog::finished, [&dialog, &outsideNs, &stepNs] {
      stepNs += dialog.StepNs();
      outsideNs += dialog.ExecuteNs() - dialog.StepNs();
    });
  });
  bench_support::PairedTimer timer;
  shell::TTransClient client;
  for (auto _ : state) {
    std::string console = FreshCity("console"), consoleSettings = console;
    timer.Baseline([&] { fleetplan::RunFleetplan(console, consoleSettings, false); });
    std::string data = FreshCity("window"), settings = data;
    timer.Work(state, [&] { fleetplanview::RunStep(client, data, settings, false); });
    client.closeAllSubWindows();
  }
  fleetplanview::SetDialogObserver({});
  ui::ResetModalHooks();
  timer.Report(state);
  state.counters["steps_ms"] = static_cast<double>(stepNs) * 1e-6 / static_cast<double>(state.iterations());
  state.counters["outside_ms"] = static_cast<double>(outsideNs) * 1e-6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CityWindowRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  shell::SetStringTables(resources::FleetplanviewStrings(), resources::ShellStrings());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
