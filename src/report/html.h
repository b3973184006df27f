// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "charts/charts.h"
#include "report/results_reader.h"

namespace vardello {

// Text made safe for HTML content and attribute values.
std::string HtmlEscape(std::string_view text);

// Where and when the page was made, as its head says; an empty field is left out.
struct PageOrigin {
  std::string when;          // "2027-01-02 22:50 UTC"
  std::string host;          // the machine's name
  std::string results_file;  // the results file as named, or what stood for it
};

// The whole page: one self-contained HTML5 document with no script and nothing fetched from
// outside (its content security policy forbids both), the charts inline as SVG.
std::string ReportHtml(const Results& results,
                       const std::vector<std::pair<ChartKind, QByteArray>>& charts,
                       const PageOrigin& origin = {});

// The page of a results file, its charts drawn offscreen; needs a QApplication.
std::string ReportHtmlOf(const Results& results, const PageOrigin& origin = {});

}  // namespace vardello
