// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the charts window costs a full-speed test: a random test of 10^8 throws in the
// window with the charts window open against the same test with it closed, side by side in
// one process, alternating, five of each; the medians and their ratio. And what one redraw
// of the five charts costs, and one chart drawn offscreen as SVG (the report's way).
//
// Runs on whatever Qt platform the environment picks (QT_QPA_PLATFORM=offscreen needs no
// display).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/throw_source.h"
#include "app/vardello.h"
#include "charts/charts.h"
#include "core/random_source.h"
#include "gui/charts_window.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "gui/window_menu.h"

namespace vardello {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::int32_t kFullSpeedThrows = 100'000'000;

struct MenuWindowProgram {
  QtPlatform platform;
  ThrowSource source;
  Vardello program{platform, source.Random()};
  MainWindow window{program, platform};
  WindowMenu* menu = new WindowMenu(window, program, platform, source);

  MenuWindowProgram() {
    source.UseSeed(1);
    window.quit = [] {};
    program.Form_Load();
    window.Push();
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
  }
  void Press(std::string_view name, int index = -1, int times = 1) {
    for (int i = 0; i < times; ++i) {
      QTest::mouseClick(window.View().WidgetOf(name, index), Qt::LeftButton);
    }
  }
  bool Idle() { return window.View().WidgetOf("Start")->isEnabled(); }
};

// Seconds from the click on Start to the window showing the test ended.
double FullSpeedSeconds(bool charts_open, int* redraws) {
  MenuWindowProgram p;
  if (charts_open) {
    p.menu->charts->trigger();
    // Beside the main window, as a user would put it: under X a window that covers part of
    // the main window makes the main window's frames dearer, whatever it shows.
    p.menu->Charts().move(1700, 0);
    (void)QTest::qWaitForWindowExposed(&p.menu->Charts());
  }
  p.Press("Speed", 1, 10);
  p.program.Settings().RepeatCount = kFullSpeedThrows;
  const int before = p.menu->Charts().Redraws();
  const Clock::time_point start = Clock::now();
  p.Press("Start");
  while (!p.Idle()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (redraws) *redraws = p.menu->Charts().Redraws() - before;
  if (p.program.Settings().RollNumber != kFullSpeedThrows) return -1;
  return seconds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_FullSpeedChartsOpenVsClosed(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<double> closed;
    std::vector<double> open;
    int redraws = 0;
    for (int round = 0; round < 5; ++round) {
      closed.push_back(FullSpeedSeconds(false, nullptr));
      open.push_back(FullSpeedSeconds(true, &redraws));
    }
    if (*std::min_element(closed.begin(), closed.end()) <= 0 ||
        *std::min_element(open.begin(), open.end()) <= 0) {
      state.SkipWithError("a test did not run all its throws");
      return;
    }
    state.SetIterationTime(Median(open));
    state.counters["closed_s"] = Median(closed);
    state.counters["open_s"] = Median(open);
    state.counters["ratio"] = Median(open) / Median(closed);
    state.counters["redraws_last_open_run"] = redraws;
  }
}
BENCHMARK(BM_FullSpeedChartsOpenVsClosed)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One redraw of the shown charts window after a test of a million throws.
void BM_ChartsRedraw(benchmark::State& state) {
  MenuWindowProgram p;
  p.Press("Speed", 1, 10);
  p.program.Settings().RepeatCount = 1'000'000;
  p.Press("Start");
  while (!p.Idle()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  p.menu->charts->trigger();
  (void)QTest::qWaitForWindowExposed(&p.menu->Charts());
  for (auto _ : state) p.menu->Charts().RedrawNow();
}
BENCHMARK(BM_ChartsRedraw)->Unit(benchmark::kMillisecond);

void BM_ChartSvgOffscreen(benchmark::State& state) {
  ChartInput input;
  input.range_numbers.assign(38, 1000);
  input.map_numbers.assign(36, 1000);
  input.cells_216.assign(216, 1000);
  input.gaps.assign(65, 100);
  for (auto _ : state) {
    for (ChartKind kind : kAllCharts) benchmark::DoNotOptimize(ChartSvg(kind, input));
  }
}
BENCHMARK(BM_ChartSvgOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vardello

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
