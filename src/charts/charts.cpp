// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/charts.h"

#include <QApplication>
#include <QBuffer>
#include <QFont>
#include <QGraphicsScene>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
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

  static QColor ColorOf(double z) {
    const double t = std::clamp(std::abs(z) / 3.0, 0.0, 1.0);
    const QColor full = z < 0 ? QColor(33, 102, 172) : QColor(178, 24, 43);
    const auto mix = [t](int from, int to) {
      return static_cast<int>(std::lround(from + (to - from) * t));
    };
    return QColor(mix(255, full.red()), mix(255, full.green()), mix(255, full.blue()));
  }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
    painter->save();
    painter->setPen(QPen(QColor(160, 160, 160), 0.5));
    for (std::size_t i = 0; i < z_.size(); ++i) {
      const double column = static_cast<double>(i % 36);
      const double row = static_cast<double>(i / 36);
      // Row 0 (first die 1) at the top, as the window's grid reads.
      const QPointF top_left = chart_->mapToPosition(QPointF(column, 6 - row), series_);
      const QPointF bottom_right = chart_->mapToPosition(QPointF(column + 1, 5 - row), series_);
      painter->setBrush(ColorOf(z_[i]));
      painter->drawRect(QRectF(top_left, bottom_right));
    }
    painter->restore();
  }

 private:
  QChart* chart_;
  QAbstractSeries* series_;
  std::vector<double> z_;
};

QChart* NewChart(const QString& title) {
  auto* chart = new QChart;
  chart->setTitle(title);
  QFont title_font = chart->titleFont();
  title_font.setPointSizeF(title_font.pointSizeF() * 1.25);
  title_font.setBold(true);
  chart->setTitleFont(title_font);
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
QLineSeries* ErrorsLegend(QChart* chart, bool drawn, const std::string& no_errors_note) {
  if (drawn) return LegendEntry(chart, "one standard error (batch means)", Qt::black);
  if (no_errors_note.empty()) return nullptr;
  return LegendEntry(chart, QString::fromStdString(no_errors_note), Qt::lightGray);
}

// Shares of the numbers 1 to N against an even 1/N, with error bars where they are known.
QChart* SharesChart(const QString& title, const std::vector<std::int64_t>& counts,
                    const std::vector<double>& errors, const std::string& no_errors_note) {
  QChart* chart = NewChart(title);
  const std::int64_t total = Sum(counts);
  const double even = counts.empty() ? 0 : 1.0 / static_cast<double>(counts.size());
  // Drawn as the share less the even share: the bars stand on the even share, so they need
  // no cut axis, and the differences are what there is to see.
  std::vector<double> deviations;
  auto* set = new QBarSet(QString("share less 1/%1").arg(counts.size()));
  set->setColor(Rgb(kBarRgb));
  set->setBorderColor(Rgb(kBarRgb));
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const double share =
        total > 0 ? static_cast<double>(counts[i]) / static_cast<double>(total) : 0.0;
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
      total > 0 ? ErrorsLegend(chart, !errors.empty(), no_errors_note) : nullptr;

  // Every number would crowd the axis: label 1, every fifth and the last ones.
  auto* x = new QCategoryAxis;
  x->setRange(-0.5, last);
  x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const std::size_t number = i + 1;
    if (number == 1 || number % 5 == 0 || number + 2 > counts.size()) {
      x->append(QString::number(number), static_cast<double>(i));
    }
  }
  x->setTitleText("number");
  chart->addAxis(x, Qt::AlignBottom);
  auto* y = new QValueAxis;
  y->setLabelFormat("%+.2e");
  y->setTitleText(QString("share - 1/%1").arg(counts.size()));
  chart->addAxis(y, Qt::AlignLeft);
  AttachToAxes(x, y, {bars, reference, errors_entry});

  // Room for the largest deviation and its error either way, and never less than four
  // standard errors of an even share among these throws: a run of fair dice then fills about
  // a quarter of the height, and a lean stands out against it at any length of run.
  const double throws = static_cast<double>(std::max<std::int64_t>(total, 1));
  double reach = 4.0 * std::sqrt(even * (1.0 - even) / throws);
  for (std::size_t i = 0; i < deviations.size() && total > 0; ++i) {
    const double error = i < errors.size() ? errors[i] : 0.0;
    reach = std::max(reach, std::abs(deviations[i]) + error);
  }
  if (total == 0) reach = even;
  y->setRange(-reach * 1.15, reach * 1.15);
  if (total > 0 && !errors.empty()) new ErrorBarsItem(chart, bars, deviations, errors);
  if (total == 0) chart->setTitle(title + " (no throws yet)");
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
  new CellGridItem(chart, frame, z);
  if (total == 0) chart->setTitle(chart->title() + " (no throws yet)");
  return chart;
}

