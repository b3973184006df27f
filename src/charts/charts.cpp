// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/charts.h"

#include <QApplication>
#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <numeric>

namespace vardello {

namespace {

// Puts each series given on the two axes, which are on the chart already; a null series is
// one the chart does not draw.
void AttachToAxes(QAbstractAxis* x, QAbstractAxis* y, std::initializer_list<QAbstractSeries*> all) {
  for (QAbstractSeries* series : all) {
    if (series == nullptr) continue;
    series->attachAxis(x);
    series->attachAxis(y);
  }
}

QColor Rgb(unsigned rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

std::int64_t Sum(const std::vector<std::int64_t>& counts) {
  return std::accumulate(counts.begin(), counts.end(), std::int64_t{0});
}

// Error bars over the points of a series at x = 0, 1, 2, ...: a line from value - error to
// value + error with short caps, drawn on top of the chart wherever its plot area is. On a
// log scale a bar that would reach down to zero stops at `lowest`.
class ErrorBarsItem : public QGraphicsItem {
 public:
  ErrorBarsItem(QChart* chart, QAbstractSeries* series, std::vector<double> values,
                std::vector<double> errors, QColor color = Qt::black,
                double lowest = -std::numeric_limits<double>::infinity())
      : QGraphicsItem(chart),
        chart_(chart),
        series_(series),
        values_(std::move(values)),
        errors_(std::move(errors)),
        color_(color),
        lowest_(lowest) {
    setZValue(20);
    QObject::connect(chart, &QChart::plotAreaChanged, [this] { prepareGeometryChange(); });
  }

  QRectF boundingRect() const override { return chart_->plotArea(); }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
    painter->save();
    painter->setClipRect(chart_->plotArea());
    painter->setPen(QPen(color_, 1.2));
    // A y of 1 maps on a linear and a log scale alike; only the width matters here.
    const double cap = std::abs(chart_->mapToPosition(QPointF(0.15, 1), series_).x() -
                                chart_->mapToPosition(QPointF(0, 1), series_).x());
    for (std::size_t i = 0; i < values_.size() && i < errors_.size(); ++i) {
      if (!(errors_[i] > 0) || !(values_[i] > lowest_)) continue;
      const double x = static_cast<double>(i);
      const QPointF low =
          chart_->mapToPosition(QPointF(x, std::max(values_[i] - errors_[i], lowest_)), series_);
      const QPointF high = chart_->mapToPosition(QPointF(x, values_[i] + errors_[i]), series_);
      painter->drawLine(low, high);
      painter->drawLine(low - QPointF(cap, 0), low + QPointF(cap, 0));
      painter->drawLine(high - QPointF(cap, 0), high + QPointF(cap, 0));
    }
    painter->restore();
  }

 private:
  QChart* chart_;
  QAbstractSeries* series_;
  std::vector<double> values_;
  std::vector<double> errors_;
  QColor color_;
  double lowest_;
};

// Blue below, red above, white on the mark, full colour at three standard errors.
QColor CellColor(double z) {
  const double t = std::clamp(std::abs(z) / 3.0, 0.0, 1.0);
  const QColor full = z < 0 ? QColor(33, 102, 172) : QColor(178, 24, 43);
  const auto mix = [t](int from, int to) {
    return static_cast<int>(std::lround(from + (to - from) * t));
  };
  return QColor(mix(255, full.red()), mix(255, full.green()), mix(255, full.blue()));
}

// The 216 cells as six rows (the first die) of 36 (the second and third die), each coloured
// by how far its count lies from an even 1/216 in standard errors: blue below, red above,
// white on the mark, full colour at three standard errors.
class CellGridItem : public QGraphicsItem {
 public:
  CellGridItem(QChart* chart, QAbstractSeries* series, std::vector<double> z_scores)
      : QGraphicsItem(chart), chart_(chart), series_(series), z_(std::move(z_scores)) {
    setZValue(20);
    QObject::connect(chart, &QChart::plotAreaChanged, [this] { prepareGeometryChange(); });
  }

