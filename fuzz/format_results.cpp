// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <cstdlib>
#include <string>

#include "format_inputs.h"
#include "report/html.h"
#include "report/results_reader.h"

namespace vardello::fuzz {

// Text the reader refuses must come with a message and ends there; text it accepts goes on to
// ReportHtmlOf, whose page must begin with the HTML doctype.
void ResultsInput(std::string_view json_text) {
  Results results;
  std::string error;
  if (!ReadResults(std::string(json_text), results, error)) {
    if (error.empty()) std::abort();
    return;
  }
  const std::string page = ReportHtmlOf(results);
  if (page.rfind("<!DOCTYPE html>", 0) != 0) std::abort();
}

}  // namespace vardello::fuzz
