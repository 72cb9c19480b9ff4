// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/unbreakable_run.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <string_view>

namespace velmora {

namespace {

// Characters the finder sees beyond either end of a stretch, so that what it decides inside
// does not hang on where the stretch was cut.
constexpr qsizetype kContext = 32;

bool isAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool isLineEnd(char16_t c) { return c == u'\n' || c == 0x2028 || c == 0x2029; }

// Characters that break before and after one another like ideographs, with no rule that looks
// further: CJK ideographs, and hiragana and katakana other than the small kana, the long vowel
// mark and the iteration marks, which must not begin a line.
bool isIdeographLike(char16_t c) {
    if (c >= 0x4E00 && c <= 0x9FFF) return true;
    if (!(c >= u'あ' && c <= u'ん') && !(c >= u'ア' && c <= u'ヴ')) return false;
    return std::u16string_view(u"ぃぅぇぉっゃゅょゎィゥェォッャュョヮ").find(c) ==
           std::u16string_view::npos;
}

// Whether the stretch [from, to) of `line`, whose ends are places to break, holds a run of
// `length` characters without one, as the finder reads the line around it.
bool stretchHasUnbreakableRun(QStringView line, qsizetype from, qsizetype to, qsizetype length) {
    const qsizetype start = std::max<qsizetype>(0, from - kContext);
    const qsizetype end = std::min(line.size(), to + kContext);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line.data() + start, end - start);
    breaks.setPosition(from - start);
    qsizetype last = from;
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        const qsizetype boundary = std::min(start + at, to);
        if (boundary - last >= length) return true;
        if (boundary >= to) break;
        last = boundary;
    }
    return to - last >= length;
}

}  // namespace

bool certainlyBreaksBefore(QStringView line, qsizetype at) {
    const char16_t before = line[at - 1].unicode();
    const char16_t here = line[at].unicode();
    if (before == u' ')
        // Only an opening bracket or quote before the blanks keeps a word after them on its line.
        // Digits on both sides are left to the finder, whose rules for numbers look further back.
        return at >= 2 && isAsciiLetter(here) && isAsciiLetter(line[at - 2].unicode());
    // The ideographic comma and full stop let an ideograph after them begin a line.
    return isIdeographLike(here) &&
           (isIdeographLike(before) || before == 0x3001 || before == 0x3002);
}

bool hasUnbreakableRun(QStringView text, qsizetype length) {
    if (text.size() < length) return false;
    // Most entries have no line that long: the LFs alone, found by Qt's wide search, show it.
    // The other line ends only cut lines shorter still.
    bool longLine = false;
    for (qsizetype lineStart = 0; !longLine;) {
        const qsizetype lf = text.indexOf(u'\n', lineStart);
        longLine = (lf >= 0 ? lf + 1 : text.size()) - lineStart >= length;  // the LF counts
        if (lf < 0) break;
        lineStart = lf + 1;
    }
    if (!longLine) return false;
    // Each line on its own, with the line end that closes it, as the layout reads it. (The finder
    // over the whole text sees no break after a line that ends in a letter and a digit.)
    for (qsizetype begin = 0; begin < text.size();) {
        qsizetype end = begin;
        while (end < text.size() && !isLineEnd(text[end].unicode())) ++end;
        end = std::min(end + 1, text.size());
        const QStringView line = text.sliced(begin, end - begin);
        begin = end;
        if (line.size() < length) continue;
        qsizetype last = 0;  // the start of a line is a place to break, as its end is
        for (qsizetype at = 1; at < line.size(); ++at) {
            if (!certainlyBreaksBefore(line, at)) continue;
            if (at - last >= length && stretchHasUnbreakableRun(line, last, at, length))
                return true;
            last = at;
        }
        if (line.size() - last >= length &&
            stretchHasUnbreakableRun(line, last, line.size(), length))
            return true;
    }
    return false;
}

}  // namespace velmora