  QRectF boundingRect() const override { return chart_->plotArea(); }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
    painter->save();
    painter->setPen(QPen(QColor(160, 160, 160), 0.5));
    for (std::size_t i = 0; i < z_.size(); ++i) {
      const double column = static_cast<double>(i % 36);
      const double row = static_cast<double>(i / 36);
      // Row 0 (first die 1) at the top, as the window's grid reads.
      const QPointF top_left = chart_->mapToPosition(QPointF(column, 6 - row), series_);
      const QPointF bottom_right = chart_->mapToPosition(QPointF(column + 1, 5 - row), series_);
      painter->setBrush(CellColor(z_[i]));
      painter->drawRect(QRectF(top_left, bottom_right));
    }
    painter->restore();
  }

 private:
  QChart* chart_;
  QAbstractSeries* series_;
  std::vector<double> z_;
};

// A sentence in the middle of the plot area, for a chart with nothing to show yet: it says
// so there, where the bars would be, instead of drawing bars of nothing.
class PlotNoteItem : public QGraphicsItem {
 public:
  PlotNoteItem(QChart* chart, QString text)
      : QGraphicsItem(chart), chart_(chart), text_(std::move(text)) {
    setZValue(30);
    QObject::connect(chart, &QChart::plotAreaChanged, [this] { prepareGeometryChange(); });
  }

  QRectF boundingRect() const override { return chart_->plotArea(); }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
    painter->save();
    QFont font = chart_->titleFont();
    font.setBold(false);
    font.setPixelSize(kNotePixels);
    painter->setFont(font);
    // On a white ground of its own, so that no line of the plot runs through it.
    const QRectF plot = chart_->plotArea();
    const QRectF box = painter->boundingRect(plot.adjusted(12, 0, -12, 0),
                                             Qt::AlignCenter | Qt::TextWordWrap, text_);
    painter->setPen(QColor(200, 200, 200));
    painter->setBrush(Qt::white);
    painter->drawRect(box.adjusted(-10, -6, 10, 6));
    painter->setPen(QColor(90, 90, 90));
    painter->drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text_);
    painter->restore();
  }

 private:
  static constexpr int kNotePixels = 16;
  QChart* chart_;
  QString text_;
};

// The heat map's key: the colour of every deviation from -3 to +3 standard errors, beside
// the grid, with its numbers.
class ColourScaleItem : public QGraphicsItem {
 public:
  explicit ColourScaleItem(QChart* chart) : QGraphicsItem(chart), chart_(chart) {
    setZValue(20);
    QObject::connect(chart, &QChart::plotAreaChanged, [this] { prepareGeometryChange(); });
  }

  QRectF boundingRect() const override {
    const QRectF plot = chart_->plotArea();
    return QRectF(plot.right(), plot.top() - 20, kScaleRoom, plot.height() + 40);
  }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
    const QRectF plot = chart_->plotArea();
    const QRectF bar(plot.right() + 14, plot.top(), 16, plot.height());
    QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
    for (int step = 0; step <= 12; ++step) {
      const double z = 3.0 - step * 0.5;
      gradient.setColorAt(step / 12.0, CellColor(z));
    }
    painter->save();
    painter->setPen(QPen(QColor(120, 120, 120), 0.8));
    painter->setBrush(gradient);
    painter->drawRect(bar);
    QFont font = chart_->titleFont();
    font.setBold(false);
    font.setPixelSize(kChartTextPixels);
    painter->setFont(font);
    painter->setPen(QColor(40, 40, 40));
    const struct {
      double z;
      const char* text;
    } marks[] = {{3, "+3 or more"}, {1.5, "+1.5"}, {0, "0"}, {-1.5, "-1.5"}, {-3, "-3 or less"}};
    for (const auto& mark : marks) {
      const double y = bar.top() + (3 - mark.z) / 6 * bar.height();
      painter->drawLine(QPointF(bar.right(), y), QPointF(bar.right() + 4, y));
      painter->drawText(QRectF(bar.right() + 7, y - 9, kScaleRoom - 40, 18),
                        Qt::AlignLeft | Qt::AlignVCenter, mark.text);
    }
    painter->drawText(QRectF(bar.left() - 10, plot.bottom() + 6, kScaleRoom, 16),
                      Qt::AlignLeft | Qt::AlignVCenter, "standard errors");
    painter->restore();
  }

  static constexpr int kScaleRoom = 120;

 private:
  QChart* chart_;
};

