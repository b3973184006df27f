// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target for the fields of a checkpoint (framed with a right checksum).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vardello::fuzz::CheckpointInput(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
