#pragma once

// How the program ends, for whoever started it.
namespace velmora::exit_codes {

inline constexpr int kClosed = 0;              // the user closed the window
inline constexpr int kWrongPassword = 1;       // a wrong password ended the program
inline constexpr int kAlreadyRunning = 2;      // another copy already runs in this folder
inline constexpr int kDataFolderUnusable = 3;  // no data folder, and none could be made

}  // namespace velmora::exit_codes
