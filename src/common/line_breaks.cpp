// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/line_breaks.h"

namespace velmora {

namespace {

bool isBoxBreak(char16_t c) { return c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029; }

}  // namespace

// Both conversions copy the text between line breaks in whole runs: an entry of megabytes is
// mostly such runs, and appending it character by character made these the slowest part of a
// day change.

QString toCrLf(QStringView boxText) {
    QString out;
    out.reserve(boxText.size() + boxText.size() / 16 + 2);
    const QChar* chars = boxText.data();
    const qsizetype n = boxText.size();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i].unicode();
        if (!isBoxBreak(c)) continue;
        out.append(chars + runStart, i - runStart);
        if (c == 0x2028)
            out += u'\n';
        else
            out += u"\r\n";
        if (c == u'\r' && i + 1 < n && chars[i + 1] == u'\n') ++i;
        runStart = i + 1;
    }
    out.append(chars + runStart, n - runStart);
    return out;
}

QString fromCrLf(QStringView crlfText) {
    QString out;
    out.reserve(crlfText.size());
    const qsizetype n = crlfText.size();
    qsizetype runStart = 0;
    // The next CR and the next LF are each found by a whole-text search.
    qsizetype cr = crlfText.indexOf(u'\r');
    qsizetype lf = crlfText.indexOf(u'\n');
    while (cr >= 0 || lf >= 0) {
        const bool loneLf = lf >= 0 && (cr < 0 || lf < cr);
        const qsizetype at = loneLf ? lf : cr;
        out.append(crlfText.data() + runStart, at - runStart);
        runStart = at + 1;
        if (loneLf) {
            out += QChar(0x2028);
        } else {
            out += u'\n';
            if (runStart < n && crlfText[runStart] == u'\n') ++runStart;
            cr = crlfText.indexOf(u'\r', runStart);
        }
        if (lf >= 0 && lf < runStart) lf = crlfText.indexOf(u'\n', runStart);
    }
    out.append(crlfText.data() + runStart, n - runStart);
    return out;
}

namespace {

// 1 for a character that the box does not give back as itself, given the one after it: U+2028
// and U+2029, U+FDD0 and U+FDD1, and a lone CR. Without a branch, so that a loop of it is wide.
inline char16_t changesInTheBox(char16_t c, char16_t next) {
    return static_cast<char16_t>(static_cast<char16_t>(c - 0x2028) < 2) |
           static_cast<char16_t>(static_cast<char16_t>(c | 1) == 0xFDD1) |
           static_cast<char16_t>((c == u'\r') & (next != u'\n'));
}

}  // namespace

bool comesBackAsGiven(QStringView crlfText) {
    // This looks at every entry a day change shows. Blocks of a fixed length, each looked at
    // whole, are what the compiler makes wide even at -O2, where it makes no other loop so:
    // five times as fast as a loop that stops at the first find.
    const char16_t* c = crlfText.utf16();
    const qsizetype n = crlfText.size();
    constexpr qsizetype kBlock = 32;
    qsizetype i = 0;
    for (; i + kBlock < n; i += kBlock) {  // each block's last character has one after it
        char16_t changed = 0;
        for (qsizetype j = 0; j < kBlock; ++j) changed |= changesInTheBox(c[i + j], c[i + j + 1]);
        if (changed) return false;
    }
    for (; i < n; ++i)
        if (changesInTheBox(c[i], i + 1 < n ? c[i + 1] : u'\0')) return false;
    return true;
}

}  // namespace velmora
