// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include "charts/chart_input.h"
#include "charts/charts.h"

namespace vardello {

// What a chart shows and where it strays furthest, in words, for a screen reader: the
// chart's accessible description. "No throws counted yet" before there is anything to show.
QString ChartDescription(ChartKind kind, const ChartInput& input);

}  // namespace vardello