// A legend of lines, each drawn long enough to show its dash beside its colour, in the
// chart's right margin (which the chart leaves free for it).
class LineLegendItem : public QGraphicsItem {
 public:
  LineLegendItem(QChart* chart, std::vector<std::pair<QString, QPen>> entries)
      : QGraphicsItem(chart), chart_(chart), entries_(std::move(entries)) {
    setZValue(20);
    QObject::connect(chart, &QChart::plotAreaChanged, [this] { prepareGeometryChange(); });
  }

  QRectF boundingRect() const override {
    const QRectF plot = chart_->plotArea();
    return QRectF(plot.right(), plot.top(), kLegendRoom, plot.height() + 40);
  }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
    const QRectF plot = chart_->plotArea();
    QFont font = chart_->titleFont();
    font.setBold(false);
    font.setPixelSize(kChartTextPixels);
    painter->save();
    painter->setFont(font);
    const double row = kChartTextPixels + 7.0;
    const double height = row * static_cast<double>(entries_.size());
    double y = plot.top() + std::max(0.0, (plot.height() - height) / 2) + row / 2;
    const double left = plot.right() + 18;
    for (const auto& [name, pen] : entries_) {
      painter->setPen(pen);
      painter->drawLine(QPointF(left, y), QPointF(left + kSample, y));
      painter->setPen(QColor(40, 40, 40));
      // The name may take the chart's width to its right edge.
      const double text_left = left + kSample + 6;
      const double width = std::max(40.0, chart_->size().width() - text_left - 4);
      painter->drawText(QRectF(text_left, y - row / 2, width, row),
                        Qt::AlignLeft | Qt::AlignVCenter, name);
      y += row;
    }
    painter->restore();
  }

  static constexpr int kLegendRoom = 250;

 private:
  static constexpr double kSample = 32;
  QChart* chart_;
  std::vector<std::pair<QString, QPen>> entries_;
};

// Every text of a chart at a size that reads on a screen and on paper.
void SizeTexts(QChart* chart) {
  QFont title = chart->titleFont();
  title.setPixelSize(kChartTitlePixels);
  title.setBold(true);
  chart->setTitleFont(title);
  for (QAbstractAxis* axis : chart->axes()) {
    QFont labels = axis->labelsFont();
    labels.setPixelSize(kChartTextPixels);
    axis->setLabelsFont(labels);
    QFont heading = axis->titleFont();
    heading.setPixelSize(kChartTextPixels);
    heading.setBold(false);
    axis->setTitleFont(heading);
  }
  QFont legend = chart->legend()->font();
  legend.setPixelSize(kChartTextPixels);
  chart->legend()->setFont(legend);
}

// Labels the numbers 1 to `count` along `x` (at 0 to count - 1): every number where each has
// room for its label, else 1 and every fifth (and the last, where it stands clear of them),
// so that no two labels run together. Laid out again whenever the plot changes its width.
void LabelNumbers(QChart* chart, QCategoryAxis* x, std::size_t count) {
  auto every = std::make_shared<int>(0);
  const auto relabel = [x, count, every](double width) {
    const QFontMetricsF metrics(x->labelsFont());
    const double room = width / static_cast<double>(std::max<std::size_t>(count, 1));
    const double label = metrics.horizontalAdvance("88") + 8;
    const int step = room >= label ? 1 : (room * 5 >= label ? 5 : 10);
    if (*every == step) return;
    *every = step;
    for (const QString& old : x->categoriesLabels()) x->remove(old);
    std::size_t last_labelled = 0;
    for (std::size_t number = 1; number <= count; ++number) {
      const bool last = number == count && number >= last_labelled + 3;
      if (step == 1 || number == 1 || number % static_cast<std::size_t>(step) == 0 || last) {
        x->append(QString::number(number), static_cast<double>(number - 1));
        last_labelled = number;
      }
    }
  };
  // The size of the files first, so that a chart drawn once is labelled right at once.
  relabel(kChartFileSize.width() - 140.0);
  QObject::connect(chart, &QChart::plotAreaChanged, x,
                   [relabel](const QRectF& plot) { relabel(plot.width()); });
}

