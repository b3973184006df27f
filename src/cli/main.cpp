// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// vardello-sim: the headless runner. Everything but this entry lives in vardello_cli.
#include <unistd.h>

#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "batch/mpi_session.h"
#include "cli/signals.h"
#include "cli/sim_command.h"

int main(int argc, char** argv) {
  std::unique_ptr<vardello::MpiSession> mpi;
  try {
    // Started by mpirun or a cluster's launcher: one process of many.
    if (vardello::LaunchedByMpi()) vardello::CatchStopSignalsEarly();
    try {
      mpi = vardello::MpiSession::StartIfLaunched(argc, argv);
    } catch (const std::runtime_error& e) {
      // No MPI runner installed, or MPI would not start: said as it is, not as an internal error.
      std::cerr << "vardello-sim: " << e.what() << '\n';
      return vardello::kExitFailed;
    }
    const vardello::SimStreams streams{std::cin, std::cout, std::cerr, isatty(2) == 1};
    return vardello::RunSim(argc, argv, streams, mpi.get());
  } catch (const std::exception& e) {
    std::cerr << "vardello-sim: internal error: " << e.what() << '\n';
    // The other processes of the job would wait for this one for ever.
    if (mpi) mpi->Abort(vardello::kExitFailed);
    return vardello::kExitFailed;
  }
}
