// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace vardello {

// Makes every window of the program a frame by its title to a screen reader: the main window
// (a scroll area, which would show its surface alone) and the plain widgets that are windows
// (the charts, the photo), which would be fillers. Once per process; later calls do nothing.
void InstallAccessibleWindows();

}  // namespace vardello