QChart* NewChart(const QString& title) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setBackgroundRoundness(0);
  chart->setMargins(QMargins(4, 4, 4, 4));
  return chart;
}

QLineSeries* ReferenceLine(const QString& name, double x0, double x1, double y) {
  auto* line = new QLineSeries;
  line->setName(name);
  line->append(x0, y);
  line->append(x1, y);
  line->setPen(QPen(Rgb(kReferenceRgb), 2, Qt::DashLine));
  return line;
}

// An entry of the legend for what the error bars are, or for why there are none: a series
// with no points draws nothing but its colour and name there.
QLineSeries* LegendEntry(QChart* chart, const QString& name, QColor color) {
  auto* entry = new QLineSeries;
  entry->setName(name);
  entry->setPen(QPen(color, 2));
  chart->addSeries(entry);
  return entry;
}

// Says in the legend what the error bars are, or why there are none; nothing without throws.
QLineSeries* ErrorsLegend(QChart* chart, bool drawn, const std::string& no_errors_note,
                          const std::string& errors_from) {
  if (drawn) {
    return LegendEntry(chart, QString::fromStdString("one standard error (" + errors_from + ")"),
                       Qt::black);
  }
  if (no_errors_note.empty()) return nullptr;
  return LegendEntry(chart, QString::fromStdString(no_errors_note), Qt::lightGray);
}

// Shares of the numbers 1 to N against an even 1/N, with error bars where they are known.
QChart* SharesChart(const QString& title, const std::vector<std::int64_t>& counts,
                    const std::vector<double>& errors, const std::string& no_errors_note,
                    const std::string& errors_from) {
  QChart* chart = NewChart(title);
  const std::int64_t total = Sum(counts);
  const double even = counts.empty() ? 0 : 1.0 / static_cast<double>(counts.size());
  // Drawn as the share less the even share: the bars stand on the even share, so they need
  // no cut axis, and the differences are what there is to see.
  std::vector<double> deviations;
  auto* set = new QBarSet(QString("share less 1/%1").arg(counts.size()));
  set->setColor(Rgb(kBarRgb));
  set->setBorderColor(Rgb(kBarRgb));
  for (std::size_t i = 0; i < counts.size() && total > 0; ++i) {
    const double share = static_cast<double>(counts[i]) / static_cast<double>(total);
    deviations.push_back(share - even);
    *set << share - even;
  }
  auto* bars = new QBarSeries;
  bars->append(set);
  bars->setBarWidth(0.7);
  chart->addSeries(bars);
  const double last = static_cast<double>(counts.size()) - 0.5;
  QLineSeries* reference =
      ReferenceLine(QString("1/%1 (an even share)").arg(counts.size()), -0.5, last, 0.0);
  chart->addSeries(reference);
  QLineSeries* errors_entry =
      total > 0 ? ErrorsLegend(chart, !errors.empty(), no_errors_note, errors_from) : nullptr;

  auto* x = new QCategoryAxis;
  x->setRange(-0.5, last);
  x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  x->setTitleText("number");
  chart->addAxis(x, Qt::AlignBottom);
  auto* y = new QValueAxis;
  y->setLabelFormat("%+.2e");
  y->setTitleText(QString("share - 1/%1").arg(counts.size()));
  chart->addAxis(y, Qt::AlignLeft);
  AttachToAxes(x, y, {bars, reference, errors_entry});
  SizeTexts(chart);
  LabelNumbers(chart, x, counts.size());

  // Room for the largest deviation and its error either way, and never less than four
  // standard errors of an even share among these throws: a run of fair dice then fills about
  // a quarter of the height, and a lean stands out against it at any length of run.
  const double throws = static_cast<double>(std::max<std::int64_t>(total, 1));
  double reach = 4.0 * std::sqrt(even * (1.0 - even) / throws);
  for (std::size_t i = 0; i < deviations.size() && total > 0; ++i) {
    const double error = i < errors.size() ? errors[i] : 0.0;
    reach = std::max(reach, std::abs(deviations[i]) + error);
  }
  if (total == 0) reach = even / 10;
  y->setRange(-reach * 1.15, reach * 1.15);
  if (total > 0 && !errors.empty()) new ErrorBarsItem(chart, bars, deviations, errors);
  if (total == 0) new PlotNoteItem(chart, "No throws yet: nothing to show");
  return chart;
}

