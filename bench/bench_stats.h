// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora::bench {

// Reduces repeated timings to one figure: secondsOf() times a single call, and median() sorts its
// own copy of the samples, averaging the middle two for an even count and giving NaN for none.
inline double median(std::vector<double> values) {
    if (values.empty()) return std::nan("");
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Seconds that `work` takes, on the monotonic clock.
template <typename Work>
double secondsOf(Work&& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

}  // namespace velmora::bench
