// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QApplication>
#include <QTest>
#include <memory>

#include "gui_tests.h"

// Runs the five test classes in turn under one QApplication, each destroyed before the next is
// made, and returns 1 if any test failed, otherwise 0.
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  int failed = 0;
  for (auto make : {NewFormViewTest, NewPlatformTest, NewMainWindowTest, NewWindowMenuTest,
                    NewAccessibilityTest}) {
    std::unique_ptr<QObject> test(make());
    failed += QTest::qExec(test.get(), argc, argv);
  }
  return failed == 0 ? 0 : 1;
}
