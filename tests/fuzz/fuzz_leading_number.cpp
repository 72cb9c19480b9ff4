// SPDX-License-Identifier: GPL-3.0-or-later
// The leading number of a typed or stored text (password prompt, password box, font-size box,
// date text) and its rounding to a whole number.
//
// Input: 8 bytes read as a double for the rounding, then UTF-8 text.

#include <QString>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "common/leading_number.h"
#include "fuzz_support.h"

using namespace velmora;

namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

QString withoutBlanks(const QString& text) {
    QString out;
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n') out += c;
    return out;
}

// The number that a text without blanks starts with, converted by the standard library's
// locale-free reader: the reference the leading number is checked against.
struct Reference {
    bool hasDigits = false;
    bool outOfRange = false;
    bool largeWholePart = false;  // out of range because too large, rather than too small
    double value = 0;
};

Reference referenceOf(const QString& compact) {
    std::string number;
    qsizetype i = 0;
    auto isDigit = [&](qsizetype j) {
        return j < compact.size() && compact[j] >= u'0' && compact[j] <= u'9';
    };
    if (i < compact.size() && (compact[i] == u'-' || compact[i] == u'+')) {
        if (compact[i] == u'-') number += '-';
        ++i;
    }
    Reference ref;
    for (; isDigit(i); ++i) {
        number += char(compact[i].unicode());
        ref.hasDigits = true;
        ref.largeWholePart |= compact[i] != u'0';
    }
    if (i < compact.size() && compact[i] == u'.') {
        number += '.';
        for (++i; isDigit(i); ++i) {
            number += char(compact[i].unicode());
            ref.hasDigits = true;
        }
    }
    if (!ref.hasDigits) return ref;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(),
                                              ref.value, std::chars_format::fixed);
    ref.outOfRange = error == std::errc::result_out_of_range;
    return ref;
}

// Rounding half to even by floor, independently of the rounding mode and nearbyint.
std::int32_t referenceRounding(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    const double below = std::floor(x);
    const double fraction = x - below;  // exact in this range
    double r = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0)) r = below + 1;
    if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The program's QCoreApplication adopts the user's locale; so does this.
    std::setlocale(LC_ALL, "");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InputBytes input(data, size);
    const auto x = input.take<double>();
    VELMORA_FUZZ_CHECK(roundHalfEvenToInt32(x) == referenceRounding(x));

    const QString text = QString::fromUtf8(input.rest(), static_cast<qsizetype>(input.restSize()));
    const double value = leadingNumber(text);
    VELMORA_FUZZ_CHECK(!std::isnan(value));

    // Blanks, tabs and line feeds anywhere in the text change nothing.
    const QString compact = withoutBlanks(text);
    VELMORA_FUZZ_CHECK(sameBits(leadingNumber(compact), value));

    const Reference ref = referenceOf(compact);
    if (!ref.hasDigits) {
        VELMORA_FUZZ_CHECK(value == 0);
    } else if (!ref.outOfRange) {
        VELMORA_FUZZ_CHECK(value == ref.value);
    } else if (ref.largeWholePart) {
        VELMORA_FUZZ_CHECK(std::isinf(value));
    } else {
        VELMORA_FUZZ_CHECK(std::fabs(value) <= std::numeric_limits<double>::min());
    }

    // A password is never negative, and it is the rounded leading number without its sign.
    const std::int32_t password = passwordNumber(text);
    VELMORA_FUZZ_CHECK(password >= 0);
    const std::int32_t rounded = roundHalfEvenToInt32(value);
    if (rounded != std::numeric_limits<std::int32_t>::min())
        VELMORA_FUZZ_CHECK(password == (rounded < 0 ? -rounded : rounded));
    return 0;
}
