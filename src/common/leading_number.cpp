// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/leading_number.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace velmora {

namespace {
bool isIgnored(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The program's QCoreApplication adopts the user's locale, and under a German or French one plain
// strtod takes "," for the decimal point and stops at ".": "13.5" would be the password 13, not
// 14. The diary's numbers always use ".", so they are converted in the C locale.
locale_t cNumericLocale() {
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return c;
}
}  // namespace

double leadingNumber(QStringView text) {
    // Collect the significant characters into plain ASCII and let strtod do the exact decimal
    // conversion; our own grammar decides where the number ends.
    std::string number;
    bool seenSign = false, seenPoint = false, seenDigit = false;
    for (QChar c : text) {
        if (isIgnored(c)) continue;
        if (!seenSign && number.empty() && (c == u'+' || c == u'-')) {
            seenSign = true;
            number.push_back(static_cast<char>(c.unicode()));
            continue;
        }
        if (isDigit(c)) {
            seenDigit = true;
            number.push_back(static_cast<char>(c.unicode()));
            continue;
        }
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            number.push_back('.');
            continue;
        }
        break;
    }
    if (!seenDigit) return 0.0;
    // strtod would accept "1e5" and "0x10"; the string built above holds neither.
    return strtod_l(number.c_str(), nullptr, cNumericLocale());
}

bool isFullWidthDigit(QChar c) { return c >= u'\uFF10' && c <= u'\uFF19'; }

QString withHalfWidthDigits(QStringView text) {
    QString out = text.toString();
    for (QChar& c : out) {
        if (isFullWidthDigit(c))
            c = QChar(u'0' + (c.unicode() - 0xFF10));
        else if (c == u'\uFF0E')
            c = u'.';
    }
    return out;
}

std::int32_t roundHalfEvenToInt32(double value) {
    if (std::isnan(value)) return 0;
    // nearbyint follows the current rounding mode, which is round-to-nearest-even by default.
    const double rounded = std::nearbyint(value);
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

QString digitsOf(std::int64_t value) {
    const std::uint64_t magnitude = value < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(value)
                                              : static_cast<std::uint64_t>(value);
    return QString::number(magnitude);
}

std::int32_t passwordNumber(QStringView text) {
    const std::int32_t n = roundHalfEvenToInt32(leadingNumber(text));
    if (n == std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::max();
    return n < 0 ? -n : n;
}

}  // namespace velmora
