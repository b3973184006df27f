// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

#include "session/results_document.h"

namespace vardello {

// The report as text: how the run was made, the scoreboard, the hits panel and the tests of
// the random throws.
std::string ReportText(const ResultsDocument& report);

}  // namespace vardello
