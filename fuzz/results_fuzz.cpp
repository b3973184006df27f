// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target for the results files of vardello-report.
#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format_inputs.h"

// The page's charts are drawn with the window's libraries, which need an application object:
// made once, offscreen, as vardello-report makes it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vardello::fuzz::ResultsInput(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
