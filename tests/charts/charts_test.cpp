// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/charts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QPainter>
#include <QXmlStreamReader>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <memory>

#include "evidence/batch_means.h"
#include "evidence/fair_reference.h"

namespace vardello {
namespace {

// Counts as even as can be, with a few cells pushed off on purpose.
ChartInput EvenInput() {
  ChartInput input;
  input.range_numbers.assign(38, 10000);
  input.map_numbers.assign(36, 10000);
  input.cells_216.assign(216, 10000);
  input.gaps.assign(65, 1000);
  input.fit_names = {"216 cells", "map numbers 1-36"};
  input.checkpoints = {{1024, {0.5, 0.2}}, {2048, {0.01, 1e-5}}};
  return input;
}

// The chart laid out and painted as the files are, kept so that its axes can say where a
// value is drawn.
struct Drawn {
  std::unique_ptr<QChart> chart;
  QImage image{kChartFileSize, QImage::Format_ARGB32};
  QGraphicsScene scene;

  Drawn(ChartKind kind, const ChartInput& input) : chart(MakeChart(kind, input)) {
    scene.addItem(chart.get());
    chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(kChartFileSize)));
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), QRectF(image.rect()));
  }
  ~Drawn() { scene.removeItem(chart.get()); }

  QRgb At(QPointF value) const {
    const QPointF pixel = chart->mapToPosition(value, chart->series().front());
    return image.pixel(pixel.toPoint()) & 0xffffff;
  }
};

// A bar stands where its number's count puts it: above the even share for a number that came
// out too often, below it for one that came out too seldom, and nothing of the bar colour
// where a number's share is even.
TEST(ChartsTest, TheBarsOfTheSharesStandWhereTheCountsPutThem) {
  for (const ChartKind kind : {ChartKind::RangeShares, ChartKind::MapShares}) {
    ChartInput input = EvenInput();
    std::vector<std::int64_t>& counts =
        kind == ChartKind::RangeShares ? input.range_numbers : input.map_numbers;
    counts[4] = 12000;  // number 5
    counts[9] = 8000;   // number 10
    const double total = 10000.0 * static_cast<double>(counts.size());
    const double even = 1.0 / static_cast<double>(counts.size());
    const double high = 12000 / total - even;
    const double low = 8000 / total - even;
    Drawn drawn(kind, input);
    EXPECT_EQ(drawn.At({4, high / 2}), kBarRgb);
    EXPECT_NE(drawn.At({4, -high / 2}), kBarRgb);
    EXPECT_EQ(drawn.At({9, low / 2}), kBarRgb);
    EXPECT_NE(drawn.At({9, -low / 2}), kBarRgb);
    EXPECT_NE(drawn.At({20, high / 2}), kBarRgb);
    EXPECT_NE(drawn.At({20, low / 2}), kBarRgb);
  }
}

// The heat map: red where a cell came out too often, blue too seldom, white on the mark.
TEST(ChartsTest, TheCellsAreColouredByTheirDeviation) {
  ChartInput input = EvenInput();
  input.cells_216[0] = 11000;   // 1-1-1, top left
  input.cells_216[215] = 9000;  // 6-6-6, bottom right
  Drawn drawn(ChartKind::Cells216, input);
  const QColor top_left = QColor::fromRgb(drawn.At({0.5, 5.5}));
  const QColor bottom_right = QColor::fromRgb(drawn.At({35.5, 0.5}));
  const QColor middle = QColor::fromRgb(drawn.At({17.5, 3.5}));
  EXPECT_GT(top_left.red(), 150);
  EXPECT_LT(top_left.blue(), 80);
  EXPECT_GT(bottom_right.blue(), 150);
  EXPECT_LT(bottom_right.red(), 80);
  EXPECT_GT(middle.red(), 240);
  EXPECT_GT(middle.green(), 240);
  EXPECT_GT(middle.blue(), 240);
}

// The statistics of batch means as the charts take them, with the fair-dice gap law of the
// shipped queue size: every range share with a standard error of `error`.
ChartInput WithBatchMeans(ChartInput input, double error) {
  ChartBatches batches;
  batches.range_numbers.resize(38);
  for (RangeNumberRow& row : batches.range_numbers) row.standard_error = error;
  batches.gap_classes = DescribeGapClasses(BatchMeans{}, ShippedFairReference(335));
  for (GapClassRow& row : batches.gap_classes) row.standard_error = 0.01;
  batches.batches = 32;
  batches.has_reference = true;
  AddBatchMeans(input, batches);
  return input;
}

bool Dark(QRgb rgb) { return qGray(rgb) < 128 && rgb != kBarRgb; }