// The run's shares of the gaps, as dots of `marker_size` pixels.
QScatterSeries* ObservedGapShares(qreal marker_size) {
  auto* observed = new QScatterSeries;
  observed->setName("observed share of the gaps");
  observed->setColor(Rgb(kObservedRgb));
  observed->setBorderColor(Rgb(kObservedRgb));
  observed->setMarkerSize(marker_size);
  return observed;
}

// The run's gaps in the classes of the fair-dice gap law, against that law: both as shares of
// all gaps, each with its error bar (the law's are small beside the run's).
QChart* GapClassesChart(const ChartInput& input) {
  QChart* chart = NewChart(ChartTitle(ChartKind::Gaps));
  const std::int64_t total = Sum(input.gaps);
  QScatterSeries* observed = ObservedGapShares(8);
  auto* reference = new QLineSeries;
  reference->setName(QString::fromStdString(input.gap_reference_name));
  reference->setPen(QPen(Rgb(kReferenceRgb), 2, Qt::DashLine));
  reference->setPointsVisible(true);
  double smallest = 1;
  std::vector<double> shares;
  std::vector<double> share_errors;
  std::vector<double> references;
  std::vector<double> reference_errors;
  for (std::size_t i = 0; i < input.gap_classes.size(); ++i) {
    const GapClassRow& row = input.gap_classes[i];
    const double x = static_cast<double>(i);
    shares.push_back(total > 0 ? row.share : 0.0);
    share_errors.push_back(row.standard_error);
    references.push_back(row.reference);
    reference_errors.push_back(row.reference_error);
    if (total > 0 && row.share > 0) {  // a log scale has no place for none
      observed->append(x, row.share);
      smallest = std::min(smallest, std::max(row.share - row.standard_error, row.share / 2));
    }
    if (row.reference > 0) {
      reference->append(x, row.reference);
      smallest = std::min(smallest, row.reference);
    }
  }
  chart->addSeries(reference);
  chart->addSeries(observed);
  bool errors = false;
  for (const GapClassRow& row : input.gap_classes) errors = errors || row.standard_error > 0;
  QLineSeries* errors_entry =
      total > 0 ? ErrorsLegend(chart, errors, input.gap_errors_note) : nullptr;
  const double last = static_cast<double>(input.gap_classes.size()) - 0.5;
  auto* x = new QCategoryAxis;
  x->setRange(-0.5, last);
  x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  for (std::size_t i = 0; i < input.gap_classes.size(); ++i) {
    x->append(QString::fromStdString(input.gap_classes[i].gaps), static_cast<double>(i));
  }
  x->setTitleText("gap between hits, in throws (classes of gap lengths)");
  auto* y = new QLogValueAxis;
  y->setBase(10);
  y->setLabelFormat("%.0e");
  const double bottom = std::pow(10.0, std::floor(std::log10(smallest)));
  y->setRange(bottom, 1.0);
  y->setTitleText("share of the gaps");
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  AttachToAxes(x, y, {reference, observed, errors_entry});
  new ErrorBarsItem(chart, reference, references, reference_errors, Rgb(kReferenceRgb), bottom);
  if (total > 0) new ErrorBarsItem(chart, observed, shares, share_errors, Qt::black, bottom);
  if (total == 0) chart->setTitle(chart->title() + " (no hits yet)");
  return chart;
}

