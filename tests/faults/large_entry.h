// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>

namespace velmora::testing {

// The entries that the save worker writes and the interrupted-save test checks: about 1.5 MB of
// CP932 text (3 MB of file), whose first line names the save it belongs to and whose every line
// differs from that of any other save, so that a file holding parts of two saves is told apart.
inline QString largeEntryText(int generation) {
    const QString line =
        QStringLiteral("第%1版 今日も日記を書いた。The quick brown fox.\r\n").arg(generation);
    return QStringLiteral("%1\r\n").arg(generation) + line.repeated(40'000);
}

// The number of the save that a large entry belongs to, or -1.
inline int generationOf(const QString& text) {
    bool ok = false;
    const int n = text.left(text.indexOf(u'\r')).toInt(&ok);
    return ok ? n : -1;
}

inline constexpr std::int32_t kLargeEntryPassword = 4242;

}  // namespace velmora::testing
