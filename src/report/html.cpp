// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/html.h"

namespace vardello {

namespace {

// Builds the report page as one string, appended from top to bottom. ReportHtmlOf draws each chart
// as SVG and hands the drawings to ReportHtml, which writes the head, the settings, the command,
// the tables and the figures in that order. Text taken from the results passes through HtmlEscape
// once, at the point where it is appended; the stylesheet and the SVG are markup already and go in
// as they are. The style sits inside the page because its security policy admits inline styles and
// no stylesheet from elsewhere.
constexpr const char* kStyle = R"(
body { font-family: "DejaVu Sans", "Liberation Sans", sans-serif; margin: 1.5em auto;
       max-width: 960px; color: #222; background: #fff; }
h1 { font-size: 1.6em; margin-bottom: 0.2em; }
h2 { font-size: 1.2em; margin-top: 1.6em; border-bottom: 1px solid #ccc; }
table { border-collapse: collapse; margin: 0.5em 0; }
caption { text-align: left; font-weight: bold; padding: 0.3em 0; }
th, td { border: 1px solid #ccc; padding: 0.15em 0.6em; }
th { background: #eef2f7; text-align: left; }
td { font-variant-numeric: tabular-nums; }
td.number { text-align: right; }
pre { background: #f4f4f4; padding: 0.6em; overflow-x: auto; }
figure { margin: 1em 0; }
figure svg { display: block; width: 100%; height: auto; }
figcaption { font-size: 0.9em; color: #555; }
p.note { color: #555; }
)";

// Checks the characters only and parses nothing: "12.5%" and "1e-05" pass, and so does a lone "-",
// while "yes", "1,000" and an empty cell do not. The answer decides nothing but the alignment of a
// cell.
bool LooksNumeric(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == '%')) {
      return false;
    }
  }
  return true;
}

void Table(std::string& page, const ReportTable& table) {
  page += "<table id=\"" + HtmlEscape(table.id) + "\">\n<caption>" + HtmlEscape(table.caption) +
          "</caption>\n<thead><tr>";
  for (const std::string& head : table.header) page += "<th>" + HtmlEscape(head) + "</th>";
  page += "</tr></thead>\n<tbody>\n";
  for (const auto& row : table.rows) {
    page += "<tr>";
    for (std::size_t i = 0; i < row.size(); ++i) {
      // The first cell of a row is its label and stays left-aligned even when it is all digits.
      const bool number = i > 0 && LooksNumeric(row[i]);
      page += number ? "<td class=\"number\">" : "<td>";
      page += HtmlEscape(row[i]) + "</td>";
    }
    page += "</tr>\n";
  }
  page += "</tbody>\n</table>\n";
}

// Gives plain text, not HTML: the caller escapes it, apostrophes included. The switch has no
// default label, so a compiler that warns of unhandled enumerators can point at a newly added
// kind; a value outside the cases gets an empty note.
const char* ChartNote(ChartKind kind) {
  switch (kind) {
    case ChartKind::RangeShares:
      return "Each number's share of the counted throws less an even 1/38 (the dashed line). "
             "Error bars are drawn where the run gives the share's standard error from batch "
             "means.";
    case ChartKind::MapShares:
      return "Each map number's share of the counted throws less an even 1/36 (the dashed "
             "line).";
    case ChartKind::Cells216:
      return "Every throw per ordered roll, first die by row, second and third die by column; "
             "the colour is the deviation from 1/216 in standard errors, full colour at 3.";
    case ChartKind::Gaps:
      return "The share of the gaps between hits in each class of lengths against the gap "
             "law that fair dice give at the run's queue size, on a log scale, each with one "
             "standard error; for a queue size with no measured law, every gap length against "
             "hits that came independently at the run's hit rate.";
    case ChartKind::PValues:
      return "The p-value of each test of the random throws at every checkpoint of the run "
             "(each doubling of the throws, with --checkpoints; otherwise at its end), on a log "
             "scale; the dashed line is p = 0.001.";
  }
  return "";
}

}  // namespace

// Works in one pass over the input, so the ampersands it writes are not escaped again: "a<b" gives
// "a&lt;b". A second call on that result would give "a&amp;lt;b", which a browser shows as
// "a&lt;b". UTF-8 text comes through whole, since no byte of a multi-byte character equals one of
// the five characters replaced.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  // A lower bound only: each replacement makes the text longer, and the string then grows as
  // needed.
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string ReportHtml(const Results& results,
                       const std::vector<std::pair<ChartKind, QByteArray>>& charts) {
  std::string page;
  page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // Nothing may be fetched and no script may run: the page is the whole report.
  page +=
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'; img-src data:\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  page += "<title>Vardello report</title>\n<style>" + std::string(kStyle) + "</style>\n";
  page += "</head>\n<body>\n<h1>Vardello report</h1>\n";
  page += "<p class=\"note\">Written by " + HtmlEscape(results.program) + " " +
          HtmlEscape(results.version) + ".</p>\n";

  page += "<h2 id=\"settings-head\">Settings</h2>\n<table id=\"settings\">\n<tbody>\n";
  for (const auto& [name, value] : results.settings) {
    page += "<tr><th>" + HtmlEscape(name) + "</th><td>" + HtmlEscape(value) + "</td></tr>\n";
  }
  page += "</tbody>\n</table>\n";

  page += "<h2>The same run again</h2>\n";
  if (results.command.empty()) {
    page += "<p class=\"note\">The results file does not say how the run was made.</p>\n";
  } else {
    // Shell quoting comes first and HTML escaping second. The word "a b" becomes 'a b' and then
    // &#39;a b&#39;, which the browser shows, and lets the reader copy, as 'a b'. In the other
    // order the shell quotes would enclose HTML entities.
    page += "<pre id=\"command\"><code>" + HtmlEscape(ShellCommand(results.command)) +
            "</code></pre>\n";
  }

  page += "<h2>Tables</h2>\n";
  for (const ReportTable& table : results.tables) Table(page, table);

  page += "<h2>Charts</h2>\n";
  // The note does not end the section: the loop below still writes a figure for every chart it was
  // given.
  if (!results.has_counts) {
    page +=
        "<p class=\"note\">The results file holds no counts of the range experiment; the "
        "charts are empty.</p>\n";
  }
  for (const auto& [kind, svg] : charts) {
    page += "<figure id=\"chart-" + ChartFileName(kind).toStdString() + "\">\n";
    // Not escaped, or the browser would show the drawing's source as text. The length is passed
    // along, so the copy does not stop at a zero byte.
    page += std::string(svg.constData(), static_cast<std::size_t>(svg.size()));
    page += "\n<figcaption>" + HtmlEscape(ChartTitle(kind).toStdString()) + ". " +
            HtmlEscape(ChartNote(kind)) + "</figcaption>\n</figure>\n";
  }
  page += "</body>\n</html>\n";
  return page;
}

std::string ReportHtmlOf(const Results& results) {
  std::vector<std::pair<ChartKind, QByteArray>> charts;
  // The order of kAllCharts becomes the order of the figures on the page.
  for (ChartKind kind : kAllCharts) charts.emplace_back(kind, ChartSvg(kind, results.charts));
  return ReportHtml(results, charts);
}

}  // namespace vardello
