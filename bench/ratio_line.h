// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>

namespace velmora::bench {

// One line per target, in the form bench/run-all.sh collects:
//   RATIO <name> <measured> <= <target> PASS   (or >=, MISS)
// A target is always a ratio of two things measured side by side in the same run, since absolute
// times on shared machines say little.
enum class Bound { AtMost, AtLeast };

inline bool printRatio(const char* name, double measured, Bound bound, double target) {
    const bool met = bound == Bound::AtMost ? measured <= target : measured >= target;
    std::printf("RATIO %-34s %7.3f %s %5.2f %s\n", name, measured,
                bound == Bound::AtMost ? "<=" : ">=", target, met ? "PASS" : "MISS");
    std::fflush(stdout);
    return met;
}

// A figure that is no ratio but a count or an exponent, with its bound; collected the same way.
inline bool printCheck(const char* name, double measured, Bound bound, double target) {
    const bool met = bound == Bound::AtMost ? measured <= target : measured >= target;
    std::printf("CHECK %-34s %7.3f %s %5.2f %s\n", name, measured,
                bound == Bound::AtMost ? "<=" : ">=", target, met ? "PASS" : "MISS");
    std::fflush(stdout);
    return met;
}

}  // namespace velmora::bench
