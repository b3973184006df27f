// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMessageBox>
#include <QString>

namespace vardello {

// A message box with an OK button whose text is shown as written: the file names and typed
// texts in it are never read as markup.
inline void ShowPlainMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                             const QString& text) {
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace vardello
