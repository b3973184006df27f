// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <cstdlib>

#include "batch/mpi_session.h"

namespace vardello {

bool LaunchedByMpi() {
  // Launchers name the job's size in the environment of every process they start; a plain start
  // sets none of these, and then MPI is left alone (starting it alone costs a second and may
  // print warnings on a machine without a network).
  for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMIX_RANK", "PMI_RANK", "PMI_SIZE"}) {
    if (std::getenv(name) != nullptr) return true;
  }
  return false;
}

}  // namespace vardello
