// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <array>

#include "charts/chart_input.h"

class QChart;

namespace vardello {

enum class ChartKind { RangeShares, MapShares, Cells216, Gaps, PValues };

inline constexpr std::array<ChartKind, 5> kAllCharts = {ChartKind::RangeShares,
                                                        ChartKind::MapShares, ChartKind::Cells216,
                                                        ChartKind::Gaps, ChartKind::PValues};

// The colours the charts draw with; the report's browser test looks for them on the page.
inline constexpr unsigned kBarRgb = 0x3465a4;        // the bars of the shares
inline constexpr unsigned kReferenceRgb = 0xcc0000;  // what fair dice would give
inline constexpr unsigned kObservedRgb = 0x3465a4;   // the observed gaps

// The sizes of the charts' texts, in pixels: the titles, and every other text.
inline constexpr int kChartTitlePixels = 15;
inline constexpr int kChartTextPixels = 12;

// The size the charts are drawn at for files and the report.
inline constexpr QSize kChartFileSize{900, 420};

QString ChartTitle(ChartKind kind);
// A short name for files: "range-shares", "map-shares", "cells-216", "gaps", "p-values".
QString ChartFileName(ChartKind kind);

// A new chart of the input; the caller owns it.
QChart* MakeChart(ChartKind kind, const ChartInput& input);

// The chart drawn offscreen at `size`, as a picture and as an SVG document (the XML
// declaration left out, so it can stand inside a web page as it is). Needs a QApplication.
QImage ChartImage(ChartKind kind, const ChartInput& input, QSize size = kChartFileSize);
QByteArray ChartSvg(ChartKind kind, const ChartInput& input, QSize size = kChartFileSize);

}  // namespace vardello
