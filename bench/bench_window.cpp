// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the window costs a running test, side by side with the same program without one: a
// full-speed random test of ten million throws in the real window against the headless
// platform in the same process; how long a click on Stop takes to end that test; how long
// a 5 s wait between throws lasts and how much of a core the window burns meanwhile; and how
// often a paused test refreshes and what it costs.
//
// Runs on whatever Qt platform the environment picks: QT_QPA_PLATFORM=offscreen needs no
// display, xvfb-run gives a real X server. Each benchmark runs once (the figures are seconds
// of one test), and reports its figures as counters.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/vardello.h"
#include "core/random_source.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "session/headless_platform.h"

namespace vardello {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int32_t kFullSpeedThrows = 10'000'000;

double SecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// User plus system time of this process, in seconds.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The program in its shown window, as the real one starts, with a fixed seed.
struct WindowProgram {
  QtPlatform platform;
  RandomSource random = RandomSource::FromSeed(1);
  Vardello program{platform, random};
  MainWindow window{program, platform};

  WindowProgram() {
    window.quit = [] {};
    program.Form_Load();
    window.Push();
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
  }

  QWidget* Widget(std::string_view name, int index = -1) {
    return window.View().WidgetOf(name, index);
  }
  void Press(std::string_view name, int index = -1, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::mouseClick(Widget(name, index), Qt::LeftButton);
  }
  bool Idle() { return Widget("Start")->isEnabled(); }
  // Handles events until the test that is running has ended and the window shows it.
  void WaitUntilIdle() {
    while (!Idle()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
};

// Seconds of a full-speed random test from its first refresh to its end, in the window.
double WindowFullSpeedSeconds() {
  WindowProgram p;
  p.Press("Speed", 1, 10);  // 5 s down to no delay
  p.program.Settings().RepeatCount = kFullSpeedThrows;
  Clock::time_point start;
  p.program.refresh_observer = [&](std::int32_t roll_number) {
    if (roll_number == 0) start = Clock::now();
  };
  p.Press("Start");
  p.WaitUntilIdle();
  const Clock::time_point end = Clock::now();
  if (p.program.Settings().RollNumber != kFullSpeedThrows) return -1;
  return SecondsBetween(start, end);
}

// The same test on the headless platform, the same object without a window.
double HeadlessFullSpeedSeconds() {
  std::ostringstream messages;
  HeadlessPlatform platform(messages);
  RandomSource random = RandomSource::FromSeed(1);
  Vardello program(platform, random);
  program.Form_Load();
  for (int k = 0; k < 10; ++k) program.Click("Speed", 1);
  program.Settings().RepeatCount = kFullSpeedThrows;
  Clock::time_point start;
  program.refresh_observer = [&](std::int32_t roll_number) {
    if (roll_number == 0) start = Clock::now();
  };
  program.Click("Start");
  program.Timer1_Timer();
  const Clock::time_point end = Clock::now();
  if (program.Settings().RollNumber != kFullSpeedThrows) return -1;
  return SecondsBetween(start, end);
}

void BM_FullSpeedWindowVsHeadless(benchmark::State& state) {
  for (auto _ : state) {
    const double headless = HeadlessFullSpeedSeconds();
    const double window = WindowFullSpeedSeconds();
    if (headless <= 0 || window <= 0) {
      state.SkipWithError("the test did not run all its throws");
      return;
    }
    state.SetIterationTime(window);
    state.counters["headless_s"] = headless;
    state.counters["window_s"] = window;
    state.counters["ratio"] = window / headless;
  }
}
BENCHMARK(BM_FullSpeedWindowVsHeadless)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// From a click on Stop, posted into the event queue while the full-speed test runs, to the
// window showing the test ended. Stops at a few points of the run; the worst and the mean.
void BM_StopClickToIdle(benchmark::State& state) {
  const std::vector<int> stop_after_ms{100, 300, 500, 700, 900};
  for (auto _ : state) {
    std::vector<double> delays;
    for (const int after : stop_after_ms) {
      WindowProgram p;
      p.Press("Speed", 1, 10);
      p.program.Settings().RepeatCount = kFullSpeedThrows;
      Clock::time_point clicked;
      bool ran_out = false;
      QTimer::singleShot(after, &p.window, [&] {
        if (p.Idle()) {
          ran_out = true;
          return;
        }
        clicked = Clock::now();
        // The click itself is one more queued event, as the mouse's would be.
        QMetaObject::invokeMethod(
            &p.window, [&] { p.Press("Stop_clk"); }, Qt::QueuedConnection);
      });
      p.Press("Start");
      p.WaitUntilIdle();
      const Clock::time_point idle = Clock::now();
      if (ran_out || p.program.Settings().RollNumber >= kFullSpeedThrows) continue;
      delays.push_back(SecondsBetween(clicked, idle));
    }
    if (delays.empty()) {
      state.SkipWithError("every test ended before its Stop");
      return;
    }
    double sum = 0;
    for (const double d : delays) sum += d;
    const double worst = *std::max_element(delays.begin(), delays.end());
    state.SetIterationTime(worst);
    state.counters["stops"] = static_cast<double>(delays.size());
    state.counters["worst_ms"] = worst * 1000;
    state.counters["mean_ms"] = sum / static_cast<double>(delays.size()) * 1000;
  }
}
BENCHMARK(BM_StopClickToIdle)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One throw with the start-up delay of 5 s: the wait from the refresh before it to the one
// after it, and the processor time this process used meanwhile.
void BM_FiveSecondWait(benchmark::State& state) {
  for (auto _ : state) {
    WindowProgram p;
    p.Press("Repeat", 1, 4);  // 10000 down to one throw
    const std::int32_t delay_ms = p.program.Settings().DelayMs;
    std::vector<Clock::time_point> walls;
    std::vector<double> cpus;
    p.program.refresh_observer = [&](std::int32_t roll_number) {
      if (roll_number != 1) return;
      walls.push_back(Clock::now());
      cpus.push_back(CpuSeconds());
    };
    p.Press("Start");
    p.WaitUntilIdle();
    if (walls.size() < 2 || p.program.Settings().RollNumber != 1) {
      state.SkipWithError("the throw was not refreshed before and after its wait");
      return;
    }
    const double wall = SecondsBetween(walls[0], walls[1]);
    const double cpu = cpus[1] - cpus[0];
    state.SetIterationTime(wall);
    state.counters["delay_s"] = delay_ms / 1000.0;
    state.counters["wait_s"] = wall;
    state.counters["wait_error_pct"] = (wall / (delay_ms / 1000.0) - 1) * 100;
    state.counters["cpu_s"] = cpu;
    state.counters["cpu_pct_of_core"] = cpu / wall * 100;
  }
}
BENCHMARK(BM_FiveSecondWait)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A full-speed test paused with "Show Worst Deviations Displayed", where every refresh
// changes boxes: how often the paused test refreshes (it looks at its buttons ten times a
// second) and how much of a core it uses meanwhile, beside the same while it runs.
void BM_PausedTest(benchmark::State& state) {
  constexpr int kSettleMs = 500;
  constexpr int kMeasureMs = 3000;
  for (auto _ : state) {
    WindowProgram p;
    p.Press("Speed", 1, 10);
    p.Press("CmdShowPercent", 2);
    // Far longer than the bench runs it: the test is paused, then stopped, however fast it is.
    p.program.Settings().RepeatCount = kFullSpeedThrows * 100;
    int paused_refreshes = 0;
    bool counting = false;
    p.program.refresh_observer = [&](std::int32_t) {
      if (counting && p.program.Settings().Paused) ++paused_refreshes;
    };
    double running_cpu = 0;
    double paused_cpu = 0;
    double paused_wall = 0;
    Clock::time_point wall_start;
    double cpu_start = 0;
    // The test runs inside the timer event: everything after the start happens in its waits.
    QTimer::singleShot(kSettleMs, Qt::PreciseTimer, &p.window, [&] { cpu_start = CpuSeconds(); });
    QTimer::singleShot(kSettleMs + kMeasureMs, Qt::PreciseTimer, &p.window, [&] {
      running_cpu = (CpuSeconds() - cpu_start) / (kMeasureMs / 1000.0);
      p.Press("Pause");
      QTimer::singleShot(kSettleMs, Qt::PreciseTimer, &p.window, [&] {
        counting = true;
        wall_start = Clock::now();
        cpu_start = CpuSeconds();
        QTimer::singleShot(kMeasureMs, Qt::PreciseTimer, &p.window, [&] {
          counting = false;
          paused_wall = SecondsBetween(wall_start, Clock::now());
          paused_cpu = CpuSeconds() - cpu_start;
          p.Press("Stop_clk");
        });
      });
    });
    p.Press("Start");
    p.WaitUntilIdle();
    if (paused_wall <= 0) {
      state.SkipWithError("the test ended before it was paused");
      return;
    }
    state.SetIterationTime(paused_wall);
    state.counters["refreshes_per_s"] = paused_refreshes / paused_wall;
    state.counters["paused_cpu_pct_of_core"] = paused_cpu / paused_wall * 100;
    state.counters["running_cpu_pct_of_core"] = running_cpu * 100;
  }
}
BENCHMARK(BM_PausedTest)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vardello

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
