// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/save_atomically.h"

#include <QFile>
#include <string>
#include <string_view>

#include "core/whole_file.h"

namespace vardello {

// Hands Qt's path and bytes to WriteWhole, the path in the platform's file-name encoding by way of
// QFile::encodeName. The reason for a failure comes back behind the path; on success `error` is
// left untouched.
bool SaveAtomically(const QString& path, const QByteArray& bytes, QString& error) {
  std::string reason;
  if (!WriteWhole(QFile::encodeName(path).toStdString(),
                  std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                  reason)) {
    error = path + ": " + QString::fromStdString(reason);
    return false;
  }
  return true;
}

}  // namespace vardello
