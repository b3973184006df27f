// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace vardello {

// The name and version of the results document's layout, as vardello-sim --json and the
// window's saves write it and vardello-report reads it; docs/vardello-sim.schema.json
// describes it, and it changes whenever a field changes its meaning or type.
inline constexpr const char* kResultsSchema = "vardello-sim/2";

}  // namespace vardello