QChart* CellsChart(const std::vector<std::int64_t>& cells) {
  QChart* chart = NewChart(ChartTitle(ChartKind::Cells216));
  const std::int64_t total = Sum(cells);
  const double n = static_cast<double>(total);
  const double p = 1.0 / 216.0;
  const double error = std::sqrt(n * p * (1 - p));
  std::vector<double> z;
  for (std::int64_t count : cells) {
    z.push_back(total > 0 ? (static_cast<double>(count) - n * p) / error : 0.0);
  }
  // The grid needs a series to map its cells through the axes; this one shows nothing.
  auto* frame = new QScatterSeries;
  frame->append(0, 0);
  frame->append(36, 6);
  frame->setMarkerSize(0.1);
  frame->setColor(Qt::transparent);
  frame->setBorderColor(Qt::transparent);
  chart->addSeries(frame);
  chart->legend()->hide();
  // Labels at the middle of the rows and of each run of six columns.
  auto* x = new QCategoryAxis;
  x->setRange(0, 36);
  x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  for (int second = 1; second <= 6; ++second) {
    x->append(QString::number(second), 6.0 * second - 3.0);
  }
  x->setTitleText("second die (in each, six cells: third die 1 to 6)");
  auto* y = new QCategoryAxis;
  y->setRange(0, 6);
  y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  for (int first = 6; first >= 1; --first) y->append(QString::number(first), 6.5 - first);
  y->setTitleText("first die");
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  AttachToAxes(x, y, {frame});
  SizeTexts(chart);
  // Room on the right for the colour scale.
  chart->setMargins(QMargins(4, 4, 4 + ColourScaleItem::kScaleRoom, 4));
  new CellGridItem(chart, frame, z);
  new ColourScaleItem(chart);
  if (total == 0) new PlotNoteItem(chart, "No throws yet: nothing to show");
  return chart;
}

// The run's shares of the gaps less the law's, as dots of `marker_size` pixels.
QScatterSeries* ObservedGapShares(qreal marker_size) {
  auto* observed = new QScatterSeries;
  observed->setName("observed share less the law's");
  observed->setColor(Rgb(kObservedRgb));
  observed->setBorderColor(Rgb(kObservedRgb));
  observed->setMarkerSize(marker_size);
  return observed;
}

// A linear axis around zero with room for every deviation and its error, and a little more.
QValueAxis* DeviationAxis(const std::vector<double>& deviations, const std::vector<double>& errors,
                          const QString& title) {
  double reach = 0;
  for (std::size_t i = 0; i < deviations.size(); ++i) {
    const double error = i < errors.size() ? errors[i] : 0.0;
    reach = std::max(reach, std::abs(deviations[i]) + error);
  }
  if (!(reach > 0)) reach = 1e-3;
  auto* y = new QValueAxis;
  y->setRange(-reach * 1.15, reach * 1.15);
  y->setLabelFormat("%+.1e");
  y->setTickCount(7);
  y->setTitleText(title);
  return y;
}

