// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/close_on_signal.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QWidget>
#include <csignal>

namespace vardello {

namespace {

int signal_socket[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  // Nothing else is safe in a handler; a full socket already holds a close request.
  [[maybe_unused]] const ssize_t written = ::write(signal_socket[0], &byte, 1);
}

}  // namespace

void CloseOnSignals(QWidget& window) {
  if (signal_socket[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, signal_socket) != 0) return;
  auto* notifier = new QSocketNotifier(signal_socket[1], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    char bytes[16];
    [[maybe_unused]] const ssize_t read = ::read(signal_socket[1], bytes, sizeof bytes);
    window.close();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM}) ::sigaction(signal, &action, nullptr);
}

}  // namespace vardello
