// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/line_diff.h"

#include <vector>

namespace velmora::tool {

// Merges two lists of lines into one sequence, each line marked as shared or as belonging to one
// side. Equal lines at the start and end are set aside; the middle is lined up by a table of
// longest common subsequence lengths, filled from the end backwards and then walked forwards. A
// middle too large for the table is given as two whole blocks.
QList<DiffLine> diffLines(const QStringList& first, const QStringList& second) {
    // Lines the two share at the start and the end need no table.
    qsizetype head = 0;
    while (head < first.size() && head < second.size() && first[head] == second[head]) ++head;
    qsizetype tail = 0;
    // Subtracting head keeps a line from being counted twice: for "a", "a" against "a", head is 1
    // and tail must stay 0, or m would be -1.
    while (tail < first.size() - head && tail < second.size() - head &&
           first[first.size() - 1 - tail] == second[second.size() - 1 - tail])
        ++tail;
    const qsizetype n = first.size() - head - tail, m = second.size() - head - tail;

    QList<DiffLine> lines;
    for (qsizetype i = 0; i < head; ++i) lines.append({DiffLine::Side::Both, first[i]});
    constexpr qsizetype kLargestTable = 4'000'000;  // cells; a few megabytes
    if (n * m > kLargestTable) {
        for (qsizetype i = 0; i < n; ++i) lines.append({DiffLine::Side::First, first[head + i]});
        for (qsizetype j = 0; j < m; ++j) lines.append({DiffLine::Side::Second, second[head + j]});
    } else {
        // common[i][j]: the longest common run of first[i..] and second[j..].
        std::vector<int> common(static_cast<size_t>((n + 1) * (m + 1)), 0);
        // The extra row and column stay 0, so looking one step ahead needs no edge test.
        const auto at = [&](qsizetype i, qsizetype j) -> int& {
            return common[static_cast<size_t>(i * (m + 1) + j)];
        };
        for (qsizetype i = n - 1; i >= 0; --i)
            for (qsizetype j = m - 1; j >= 0; --j)
                at(i, j) = first[head + i] == second[head + j]
                               ? at(i + 1, j + 1) + 1
                               : std::max(at(i + 1, j), at(i, j + 1));
        qsizetype i = 0, j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && first[head + i] == second[head + j]) {
                lines.append({DiffLine::Side::Both, first[head + i]});
                ++i;
                ++j;
            } else if (j == m || (i < n && at(i + 1, j) >= at(i, j + 1))) {
                // A tie comes here too, so a replaced line shows its first form before its second.
                lines.append({DiffLine::Side::First, first[head + i++]});
            } else {
                lines.append({DiffLine::Side::Second, second[head + j++]});
            }
        }
    }
    for (qsizetype i = first.size() - tail; i < first.size(); ++i)
        lines.append({DiffLine::Side::Both, first[i]});
    return lines;
}

}  // namespace velmora::tool