// The run's gaps in the classes of the fair-dice gap law, as how far each class's share lies
// from the law's: on a linear scale around the law (the dashed line at zero), with the run's
// error bar, so that a deviation of any size shows.
QChart* GapClassesChart(const ChartInput& input) {
  QChart* chart = NewChart(ChartTitle(ChartKind::Gaps));
  const std::int64_t total = Sum(input.gaps);
  QScatterSeries* observed = ObservedGapShares(9);
  std::vector<double> deviations;
  std::vector<double> errors;
  for (std::size_t i = 0; i < input.gap_classes.size() && total > 0; ++i) {
    const GapClassRow& row = input.gap_classes[i];
    deviations.push_back(row.share - row.reference);
    errors.push_back(row.standard_error);
    observed->append(static_cast<double>(i), row.share - row.reference);
  }
  const double last = static_cast<double>(input.gap_classes.size()) - 0.5;
  QLineSeries* reference =
      ReferenceLine(QString::fromStdString(input.gap_reference_name), -0.5, last, 0.0);
  chart->addSeries(reference);
  chart->addSeries(observed);
  bool any_errors = false;
  for (const GapClassRow& row : input.gap_classes)
    any_errors = any_errors || row.standard_error > 0;
  QLineSeries* errors_entry =
      total > 0 ? ErrorsLegend(chart, any_errors, input.gap_errors_note, input.errors_from)
                : nullptr;
  auto* x = new QCategoryAxis;
  x->setRange(-0.5, last);
  x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  for (std::size_t i = 0; i < input.gap_classes.size(); ++i) {
    x->append(QString::fromStdString(input.gap_classes[i].gaps), static_cast<double>(i));
  }
  x->setTitleText("gap between hits, in throws (classes of gap lengths)");
  QValueAxis* y = DeviationAxis(deviations, errors, "share - fair share");
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  AttachToAxes(x, y, {reference, observed, errors_entry});
  SizeTexts(chart);
  if (total > 0) new ErrorBarsItem(chart, observed, deviations, errors, Qt::black);
  if (total == 0) new PlotNoteItem(chart, "No hits yet: nothing to show");
  return chart;
}

// The gaps bin by bin, as how far each bin's share lies from the law of comparison the input
// names; without a law, their shares as they are.
QChart* GapsChart(const ChartInput& input) {
  if (!input.gap_classes.empty()) return GapClassesChart(input);
  QChart* chart = NewChart(ChartTitle(ChartKind::Gaps));
  const std::int64_t total = Sum(input.gaps);
  const bool against_law = input.gap_reference.size() == input.gaps.size();
  QScatterSeries* observed = ObservedGapShares(7);
  if (!against_law) observed->setName("observed share of the gaps");
  std::vector<double> deviations;
  for (std::size_t i = 0; i < input.gaps.size() && total > 0; ++i) {
    const double share = static_cast<double>(input.gaps[i]) / static_cast<double>(total);
    const double shown = against_law ? share - input.gap_reference[i] : share;
    deviations.push_back(shown);
    observed->append(static_cast<double>(i + 1), shown);
  }
  chart->addSeries(observed);
  QLineSeries* reference = nullptr;
  if (against_law) {
    reference = ReferenceLine(QString::fromStdString(input.gap_reference_name), 0, 66, 0.0);
    chart->addSeries(reference);
  }
  auto* x = new QValueAxis;
  x->setRange(0, 66);
  x->setTickCount(12);
  x->setLabelFormat("%d");
  x->setTitleText("gap between hits, in throws (65: longer than 64)");
  QValueAxis* y =
      DeviationAxis(deviations, {}, against_law ? "share - the law's share" : "share of the gaps");
  if (!against_law) {
    double top = 0;
    for (double d : deviations) top = std::max(top, d);
    y->setRange(0, top > 0 ? top * 1.15 : 1.0);
  }
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  AttachToAxes(x, y, {observed, reference});
  SizeTexts(chart);
  if (total == 0) new PlotNoteItem(chart, "No hits yet: nothing to show");
  return chart;
}

