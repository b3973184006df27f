// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace vardello {

// SIGINT and SIGTERM close `window` as its close button does: a running test stops at its
// next event point and the program ends with status 0. The handler only writes a byte to a
// socket; the window is closed by the event loop, where closing is safe.
void CloseOnSignals(QWidget& window);

}  // namespace vardello
