# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# help2man makes subsections of the help's EXIT STATUS and FILES, and breaks a paragraph of
# the help after its first line (an .IP after the first line of a .PP): sections of their
# own, and whole paragraphs. A long run of words joined by commas (the log's header) may
# break after a comma, where the page would otherwise overrun its line.
{
  if ($0 ~ /^\.SS "(EXIT STATUS|SEE ALSO|FILES):"$/) {
    sub(/^\.SS "/, ".SH \"")
    sub(/:"$/, "\"")
  }
  if ($0 == ".IP" && before == ".PP") next
  if ($0 !~ /^[.]/ && $0 !~ / / && length($0) > 50) gsub(/,/, ",\\:")
  before = last
  last = $0
  print
}
