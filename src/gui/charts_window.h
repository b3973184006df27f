// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

#include "app/lifetime_counts.h"
#include "charts/chart_input.h"
#include "charts/charts.h"
#include "gui/chart_data.h"

class QChartView;
class QTimer;

namespace vardello {

class RandomThrowRecord;
class Vardello;

// The charts of the range experiment in a window of their own. They follow the scoreboard:
// at each of its refreshes the counts are taken as that refresh writes them into the boxes,
// and the charts are redrawn from the latest of them, at most as often as what a redraw
// costs allows, so a full-speed test spends its time throwing, not drawing. Closed, the
// window only keeps a copy of the counts per refresh. The error bars, the gaps' reference
// and the p-values over the checkpoints come from the random throws that the menu records
// (Follow), which keeps the tests at each doubling whether the window is open or not.
class ChartsWindow : public QWidget {
  Q_OBJECT

 public:
  // The longest and shortest gap between two redraws; after a redraw that took P ms the
  // next one waits kCostFactor * P ms within these bounds.
  static constexpr int kMinRedrawMs = 1000;
  static constexpr int kMaxRedrawMs = 5000;
  static constexpr double kCostFactor = 100.0;

  explicit ChartsWindow(Vardello& program, QWidget* parent = nullptr);

  // The record of the random throws the charts take their statistics from; it must outlive
  // the window, or be followed no more (nullptr).
  void Follow(const RandomThrowRecord* random_throws);

  // Takes the counts as they stand (the scoreboard is being refreshed with them) and asks
  // for a redraw when the window is shown.
  void AtRefresh();
  // Redraws now from the counts as they stand.
  void RedrawNow();

  // What the charts drew last.
  const ChartInput& Drawn() const { return drawn_; }
  QChartView* View(ChartKind kind) const { return views_[static_cast<std::size_t>(kind)]; }
  int Redraws() const { return redraws_; }
  // A redraw is due and waits for its time.
  bool RedrawPending() const;

  // Writes one chart as drawn to a PNG or SVG file (by the file's ending); false and a
  // reason when it cannot be written.
  bool Export(ChartKind kind, const QString& path, QString& error) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Redraw();
  void AskToExport(ChartKind kind);

  Vardello* program_;
  const RandomThrowRecord* random_throws_ = nullptr;
  LifetimeCounts latest_;
  ChartInput drawn_;
  std::array<QChartView*, kAllCharts.size()> views_{};
  QTimer* timer_;
  std::int64_t last_redraw_ms_ = 0;
  int gap_ms_ = kMinRedrawMs;
  int redraws_ = 0;
};

}  // namespace vardello
