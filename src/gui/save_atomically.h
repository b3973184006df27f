// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

namespace vardello {

// Writes `bytes` to `path` through a temporary file in the same folder that replaces the old
// file only once it is complete (a device or a pipe takes them in place): every save of the
// window is whole or not at all. On failure `error` names the path and the reason.
bool SaveAtomically(const QString& path, const QByteArray& bytes, QString& error);

}  // namespace vardello
