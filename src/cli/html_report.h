// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>

namespace vardello {

// The HTML report is drawn by vardello-report, a program of its own, so that this one needs
// no display library. It is looked for beside this program (as installed), then where the
// build puts it, then on the PATH; nothing when it is none of these.
std::optional<std::string> FindReportProgram();

// Hands `json` to the report program, which writes the page at `html_path`. Runs it directly,
// never through a shell, with the paths as plain arguments. False with `error` set when it
// could not run or did not write the page. `html_path` "-" is standard output; the page names
// its results as `results_name`.
bool WriteHtmlReport(const std::string& program, const std::string& json,
                     const std::string& html_path, const std::string& results_name,
                     std::string& error);

}  // namespace vardello
