// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora {

// The version of the program and its tool, the project's in CMakeLists.txt.
inline constexpr const char* kProgramVersion = VELMORA_VERSION;

}  // namespace velmora
