// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the program ends, for whoever started it.
namespace velmora::exit_codes {

inline constexpr int kClosed = 0;              // closed, or the session ended, all saved
inline constexpr int kWrongPassword = 1;       // a wrong password ended the program
inline constexpr int kAlreadyRunning = 2;      // another copy already runs on this data folder
inline constexpr int kDataFolderUnusable = 3;  // no data folder, and none could be made
inline constexpr int kLostAtSessionEnd = 4;    // the session ended and a save failed (stderr)
inline constexpr int kLockUnavailable = 5;     // whether another copy runs cannot be told

}  // namespace velmora::exit_codes
