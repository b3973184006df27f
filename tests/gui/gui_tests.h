// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

// The test classes of the window, run one after another by the test program's main.
QObject* NewFormViewTest();
QObject* NewPlatformTest();
QObject* NewMainWindowTest();
QObject* NewAccessibilityTest();
QObject* NewWindowMenuTest();
