// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "common/leading_number.h"
#include "common/window_minimum.h"

namespace velmora {

namespace {

// Written in place of a size that is not a finite number: "inf" or "nan" in the file would be
// read back as no size at all.
constexpr float kFallbackOuterWidth = layout::kMinOuterWidth;
constexpr float kFallbackOuterHeight = layout::kMinOuterHeight;

constexpr bool isBlank(char c) { return c == ' ' || c == '\t'; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool endsField(char c) { return isBlank(c) || c == ',' || c == '\r' || c == '\n'; }

// Hands out the fields of settings content one after the other.
class FieldReader final {
public:
    explicit FieldReader(QByteArrayView content) : rest_(content) {}

    // The next field, possibly empty; nothing when the content ends before it.
    std::optional<QByteArrayView> next() {
        skipBlanks();
        if (rest_.isEmpty()) return std::nullopt;
        const auto end = std::find_if(rest_.begin(), rest_.end(), endsField);
        const QByteArrayView field = rest_.first(end - rest_.begin());
        rest_ = rest_.sliced(field.size());
        skipBlanks();
        if (rest_.startsWith("\r\n"))
            rest_ = rest_.sliced(2);
        else if (rest_.startsWith(',') || rest_.startsWith('\r') || rest_.startsWith('\n'))
            rest_ = rest_.sliced(1);
        return field;
    }

private:
    void skipBlanks() {
        while (!rest_.isEmpty() && isBlank(rest_.front())) rest_ = rest_.sliced(1);
    }

    QByteArrayView rest_;
};

// Whether the field is entirely [+-] digits [. digits], with at least one digit.
bool isDecimalNumber(QByteArrayView field) {
    qsizetype i = 0;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
    qsizetype digits = 0;
    while (i < field.size() && isDigit(field[i])) ++i, ++digits;
    if (i < field.size() && field[i] == '.') {
        ++i;
        while (i < field.size() && isDigit(field[i])) ++i, ++digits;
    }
    return digits > 0 && i == field.size();
}

// The field's value in T, or nothing when it is not a number. Too large a magnitude gives
// infinity and too small a one gives zero, each with the field's sign, as a conversion to T does.
template <typename T>
std::optional<T> numberOf(QByteArrayView field) {
    if (!isDecimalNumber(field)) return std::nullopt;
    const bool negative = field.front() == '-';
    // from_chars takes a minus sign but no plus sign.
    if (field.front() == '+') field = field.sliced(1);
    T value{};
    const auto [end, error] =
        std::from_chars(field.data(), field.data() + field.size(), value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // Out of range with no exponent: it is too large exactly when its whole part is not 0.
        const qsizetype point = field.indexOf('.');
        const QByteArrayView whole = point < 0 ? field : field.first(point);
        const bool large = std::any_of(whole.begin(), whole.end(), [](char c) { return c > '0'; });
        value = large ? std::numeric_limits<T>::infinity() : T(0);
        return negative ? -value : value;
    }
    if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
    return value;
}

void appendLine(QByteArray& out, float value) {
    // Enough for the longest fixed form of any float: 39 whole digits, or "0." and 45 decimals.
    char text[64];
    const auto [end, error] =
        std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed);
    if (error != std::errc()) return;  // cannot happen with the buffer above
    if (text[0] != '-') out += ' ';
    out.append(text, end - text);
    out += "\r\n";
}

}  // namespace

SettingsValues parseSettings(QByteArrayView content) {
    FieldReader reader(content.first(std::min(content.size(), kSettingsReadLimit)));
    SettingsValues values;

    const auto fontField = reader.next();
    if (!fontField) return values;
    const auto fontSize = numberOf<double>(*fontField);
    if (!fontSize) return values;
    const std::int32_t rounded = roundHalfEvenToInt32(*fontSize);
    if (rounded < 0 || rounded > 255) return values;
    values.fontSize = static_cast<std::uint8_t>(rounded);

    const auto widthField = reader.next();
    const auto heightField = reader.next();
    if (!widthField || !heightField) return values;
    values.outerWidth = numberOf<float>(*widthField);
    if (!values.outerWidth) return values;
    values.outerHeight = numberOf<float>(*heightField);
    return values;
}

QByteArray formatSettings(std::uint8_t fontSize, float outerWidth, float outerHeight) {
    QByteArray out;
    out += ' ';
    out += QByteArray::number(fontSize);
    out += "\r\n";
    appendLine(out, std::isfinite(outerWidth) ? outerWidth : kFallbackOuterWidth);
    appendLine(out, std::isfinite(outerHeight) ? outerHeight : kFallbackOuterHeight);
    return out;
}

}  // namespace velmora
