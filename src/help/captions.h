// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string_view>

namespace vardello {

// Caption of the photo window: where the pictured table stands.
inline constexpr std::string_view kPhotoCaption =
    "The table at Kestrelwood Casino, Lark Hollow, Nevada";

// The credit line under the scoreboard (Text8). Kept short: the box is 7455 twips wide and
// its 12 point font shows about 60 characters.
inline constexpr std::string_view kCreditText =
    "Vardello V2 - program and table photo by its developers";

}  // namespace vardello
