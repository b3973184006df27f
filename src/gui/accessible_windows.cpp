// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/accessible_windows.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include "gui/main_window.h"

namespace vardello {

namespace {

// A window with every child widget under it: the menu bar and its note among them.
class FrameAccessible : public QAccessibleWidget {
 public:
  explicit FrameAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Window) {}
};

QAccessibleInterface* WindowAccessible(const QString& key, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  const bool main = key == QLatin1String(MainWindow::staticMetaObject.className());
  // Asked for a class's own name first, then its bases': a plain widget that is a window is
  // met here under the name QWidget.
  const bool plain_window = key == QLatin1String("QWidget") && widget->isWindow();
  return main || plain_window ? new FrameAccessible(widget) : nullptr;
}

}  // namespace

void InstallAccessibleWindows() {
  static const bool installed = [] {
    QAccessible::installFactory(WindowAccessible);
    return true;
  }();
  (void)installed;
}

}  // namespace vardello
