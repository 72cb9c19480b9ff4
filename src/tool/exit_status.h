// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How velmora-tool ends, for scripts that call it. The manual page lists the same table.
namespace velmora::tool::exit_status {

inline constexpr int kOk = 0;          // done; for check: the diary is whole
inline constexpr int kIncomplete = 1;  // done, but days were left out (named) or check found faults
inline constexpr int kUsage = 2;       // unknown command or option, bad date or range, no password
inline constexpr int kNoDiary = 3;     // no diary folder, or its data folder cannot be read
inline constexpr int kDiaryInUse = 4;  // the window holds the diary, or data/ cannot be locked
inline constexpr int kWriteFailed = 5;  // a write failed, or the export target is already taken
// Stopped by a signal (Ctrl+C, SIGTERM, SIGHUP) after saying how far it came: 128 + its number.

}  // namespace velmora::tool::exit_status
