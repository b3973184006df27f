# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What browser_test.sh reads from a report page's DOM, for a run's page and a run of many's."""
import html.parser


# The tables as the browser's DOM holds them.
class Tables(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.tables, self.current, self.row, self.cell, self.pre = {}, None, None, None, None
        self.sections, self.headings, self.heading = [], [], None
        self.figure, self.svg_text, self.pvalue_texts = None, None, []
    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "section":
            self.sections.append(attrs.get("id", ""))
        elif tag == "h2":
            self.heading = ""
        elif tag == "figure":
            self.figure = attrs.get("id", "")
        elif tag == "text" and self.figure == "chart-p-values":
            self.svg_text = ""
        if tag == "table":
            self.current = self.tables.setdefault(attrs.get("id", ""), [])
        elif tag == "tr" and self.current is not None:
            self.row = []
        elif tag in ("td", "th") and self.row is not None:
            self.cell = ""
        elif tag == "pre" and attrs.get("id") == "command":
            self.pre = ""
    def handle_endtag(self, tag):
        if tag == "h2" and self.heading is not None:
            self.headings.append(self.heading.strip())
            self.heading = None
        elif tag == "figure":
            self.figure = None
        elif tag == "text" and self.svg_text is not None:
            self.pvalue_texts.append(self.svg_text.strip())
            self.svg_text = None
        if tag == "table":
            self.current = None
        elif tag == "tr" and self.row is not None:
            self.current.append(self.row)
            self.row = None
        elif tag in ("td", "th") and self.cell is not None:
            self.row.append(self.cell.strip())
            self.cell = None
        elif tag == "pre" and self.pre is not None:
            self.command, self.pre = self.pre, None
    def handle_data(self, data):
        if self.heading is not None:
            self.heading += data
        if self.svg_text is not None:
            self.svg_text += data
        if self.cell is not None:
            self.cell += data
        if self.pre is not None:
            self.pre += data



# The rows of the tests, by the names the results give them.
TITLES = {"categories": "categories", "sub_categories": "sub-categories",
          "cells_216": "216 cells", "map_numbers": "map numbers 1-36",
          "map_numbers_others": "map numbers, not First or Second",
          "hit_by_map_number": "First or Second x map number",
          "repeats": "repeats of the throw before", "hit_rate": "hit rate",
          "share_37": "share of 37", "share_38": "share of 38",
          "first_share": "First among First or Second", "gap_law": "gap law"}
def verdict_word(test):
    return test["verdict"] if test["tested"] else "not tested: " + test["not_tested"]


def check_summary(dom, results, failures):
    """Each line of the summary gives the word of the results."""
    summary = {row[0]: row for row in dom.tables.get("summary-table", [])[1:]}
    for line in results["summary"]["lines"]:
        row = summary.get(line["question"])
        if row is None or row[1] != line["word"]:
            failures.append(f"summary {line['question']}: page {row}, results {line['word']!r}")