// A colour and a dash for every test: twelve colours that differ, and the dash turns with
// them, so that each line is told apart by either.
QPen TestPen(std::size_t family) {
  static const std::array<QColor, 12> kColors = {
      // No red: the dashed red line is p = 0.001.
      QColor(0x1f, 0x77, 0xb4), QColor(0x20, 0x20, 0x20), QColor(0x2c, 0xa0, 0x2c),
      QColor(0xff, 0x7f, 0x0e), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
      QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22),
      QColor(0x17, 0xbe, 0xcf), QColor(0x00, 0x3f, 0x5c), QColor(0x6b, 0x8e, 0x23)};
  // In widths of the pen: solid, dashed, dotted, dash-dotted.
  static const std::array<QList<qreal>, 4> kDashes = {QList<qreal>{}, QList<qreal>{4, 2},
                                                      QList<qreal>{1, 2}, QList<qreal>{4, 2, 1, 2}};
  QPen pen(kColors[family % kColors.size()], 2.2);
  pen.setCapStyle(Qt::FlatCap);
  const QList<qreal>& dashes = kDashes[family % kDashes.size()];
  if (!dashes.isEmpty()) pen.setDashPattern(dashes);
  return pen;
}

// The steps of a log axis from `bottom` to 1 in whole powers of ten, few enough that every
// label has room: a decade each, or 2, 5, 10, 20 or 50 of them.
double DecadesPerStep(double decades) {
  for (const double step : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0}) {
    if (decades / step <= 8) return step;
  }
  return 100;
}

QChart* PValuesChart(const ChartInput& input) {
  QChart* chart = NewChart(ChartTitle(ChartKind::PValues));
  double smallest = 1e-4;
  double first = 1024;
  double last = 2048;
  std::vector<QLineSeries*> lines;
  for (std::size_t family = 0; family < input.fit_names.size(); ++family) {
    auto* line = new QLineSeries;
    line->setName(QString::fromStdString(input.fit_names[family]));
    line->setPen(TestPen(family));
    line->setPointsVisible(true);
    for (const CheckpointFits& point : input.checkpoints) {
      if (family >= point.p_values.size() || point.throws <= 0) continue;
      const double p = point.p_values[family];
      if (!std::isfinite(p)) continue;
      // A p-value that underflows is drawn at the bottom of the scale.
      const double shown = std::max(p, 1e-300);
      line->append(static_cast<double>(point.throws), shown);
      smallest = std::min(smallest, shown);
    }
    lines.push_back(line);
    chart->addSeries(line);
  }
  for (const CheckpointFits& point : input.checkpoints) {
    if (point.throws <= 0) continue;
    const double throws = static_cast<double>(point.throws);
    first = std::min(first, throws);
    last = std::max(last, throws);
  }
  QLineSeries* band = ReferenceLine("p = 0.001", first, last, 1e-3);
  chart->addSeries(band);
  lines.push_back(band);
  // A line per test, more names than a row below the chart holds: the legend stands on the
  // right, each entry a piece of its line long enough to show colour and dash alike.
  chart->legend()->hide();
  std::vector<std::pair<QString, QPen>> entries;
  for (QLineSeries* line : lines) entries.emplace_back(line->name(), line->pen());
  chart->setMargins(QMargins(4, 4, 4 + LineLegendItem::kLegendRoom, 4));
  new LineLegendItem(chart, std::move(entries));

  auto* x = new QLogValueAxis;
  x->setBase(10);
  x->setMinorTickCount(8);
  x->setLabelFormat("%.0e");
  x->setRange(std::pow(10.0, std::floor(std::log10(first))),
              std::pow(10.0, std::ceil(std::log10(last * 1.01))));
  x->setTitleText("throws counted (checkpoints)");
  // A label at every step of whole powers of ten, down to one below the smallest p-value:
  // numbers at any depth, as 1e-100, 1e-80, ..., 1.
  const double decades = std::ceil(-std::log10(smallest));
  const double step = DecadesPerStep(decades);
  auto* y = new QLogValueAxis;
  y->setBase(std::pow(10.0, step));
  y->setLabelFormat("%g");
  y->setRange(std::pow(10.0, -std::ceil(decades / step) * step), 1.0);
  y->setTitleText("p-value");
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  for (QLineSeries* line : lines) AttachToAxes(x, y, {line});
  SizeTexts(chart);
  if (input.checkpoints.empty()) new PlotNoteItem(chart, "No checkpoint yet: nothing to show");
  return chart;
}