// A line of an error bar is thinner than two pixels and smoothed: dark in one of the pixels
// around where it is drawn.
bool DarkLineAt(const Drawn& drawn, QPointF value) {
  const QPoint pixel = drawn.chart->mapToPosition(value, drawn.chart->series().front()).toPoint();
  for (const int dx : {-1, 0, 1}) {
    if (Dark(drawn.image.pixel(pixel + QPoint(dx, 0)) & 0xffffff)) return true;
  }
  return false;
}

// An error bar runs through its share from share - error to share + error; without errors
// there is none, and the legend says why.
TEST(ChartsTest, ErrorBarsRunWhereTheErrorsPutThem) {
  const double error = 1e-3;
  {
    Drawn drawn(ChartKind::RangeShares, WithBatchMeans(EvenInput(), error));
    for (const double at : {error / 2, -error / 2}) EXPECT_TRUE(DarkLineAt(drawn, {20, at}));
    EXPECT_FALSE(DarkLineAt(drawn, {20, error * 1.1}));
    EXPECT_FALSE(DarkLineAt(drawn, {20.3, error / 2}));
  }
  ChartInput input = EvenInput();
  input.range_errors_note = "no error bars: fewer than two batches of 256 random throws";
  std::unique_ptr<QChart> chart(MakeChart(ChartKind::RangeShares, input));
  QStringList legend;
  for (const QAbstractSeries* series : chart->series()) legend << series->name();
  EXPECT_TRUE(legend.contains(QString::fromStdString(input.range_errors_note)))
      << legend.join(", ").toStdString();
  EXPECT_FALSE(legend.contains("one standard error (batch means)"));
}

// With the fair-dice law the gaps are drawn in its classes: how far each class's share of the
// run lies from the law's share of that class, on a linear scale around the law's line at 0.
TEST(ChartsTest, TheGapClassesStandAgainstTheFairDiceLaw) {
  ChartInput input = EvenInput();
  input.gaps[0] = 3000;  // the class of gaps of one throw: far above fair dice
  input = WithBatchMeans(input, 1e-4);
  ASSERT_EQ(input.gap_classes.size(), std::size_t{kGapClassCount});
  const double total = 3000 + 64 * 1000;
  EXPECT_EQ(input.gap_classes[0].share, 3000 / total);
  EXPECT_EQ(input.gap_classes[9].share, 1000 / total);  // 65 and longer: the last bin
  Drawn drawn(ChartKind::Gaps, input);
  // A little beside the middle of a point, where its error bar runs.
  for (const double k : {0.0, 9.0}) {
    const GapClassRow& row = input.gap_classes[static_cast<std::size_t>(k)];
    const double deviation = row.share - row.reference;
    EXPECT_EQ(drawn.At({k + 0.03, deviation}), kObservedRgb) << row.gaps;
    EXPECT_NE(drawn.At({k + 0.03, -deviation}), kObservedRgb) << row.gaps;
    EXPECT_TRUE(DarkLineAt(drawn, {k, deviation + 0.008})) << row.gaps;
    bool law = false;  // the dashed line of the law, somewhere beside the point
    for (double dx = 0.2; dx < 0.45; dx += 0.02)
      law = law || drawn.At({k + dx, 0}) == kReferenceRgb;
    EXPECT_TRUE(law) << row.gaps;
  }
}

// Every chart, with counts and without, is a standalone SVG element of a size in pixels, well
// formed as XML, and a picture of the file size; an empty one says why it is empty.
TEST(ChartsTest, EveryChartDrawsAsSvgAndPicture) {
  for (const int which : {0, 1, 2}) {
    const bool empty = which == 0;
    const ChartInput input = empty        ? ChartInput{}
                             : which == 1 ? EvenInput()
                                          : WithBatchMeans(EvenInput(), 1e-4);
    for (const ChartKind kind : kAllCharts) {
      SCOPED_TRACE(ChartFileName(kind).toStdString() + (empty ? " empty" : "") +
                   (which == 2 ? " with batch means" : ""));
      const QByteArray svg = ChartSvg(kind, input);
      ASSERT_TRUE(svg.startsWith("<svg"));
      EXPECT_TRUE(svg.contains(" width=\"900\" height=\"420\""));
      EXPECT_FALSE(svg.contains("font-family=\"Sans Serif\""));
      QXmlStreamReader xml(svg);
      while (!xml.atEnd()) xml.readNext();
      EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
      const QImage image = ChartImage(kind, input);
      EXPECT_EQ(image.size(), kChartFileSize);
      // An empty chart says so in the plot, and keeps its title whole.
      EXPECT_EQ(svg.contains("yet: nothing to show"), empty);
      std::unique_ptr<QChart> chart(MakeChart(kind, input));
      EXPECT_EQ(chart->title(), ChartTitle(kind));
    }
  }
}

