// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The session of the runner built without MPI: it has none of its own. Started by an MPI
// launcher, it becomes the MPI runner installed beside it (the same process, the launcher's
// environment kept), so that `mpirun vardello-sim` works wherever the MPI runner is installed,
// and a desktop that never starts a launcher needs no MPI library.
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "batch/mpi_session.h"

namespace vardello {

namespace {

// Where the MPI runner lies: beside this program (a build tree), or in the package's libexec
// folder beside the bin folder this program is in.
std::string FindMpiRunner() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const std::filesystem::path folder = self.parent_path();
  for (const std::filesystem::path& candidate :
       {folder / "vardello-sim-mpi", folder.parent_path() / "libexec/vardello/vardello-sim-mpi"}) {
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

}  // namespace

std::unique_ptr<MpiSession> MpiSession::StartIfLaunched(int&, char**& argv) {
  if (!LaunchedByMpi()) return nullptr;
  // Every process of the launch would run the whole job alone.
  const std::string runner = FindMpiRunner();
  if (runner.empty()) {
    throw std::runtime_error(
        "started by an MPI launcher, but the MPI runner vardello-sim-mpi is not installed "
        "(it is in the vardello-mpi package)");
  }
  ::execv(runner.c_str(), argv);
  throw std::runtime_error(runner + ": cannot be started: " + std::strerror(errno));
}

}  // namespace vardello
