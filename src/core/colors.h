// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

namespace vardello {

// Colours are &H00BBGGRR values (low byte red). A value with the top bit set names a
// system colour instead, which the view resolves from the desktop palette.
using Color = std::uint32_t;

inline constexpr Color kButtonFace = 0x8000000F;
inline constexpr Color kWindowBackground = 0x80000005;

inline constexpr Color kIdleBackColor = 0x00FFFFC0;
inline constexpr Color kRunningBackColor = 0x0000FF00;
inline constexpr Color kPausedBackColor = 0x00000FE0;

inline constexpr Color kRed = 0x000000FF;
inline constexpr Color kWhite = 0x00FFFFFF;
inline constexpr Color kGreenPair = 0x0000C000;
inline constexpr Color kOtherPair = 0x00000040;
inline constexpr Color kLightRed = 0x008080FF;    // highest cell, worst number
inline constexpr Color kLightGreen = 0x00C0FFC0;  // lowest cell, selected mode button
inline constexpr Color kLightBlue = 0x00FF8080;
inline constexpr Color kArmedYellow = 0x0080FFFF;

constexpr bool IsSystemColor(Color c) { return (c & 0x80000000u) != 0; }
constexpr int RedOf(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Color c) { return static_cast<int>((c >> 16) & 0xFF); }

}  // namespace vardello
