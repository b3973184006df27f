// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/html.h"

#include <algorithm>

namespace vardello {

namespace {

// Turns the results of one run into a single HTML page, built in one string that each section
// appends to in reading order: summary, settings, command, tables, charts. ReportHtmlOf draws the
// charts and passes them to ReportHtml, which writes the head and lets Summary and Table write
// their sections. Text from the results goes through HtmlEscape on its way in, after any grouping
// of digits, while the chart SVG goes in as markup. The class names that VerdictClass, Summary and
// Table write are the selectors of this stylesheet, so a name changed in one place must change in
// the other.
constexpr const char* kStyle = R"(
body { font-family: "DejaVu Sans", "Liberation Sans", sans-serif; margin: 1.5em auto;
       max-width: 1000px; padding: 0 1em; color: #222; background: #fff; }
h1 { font-size: 1.6em; margin-bottom: 0.2em; }
h2 { font-size: 1.2em; margin-top: 1.6em; border-bottom: 1px solid #ccc; }
h3 { font-size: 1.05em; margin: 1.2em 0 0.3em; }
table { border-collapse: collapse; margin: 0.5em 0; font-size: 0.94em; }
th, td { border: 1px solid #ccc; padding: 0.15em 0.4em; vertical-align: top; }
th { background: #eef2f7; text-align: left; }
td { font-variant-numeric: tabular-nums; }
td.number { text-align: right; white-space: nowrap; }
pre { background: #f4f4f4; padding: 0.6em; overflow-x: auto; white-space: pre-wrap; }
figure { margin: 1em 0; }
figure svg { display: block; width: 100%; height: auto; }
figcaption { font-size: 0.9em; color: #555; }
p.note { color: #555; }
.verdict-normal { color: #1b5e20; }
.verdict-unusual { color: #8a5300; font-weight: bold; }
.verdict-suspicious { color: #b23c00; font-weight: bold; }
.verdict-failed { color: #b00020; font-weight: bold; }
td.verdict-unusual { background: #fff4d6; }
td.verdict-suspicious { background: #ffe3cc; }
td.verdict-failed { background: #fde0e3; }
#summary table td { padding: 0.3em 0.6em; }
#summary td.word { font-weight: bold; white-space: nowrap; }
p.worst { font-size: 1.25em; margin: 0.4em 0; }
table.grid td, table.grid th { text-align: center; padding: 0.1em 0.15em; font-size: 0.75em; }
table.grid td:first-child { text-align: left; min-width: 7em; }
.wide { overflow-x: auto; max-width: 100%; }
th.verdict, td.verdict { position: sticky; right: 0; background: #fff; max-width: 11em;
                         box-shadow: inset 2px 0 #ccc, inset -1px 0 #ccc; }
th.verdict { background: #eef2f7; }
td.verdict.verdict-unusual { background: #fff4d6; }
td.verdict.verdict-suspicious { background: #ffe3cc; }
td.verdict.verdict-failed { background: #fde0e3; }
table.grid td:first-child, table.grid th:first-child { position: sticky; left: 0;
                                                       box-shadow: inset -2px 0 #ccc; }
table.grid td:last-child, table.grid th:last-child { position: sticky; right: 0;
                                                     box-shadow: inset 2px 0 #ccc; }
table.grid td:first-child, table.grid td:last-child { background: #fff; }
table.grid th:first-child, table.grid th:last-child { background: #eef2f7; }
table.grid td.verdict-unusual { background: #fff4d6; }
table.grid td.verdict-suspicious { background: #ffe3cc; }
table.grid td.verdict-failed { background: #fde0e3; }
@media print {
  body { max-width: none; margin: 0; padding: 0; font-size: 10pt; }
  h1, h2, h3 { break-after: avoid; page-break-after: avoid; break-inside: avoid; }
  section { break-inside: avoid; page-break-inside: avoid; }
  table, figure, pre, tr { break-inside: avoid; page-break-inside: avoid; }
  .wide { overflow: visible; }
  /* Paper does not scroll: every column is printed where it falls, and the grid smaller. */
  th.verdict, td.verdict, table.grid td:first-child, table.grid th:first-child,
  table.grid td:last-child, table.grid th:last-child { position: static; box-shadow: none; }
  table.grid td, table.grid th { font-size: 0.7em; padding: 0.1em; }
  /* A table longer than a page goes on over the next one, its head repeated: kept whole, it
     would leave its heading alone on a page. */
  section.long, section.long table { break-inside: auto; page-break-inside: auto; }
}
)";

// Tests characters, not grammar: "-1.5e-3", "12%" and "1,234" pass, and so does a lone "-", while
// "1/38" and "5 %" fail on the slash and the space. That is enough for its one use, choosing the
// right-aligned class of a cell.
bool LooksNumeric(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    // The comma is in the set because Table asks after Grouped has put commas in; without it a
    // large count would lose its right alignment.
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == '%' ||
          c == ',')) {
      return false;
    }
  }
  return true;
}

// A whole number of more than four digits with a comma between its thousands, for the eye;
// any other text as it is.
std::string Grouped(const std::string& text) {
  // A leading minus is set apart so that it is neither counted as a digit nor followed by a comma:
  // "-123456" becomes "-123,456".
  const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.size() - sign <= 4) return text;
  // One character that is not a digit returns the whole text untouched, so "12345.6" and text
  // grouped already come back as they were.
  for (std::size_t i = sign; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return text;
  }
  std::string out = text.substr(0, sign);
  const std::size_t digits = text.size() - sign;
  for (std::size_t i = 0; i < digits; ++i) {
    // A comma goes in wherever a multiple of three digits is still to come: "1234567" has 7
    // digits, so before i = 1 (6 left) and i = 4 (3 left), giving "1,234,567". The test i > 0
    // keeps "123456" from starting with one.
    if (i > 0 && (digits - i) % 3 == 0) out += ',';
    out += text[sign + i];
  }
  return out;
}

// The lists hold column indexes counted from 0; an index beyond the last column of a table matches
// no cell and has no effect.
bool Contains(const std::vector<std::size_t>& list, std::size_t i) {
  return std::find(list.begin(), list.end(), i) != list.end();
}

// The class a verdict word is drawn in; none for any other text.
std::string VerdictClass(const std::string& word) {
  // The match is exact and case-sensitive. The class is put together from this list and not from
  // the word given, so it goes into an attribute without escaping.
  for (const char* verdict : {"normal", "unusual", "suspicious", "failed"}) {
    if (word == verdict) return std::string("verdict-") + verdict;
  }
  return "";
}

// Each text becomes a paragraph of its own, escaped, so markup in an intro or a note is shown as
// text. An empty list adds nothing.
void Paragraphs(std::string& page, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) page += "<p class=\"note\">" + HtmlEscape(text) + "</p>\n";
}

void Table(std::string& page, const ReportTable& table) {
  // A table with more than three verdict columns is drawn as a grid: small centred cells, with the
  // first and last columns held in view by the stylesheet.
  const bool grid = table.verdict_columns.size() > 3;
  // More rows than a printed page holds.
  const bool long_table = table.rows.size() > 40;
  // The suffix keeps the section's id apart from the table's own, since ids must be unique in a
  // page. The class "long" lets the section break across printed pages, which the print rules
  // otherwise avoid.
  page += "<section id=\"" + HtmlEscape(table.id) + "-section\"" +
          (long_table ? " class=\"long\"" : "") + ">\n";
  // With a heading, the caption drops to a third-level title below the intro; without one, the
  // caption takes the heading's place, so the section has a second-level title either way.
  if (!table.heading.empty()) {
    page += "<h2>" + HtmlEscape(table.heading) + "</h2>\n";
    Paragraphs(page, table.intro);
    page += "<h3>" + HtmlEscape(table.caption) + "</h3>\n";
  } else {
    page += "<h2>" + HtmlEscape(table.caption) + "</h2>\n";
    Paragraphs(page, table.intro);
  }
  page += "<div class=\"wide\"><table id=\"" + HtmlEscape(table.id) + "\"" +
          (grid ? " class=\"grid\"" : "") + ">\n<thead><tr>";
  // A table's one verdict column is its answer: it keeps to the right edge of the table's
  // box when the table is wider than the window, so it is read without scrolling.
  const bool kept = !grid && table.verdict_columns.size() == 1;
  for (std::size_t i = 0; i < table.header.size(); ++i) {
    page += kept && Contains(table.verdict_columns, i) ? "<th class=\"verdict\">" : "<th>";
    page += HtmlEscape(table.header[i]) + "</th>";
  }
  page += "</tr></thead>\n<tbody>\n";
  for (const auto& row : table.rows) {
    page += "<tr>";
    // Runs over the cells the row has, not over the header, so a short row gives fewer cells and
    // is not read past its end.
    for (std::size_t i = 0; i < row.size(); ++i) {
      const std::string text = Contains(table.count_columns, i) ? Grouped(row[i]) : row[i];
      const bool verdict = Contains(table.verdict_columns, i);
      // The verdict is looked up in the raw cell. An unknown word gives no class here, and the
      // cell is then drawn plain.
      std::string cls = verdict ? VerdictClass(row[i]) : "";
      // The first column holds the row's label and stays left-aligned even when it is a number.
      if (cls.empty() && i > 0 && !verdict && LooksNumeric(text)) cls = "number";
      // Both classes are needed together: "verdict" holds the cell at the right edge on a white
      // ground, and "verdict verdict-failed", for one, matches the more specific rule that colours
      // that ground.
      if (kept && verdict) cls = cls.empty() ? "verdict" : "verdict " + cls;
      page += cls.empty() ? "<td>" : "<td class=\"" + cls + "\">";
      page += HtmlEscape(text) + "</td>";
    }
    page += "</tr>\n";
  }
  page += "</tbody>\n</table></div>\n";
  Paragraphs(page, table.notes);
  page += "</section>\n";
}

// A figure and its unit, and an error and its sign, are not parted at a line's end. A line
// may break after a hyphen even before a no-break space, so a word joiner holds the sign to it.
std::string KeptTogether(std::string text) {
  // The replacements hold entities, so the text must be escaped before it comes here; escaped
  // afterwards, their ampersands would show on the page. "0.5 +- 0.1 %" gets a joiner and a
  // no-break space after the sign, and a no-break space before the percent sign.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"+- ", "+-&#8288;&nbsp;"},
                                 std::pair<std::string, std::string>{" %", "&nbsp;%"}}) {
    // The search goes on behind the text just put in, so a replacement is not searched again.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
  }
  return text;
}

// The answer first: the worst verdict in its colour and in words, then a line per question.
void Summary(std::string& page, const Results& results) {
  page += "<section id=\"summary\">\n<h2>Summary</h2>\n";
  // This branch closes the section itself before it returns, as the closing tags at the end are
  // not reached.
  if (results.summary.empty()) {
    page +=
        "<p class=\"note\">The results file holds no summary (it was written by an older "
        "version); the tables below hold every verdict.</p>\n</section>\n";
    return;
  }
  if (!results.worst.empty()) {
    page += "<p class=\"worst\">Worst verdict: <strong class=\"" + VerdictClass(results.worst) +
            "\">" + HtmlEscape(results.worst) + "</strong></p>\n";
  } else {
    page += "<p class=\"worst\">Worst verdict: <strong>none, nothing was tested</strong></p>\n";
  }
  page +=
      "<table id=\"summary-table\">\n<thead><tr><th>Question</th><th>Answer</th>"
      "<th>What it rests on</th></tr></thead>\n<tbody>\n";
  for (const SummaryRow& row : results.summary) {
    // The colour comes from the row's verdict, while the cell shows its word, so the two may
    // differ in wording.
    const std::string cls = VerdictClass(row.verdict);
    page += "<tr id=\"summary-" + HtmlEscape(row.key) + "\"><th>" + HtmlEscape(row.question) +
            "</th><td class=\"word" + (cls.empty() ? "" : " " + cls) + "\">" +
            HtmlEscape(row.word) + "</td><td>" + KeptTogether(HtmlEscape(row.text)) +
            "</td></tr>\n";
  }
  page += "</tbody>\n</table>\n</section>\n";
}

// Matches any name with one of the two words in it, in lower case. A match on a setting that is
// not a whole number does no harm, as Grouped gives such a value back unchanged.
bool IsCountSetting(const std::string& name) {
  return name.find("count") != std::string::npos || name.find("throws") != std::string::npos;
}

// Plain text, escaped by the caller. The switch has no default, so a compiler that warns about
// unhandled enumerators can point out a new chart kind; the empty string after it covers a value
// outside the enumeration.
const char* ChartNote(ChartKind kind) {
  switch (kind) {
    case ChartKind::RangeShares:
      return "Each number's share of the counted throws less an even 1/38 (the dashed line). "
             "Error bars are drawn where the run gives the share's standard error (from batch "
             "means, or from the spread between replications).";
    case ChartKind::MapShares:
      return "Each map number's share of the counted throws less an even 1/36 (the dashed "
             "line).";
    case ChartKind::Cells216:
      return "Every throw per ordered roll, first die by row, second and third die by column; "
             "the colour is the deviation from 1/216 in standard errors (blue below, red "
             "above), full colour at 3, as the scale beside the grid shows.";
    case ChartKind::Gaps:
      return "How far the share of the gaps between hits in each class of lengths lies from "
             "the gap law that fair dice give at the run's queue size (the dashed line at "
             "zero), each with one standard error; for a queue size with no measured law, "
             "every gap length against hits that came independently at the run's hit rate.";
    case ChartKind::PValues:
      return "The p-value of each test of the random throws at every checkpoint of the run "
             "(each doubling of the throws, with --checkpoints; otherwise at its end, as for "
             "the summed counts of replications), on a log "
             "scale, each test in a colour and a dash of its own; the dashed red line is "
             "p = 0.001.";
  }
  return "";
}

}  // namespace

// Replaces the five characters with a meaning in markup, both quotes among them, so the result
// fits element text and quoted attributes alike. One pass over the input means an ampersand it
// writes is not escaped again, but a second call would do that: "<" would become "&amp;lt;". Other
// bytes pass unchanged, which keeps UTF-8 whole.
std::string HtmlEscape(std::string_view text) {
  std::string out;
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
                       const std::vector<std::pair<ChartKind, QByteArray>>& charts,
                       const PageOrigin& origin) {
  std::string page;
  page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // Nothing may be fetched and no script may run: the page is the whole report.
  page +=
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'; img-src data:\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  page += "<title>Vardello report</title>\n<style>" + std::string(kStyle) + "</style>\n";
  page += "</head>\n<body>\n<h1>Vardello report</h1>\n";
  // Each part of the origin is optional and brings its own leading word, so the sentence still
  // reads when some are empty: with only a host it begins "Made on" and the host's name.
  page += "<p class=\"note\" id=\"made\">Made";
  if (!origin.when.empty()) page += " " + HtmlEscape(origin.when);
  if (!origin.host.empty()) page += " on " + HtmlEscape(origin.host);
  if (!origin.results_file.empty()) page += " from " + HtmlEscape(origin.results_file);
  page += "; the results were written by " + HtmlEscape(results.program) + " " +
          HtmlEscape(results.version) + ".</p>\n";

  Summary(page, results);

  page +=
      "<section id=\"settings-section\">\n<h2 id=\"settings-head\">Settings</h2>\n"
      "<table id=\"settings\">\n<tbody>\n";
  for (const auto& [name, value] : results.settings) {
    page += "<tr><th>" + HtmlEscape(name) + "</th><td>" +
            HtmlEscape(IsCountSetting(name) ? Grouped(value) : value) + "</td></tr>\n";
  }
  page += "</tbody>\n</table>\n</section>\n";

  page += "<section id=\"command-section\">\n<h2>The same run again</h2>\n";
  if (results.command.empty()) {
    page += "<p class=\"note\">The results file does not say how the run was made.</p>\n";
  } else {
    // The command line is put together first and escaped last, so the browser turns the entities
    // back and a copy from the page gives the command itself.
    page += "<pre id=\"command\"><code>" + HtmlEscape(ShellCommand(results.command)) +
            "</code></pre>\n";
  }
  page += "</section>\n";

  for (const ReportTable& table : results.tables) Table(page, table);

  page += "<h2>Charts</h2>\n";
  // Adds a note only; the figures below are still written.
  if (!results.has_counts) {
    page +=
        "<p class=\"note\">The results file holds no counts of the range experiment; the "
        "charts are empty.</p>\n";
  }
  for (const auto& [kind, svg] : charts) {
    page += "<figure id=\"chart-" + ChartFileName(kind).toStdString() + "\">\n";
    // The SVG is put inline unescaped, as part of the page's own markup, so each entry must be an
    // element that can stand inside a figure, without an XML declaration before it.
    page += std::string(svg.constData(), static_cast<std::size_t>(svg.size()));
    page += "\n<figcaption>" + HtmlEscape(ChartTitle(kind).toStdString()) + ". " +
            HtmlEscape(ChartNote(kind)) + "</figcaption>\n</figure>\n";
  }
  page += "</body>\n</html>\n";
  return page;
}

// The figures come in the order of kAllCharts. A caller that already has the drawings can pass
// them to ReportHtml directly.
std::string ReportHtmlOf(const Results& results, const PageOrigin& origin) {
  std::vector<std::pair<ChartKind, QByteArray>> charts;
  for (ChartKind kind : kAllCharts) charts.emplace_back(kind, ChartSvg(kind, results.charts));
  return ReportHtml(results, charts, origin);
}

}  // namespace vardello