// The gaps bin by bin against the law of comparison the input names.
QChart* GapsChart(const ChartInput& input) {
  if (!input.gap_classes.empty()) return GapClassesChart(input);
  QChart* chart = NewChart(ChartTitle(ChartKind::Gaps));
  const std::int64_t total = Sum(input.gaps);
  QScatterSeries* observed = ObservedGapShares(7);
  double smallest = 1;
  for (std::size_t i = 0; i < input.gaps.size() && total > 0; ++i) {
    if (input.gaps[i] == 0) continue;  // a log scale has no place for none
    const double share = static_cast<double>(input.gaps[i]) / static_cast<double>(total);
    observed->append(static_cast<double>(i + 1), share);
    smallest = std::min(smallest, share);
  }
  chart->addSeries(observed);
  QLineSeries* reference = nullptr;
  if (!input.gap_reference.empty()) {
    reference = new QLineSeries;
    reference->setName(QString::fromStdString(input.gap_reference_name));
    reference->setPen(QPen(Rgb(kReferenceRgb), 2, Qt::DashLine));
    // The last bin holds every longer gap, a tail of the law rather than one of its points:
    // the line stops before it.
    for (std::size_t i = 0; i + 1 < input.gap_reference.size(); ++i) {
      if (input.gap_reference[i] <= 0) continue;
      reference->append(static_cast<double>(i + 1), input.gap_reference[i]);
      smallest = std::min(smallest, input.gap_reference[i]);
    }
    chart->addSeries(reference);
  }
  auto* x = new QValueAxis;
  x->setRange(0, 66);
  x->setTickCount(12);
  x->setLabelFormat("%d");
  x->setTitleText("gap between hits, in throws (65: longer than 64)");
  auto* y = new QLogValueAxis;
  y->setBase(10);
  y->setLabelFormat("%.0e");
  y->setRange(std::pow(10.0, std::floor(std::log10(smallest))), 1.0);
  y->setTitleText("share of the gaps");
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  AttachToAxes(x, y, {observed, reference});
  if (total == 0) chart->setTitle(chart->title() + " (no hits yet)");
  return chart;
}

QChart* PValuesChart(const ChartInput& input) {
  QChart* chart = NewChart(ChartTitle(ChartKind::PValues));
  static const std::array<QColor, 6> kLineColors = {
      QColor(0x34, 0x65, 0xa4), QColor(0x4e, 0x9a, 0x06), QColor(0xf5, 0x79, 0x00),
      QColor(0x75, 0x50, 0x7b), QColor(0xc1, 0x7d, 0x11), QColor(0x55, 0x57, 0x53)};
  double smallest = 1e-4;
  double first = 1024;
  double last = 2048;
  std::vector<QLineSeries*> lines;
  for (std::size_t family = 0; family < input.fit_names.size(); ++family) {
    auto* line = new QLineSeries;
    line->setName(QString::fromStdString(input.fit_names[family]));
    // More tests than colours: the second round of colours is drawn dash-dotted.
    line->setPen(QPen(kLineColors[family % kLineColors.size()], 2,
                      family < kLineColors.size() ? Qt::SolidLine : Qt::DashDotLine));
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
  // A line per test: more names than a row below the chart holds.
  chart->legend()->setAlignment(Qt::AlignRight);
  QFont legend_font = chart->legend()->font();
  legend_font.setPointSizeF(legend_font.pointSizeF() * 0.85);
  chart->legend()->setFont(legend_font);
  QLineSeries* band = ReferenceLine("p = 0.001", first, last, 1e-3);
  chart->addSeries(band);
  lines.push_back(band);

  auto* x = new QLogValueAxis;
  x->setBase(10);
  x->setMinorTickCount(8);
  x->setLabelFormat("%.0e");
  x->setRange(std::pow(10.0, std::floor(std::log10(first))),
              std::pow(10.0, std::ceil(std::log10(last * 1.01))));
  x->setTitleText("throws counted (checkpoints)");
  auto* y = new QLogValueAxis;
  y->setBase(10);
  y->setLabelFormat("%.0e");
  y->setRange(std::pow(10.0, std::floor(std::log10(smallest))), 1.0);
  y->setTitleText("p-value");
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  for (QLineSeries* line : lines) AttachToAxes(x, y, {line});
  if (input.checkpoints.empty()) chart->setTitle(chart->title() + " (no checkpoint yet)");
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
      return "The 216 ordered throws: deviation from 1/216 in standard errors "
             "(blue below, red above)";
    case ChartKind::Gaps:
      return "Gaps between hits";
    case ChartKind::PValues:
      return "Goodness of fit over the checkpoints";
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
                         input.range_errors_note);
    case ChartKind::MapShares:
      return SharesChart(ChartTitle(kind), input.map_numbers, {}, {});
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