// Lays the chart out at `size` in a scene of its own, as a view would, and paints it.
template <typename Paint>
void RenderOffscreen(QChart* chart, QSize size, Paint paint) {
  QGraphicsScene scene;
  scene.addItem(chart);
  chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
  // The chart lays out its axes and plot area when its layout request is handled.
  QApplication::sendPostedEvents();
  QApplication::processEvents();
  paint(scene);
  scene.removeItem(chart);
}

}  // namespace

QString ChartTitle(ChartKind kind) {
  switch (kind) {
    case ChartKind::RangeShares:
      return "Range numbers 1 to 38: share of the throws against 1/38";
    case ChartKind::MapShares:
      return "Map numbers 1 to 36: share of the throws against 1/36";
    case ChartKind::Cells216:
      return "216 ordered throws: deviation from 1/216 in standard errors";
    case ChartKind::Gaps:
      return "Gaps between hits";
    case ChartKind::PValues:
      return "p-values at the checkpoints";
  }
  return {};
}

QString ChartFileName(ChartKind kind) {
  switch (kind) {
    case ChartKind::RangeShares:
      return "range-shares";
    case ChartKind::MapShares:
      return "map-shares";
    case ChartKind::Cells216:
      return "cells-216";
    case ChartKind::Gaps:
      return "gaps";
    case ChartKind::PValues:
      return "p-values";
  }
  return {};
}

QChart* MakeChart(ChartKind kind, const ChartInput& input) {
  switch (kind) {
    case ChartKind::RangeShares:
      return SharesChart(ChartTitle(kind), input.range_numbers, input.range_errors,
                         input.range_errors_note, input.errors_from);
    case ChartKind::MapShares:
      return SharesChart(ChartTitle(kind), input.map_numbers, {}, {}, input.errors_from);
    case ChartKind::Cells216:
      return CellsChart(input.cells_216);
    case ChartKind::Gaps:
      return GapsChart(input);
    case ChartKind::PValues:
      return PValuesChart(input);
  }
  return NewChart(QString());
}

QImage ChartImage(ChartKind kind, const ChartInput& input, QSize size) {
  QChart* chart = MakeChart(kind, input);
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::white);
  RenderOffscreen(chart, size, [&](QGraphicsScene& scene) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(QPointF(0, 0), size));
  });
  delete chart;
  return image;
}

QByteArray ChartSvg(ChartKind kind, const ChartInput& input, QSize size) {
  QChart* chart = MakeChart(kind, input);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  RenderOffscreen(chart, size, [&](QGraphicsScene& scene) {
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(ChartTitle(kind));
    QPainter painter(&generator);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(QPointF(0, 0), size));
  });
  delete chart;
  QByteArray svg = buffer.data();
  // The document starts at its <svg> element; what comes before only matters to a file.
  const qsizetype start = svg.indexOf("<svg");
  if (start > 0) svg = svg.mid(start);
  // A browser knows no family "Sans Serif": name the generic one after whatever Qt wrote.
  svg.replace(QByteArray("font-family=\"Sans Serif\""),
              QByteArray("font-family=\"DejaVu Sans, Liberation Sans, sans-serif\""));
  // The generator gives the size in millimetres, which HTML does not take: the size is the
  // picture's pixels.
  const qsizetype tag_end = svg.indexOf('>');
  QString tag = QString::fromUtf8(svg.left(tag_end));
  tag.replace(QRegularExpression(R"( width="[^"]*")"), QString(" width=\"%1\"").arg(size.width()));
  tag.replace(QRegularExpression(R"( height="[^"]*")"),
              QString(" height=\"%1\"").arg(size.height()));
  return tag.toUtf8() + svg.mid(tag_end);
}

}  // namespace vardello
