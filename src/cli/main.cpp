// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// vardello-sim: the headless runner. Everything but this entry lives in vardello_cli.
#include <unistd.h>

#include <exception>
#include <iostream>
#include <memory>

#include "batch/mpi_session.h"
#include "cli/runner.h"

int main(int argc, char** argv) {
  std::unique_ptr<vardello::MpiSession> mpi;
  try {
    // Started by mpirun or a cluster's launcher: one process of many.
    mpi = vardello::MpiSession::StartIfLaunched(argc, argv);
    const vardello::SimStreams streams{std::cin, std::cout, std::cerr, isatty(2) == 1};
    return vardello::RunSim(argc, argv, streams, mpi.get());
  } catch (const std::exception& e) {
    std::cerr << "vardello-sim: internal error: " << e.what() << '\n';
    // The other processes of the job would wait for this one for ever.
    if (mpi) mpi->Abort(vardello::kExitFailed);
    return vardello::kExitFailed;
  }
}
