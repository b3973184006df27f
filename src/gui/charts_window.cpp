// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/charts_window.h"

#include <QAction>
#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QTimer>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <algorithm>

#include "app/vardello.h"
#include "gui/chart_description.h"
#include "gui/plain_message.h"
#include "gui/save_atomically.h"

namespace vardello {

namespace {

// Shows the charts in a grid and keeps them current while limiting the time spent on drawing. Data
// moves in two steps: AtRefresh stores the counts in latest_, and Redraw turns them into drawn_,
// from which the charts, their descriptions and the exported files are all made. A single-shot
// timer links the steps, and each redraw measures its own cost to set the wait before the next.
// RedrawNow goes round that wait, as happens whenever the window is shown.
std::int64_t NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

}  // namespace

ChartsWindow::ChartsWindow(Vardello& program, QWidget* parent)
    : QWidget(parent, Qt::Window), program_(&program), timer_(new QTimer(this)) {
  setObjectName("Charts");
  setWindowTitle("Vardello - Charts");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setSpacing(4);
  latest_ = CollectLifetimeCounts(program);
  // No record is followed yet, so these first charts have no error bars or checkpoints; showing
  // the window replaces them.
  drawn_ = ChartInputOf(latest_, nullptr, program.Range().State().QueueSize);
  for (ChartKind kind : kAllCharts) {
    auto* view = new QChartView(MakeChart(kind, drawn_));
    view->setObjectName(ChartFileName(kind));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(420, 260);
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* save = new QAction("Save Chart as PNG or SVG...", view);
    connect(save, &QAction::triggered, this, [this, kind] { AskToExport(kind); });
    view->addAction(save);
    view->setToolTip("Right-click to save this chart as PNG or SVG");
    view->setAccessibleName(ChartTitle(kind));
    view->setAccessibleDescription(ChartDescription(kind, drawn_));
    const auto index = static_cast<int>(kind);
    // The heat map reads best across the whole width.
    if (kind == ChartKind::Cells216) {
      grid->addWidget(view, 1, 0, 1, 2);
    } else {
      // Indexes 0 and 1 fill row 0; later ones move on by one to clear the heat map's row. Index 3
      // becomes cell 4 (row 2, column 0) and index 4 becomes cell 5 (row 2, column 1). This relies
      // on the heat map having index 2.
      const int cell = index < 2 ? index : index + 1;
      grid->addWidget(view, cell / 2, cell % 2);
    }
    views_[static_cast<std::size_t>(index)] = view;
  }
  resize(1200, 900);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] { Redraw(); });
}

void ChartsWindow::AtRefresh() {
  latest_ = CollectLifetimeCounts(*program_);
  // A running timer is left alone: restarting it at each refresh could put the redraw off for
  // ever.
  if (!isVisible() || timer_->isActive()) return;
  // With the last redraw at 10000 ms, a gap of 2000 and now at 10500, the wait is 1500 ms. Once
  // the gap has passed it is 0.
  const std::int64_t wait = std::max<std::int64_t>(0, last_redraw_ms_ + gap_ms_ - NowMs());
  timer_->start(static_cast<int>(wait));
}

void ChartsWindow::Follow(const RandomThrowRecord* random_throws) {
  random_throws_ = random_throws;
}

bool ChartsWindow::RedrawPending() const { return timer_->isActive(); }

void ChartsWindow::RedrawNow() {
  latest_ = CollectLifetimeCounts(*program_);
  // A redraw still waiting would only repeat the one made here.
  timer_->stop();
  Redraw();
}

void ChartsWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  RedrawNow();
}

void ChartsWindow::Redraw() {
  QElapsedTimer clock;
  clock.start();
  drawn_ = ChartInputOf(latest_, random_throws_, program_->Range().State().QueueSize);
  for (ChartKind kind : kAllCharts) {
    QChartView* view = views_[static_cast<std::size_t>(kind)];
    // setChart hands the previous chart back to the caller, so it is deleted here, after the view
    // has let go of it.
    QChart* old = view->chart();
    view->setChart(MakeChart(kind, drawn_));
    view->setAccessibleDescription(ChartDescription(kind, drawn_));
    delete old;
    // Paints at once instead of queueing an update, so that the clock covers the painting too.
    if (isVisible()) view->repaint();
  }
  // Under X the server draws what was sent after the calls return: wait for it, so that the
  // cost that spaces the redraws is the whole of it.
  if (isVisible()) QGuiApplication::sync();
  ++redraws_;
  last_redraw_ms_ = NowMs();
  const double cost = static_cast<double>(clock.elapsed());
  // A redraw of 30 ms gives a gap of 3000 ms; one of 5 ms is raised from 500 to 1000, and one of
  // 80 ms is cut from 8000 to 5000.
  gap_ms_ = std::clamp(static_cast<int>(cost * kCostFactor), kMinRedrawMs, kMaxRedrawMs);
}

bool ChartsWindow::Export(ChartKind kind, const QString& path, QString& error) const {
  QByteArray bytes;
  if (path.endsWith(".svg", Qt::CaseInsensitive)) {
    bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + ChartSvg(kind, drawn_);
  } else {
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !ChartImage(kind, drawn_).save(&buffer, "PNG")) {
      error = path + ": the picture could not be written";
      return false;
    }
  }
  return SaveAtomically(path, bytes, error);
}

void ChartsWindow::AskToExport(ChartKind kind) {
  const QString path = QFileDialog::getSaveFileName(
      this, "Save Chart", ChartFileName(kind) + ".png", "PNG picture (*.png);;SVG drawing (*.svg)");
  if (path.isEmpty()) return;
  QString error;
  if (!Export(kind, path, error)) ShowPlainMessage(this, QMessageBox::Warning, "Save Chart", error);
}

}  // namespace vardello
