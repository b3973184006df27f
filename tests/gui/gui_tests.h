#pragma once

#include <QObject>

// The test classes of the window, run one after another by the test program's main.
QObject* NewFormViewTest();
QObject* NewPlatformTest();
QObject* NewMainWindowTest();
QObject* NewAccessibilityTest();
QObject* NewWindowMenuTest();