// With nothing counted the shares chart draws no bar at all, where bars of nothing would
// stand at minus the even share.
TEST(ChartsTest, AnEmptyChartDrawsNoBars) {
  for (const ChartKind kind : {ChartKind::RangeShares, ChartKind::MapShares}) {
    Drawn drawn(kind, ChartInput{});
    int bar = 0;
    for (int y = 0; y < drawn.image.height(); ++y) {
      for (int x = 0; x < drawn.image.width(); ++x) {
        bar += (drawn.image.pixel(x, y) & 0xffffff) == kBarRgb ? 1 : 0;
      }
    }
    // The legend's one square of the bar colour, no more.
    EXPECT_LT(bar, 200) << ChartFileName(kind).toStdString();
  }
}

// The texts of an SVG chart, in the order drawn.
QStringList SvgTexts(const QByteArray& svg) {
  QStringList texts;
  QXmlStreamReader xml(svg);
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QString("text")) {
      texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
  }
  return texts;
}

// The p-value axis is labelled with numbers at any depth, however small the p-values, and
// every test has a colour of its own and its entry in the legend; no text is cut short.
TEST(ChartsTest, ThePValueAxisIsLabelledWithNumbersAtAnyDepth) {
  for (const double smallest : {0.2, 1e-7, 1e-95, 1e-300}) {
    ChartInput input;
    for (int i = 0; i < 11; ++i) input.fit_names.push_back("test " + std::to_string(i));
    for (const std::int64_t throws : {1024, 2048, 4096}) {
      CheckpointFits fits{throws, std::vector<double>(11, 0.5)};
      fits.p_values[3] = throws == 4096 ? smallest : 0.3;
      input.checkpoints.push_back(fits);
    }
    const QStringList texts = SvgTexts(ChartSvg(ChartKind::PValues, input));
    SCOPED_TRACE(smallest);
    EXPECT_FALSE(texts.contains("...")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("1"));
    int numbers = 0;
    for (const QString& text : texts) {
      bool number = false;
      const double value = text.toDouble(&number);
      if (number && value > 0 && value <= 1) ++numbers;
      EXPECT_FALSE(text.endsWith("...") || text.endsWith(QChar(0x2026))) << text.toStdString();
    }
    EXPECT_GE(numbers, 2);
    for (int i = 0; i < 11; ++i) EXPECT_TRUE(texts.contains(QString("test %1").arg(i))) << i;
    std::unique_ptr<QChart> chart(MakeChart(ChartKind::PValues, input));
    QList<QColor> colors;
    for (QAbstractSeries* series : chart->series()) {
      const QColor color = static_cast<QLineSeries*>(series)->pen().color();
      EXPECT_FALSE(colors.contains(color)) << series->name().toStdString();
      colors << color;
    }
  }
}

// The numbers along the shares' axis never run together: every number where each has room,
// every fifth where they would not.
TEST(ChartsTest, TheNumbersOfTheSharesNeverRunTogether) {
  for (const ChartKind kind : {ChartKind::RangeShares, ChartKind::MapShares}) {
    const ChartInput input = EvenInput();
    for (const int width : {420, 900, 1600}) {
      std::unique_ptr<QChart> chart(MakeChart(kind, input));
      QGraphicsScene scene;
      scene.addItem(chart.get());
      chart->setGeometry(QRectF(0, 0, width, 420));
      QApplication::sendPostedEvents();
      QApplication::processEvents();
      auto* x = static_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).front());
      QStringList labels = x->categoriesLabels();
      const double room = chart->plotArea().width() / (kind == ChartKind::RangeShares ? 38 : 36);
      const double needed = QFontMetricsF(x->labelsFont()).horizontalAdvance("88");
      std::vector<int> numbers;
      for (const QString& label : labels) numbers.push_back(label.toInt());
      for (std::size_t i = 1; i < numbers.size(); ++i) {
        EXPECT_GE((numbers[i] - numbers[i - 1]) * room, needed)
            << width << ": " << labels.join(" ").toStdString();
      }
      if (room >= needed + 8) {
        EXPECT_EQ(numbers.size(), kind == ChartKind::RangeShares ? 38u : 36u);
      }
      scene.removeItem(chart.get());
    }
  }
}

// Hits that came independently at the run's rate: the reference law's bins add up to one.
TEST(ChartsTest, TheIndependentGapReferenceIsALaw) {
  ChartInput input = EvenInput();
  AddIndependentGapReference(input);
  ASSERT_EQ(input.gap_reference.size(), 65u);
  double sum = 0;
  for (double p : input.gap_reference) sum += p;
  EXPECT_NEAR(sum, 1.0, 1e-12);
  const double rate = 20000.0 / (216.0 * 10000.0);
  EXPECT_NEAR(input.gap_reference[0], rate, 1e-15);

  ChartInput no_hits = EvenInput();
  no_hits.range_numbers[36] = no_hits.range_numbers[37] = 0;
  AddIndependentGapReference(no_hits);
  EXPECT_TRUE(no_hits.gap_reference.empty());
}

}  // namespace
}  // namespace vardello
