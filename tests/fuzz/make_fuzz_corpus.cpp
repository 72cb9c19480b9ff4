// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpora of the fuzz targets from files that the program itself makes, so that
// the fuzzers start from real entry files and settings files.
//
// Usage: make_fuzz_corpus <corpus folder>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstring>

#include "common/cp932.h"
#include "common/diary_state.h"
#include "settings/settings_format.h"
#include "storage/entry_codec.h"
#include "storage/entry_file.h"

using namespace velmora;

namespace {

// Turns texts, passwords and numbers into byte strings and saves each as a seed file in a
// subfolder named after its fuzz target. Entry and number seeds begin with a raw fixed-size value
// and continue with the payload, while settings seeds are plain text. The tables in state must be
// set up before encipher reads ENC_TABLE. Every write result is folded into ok, so one failed seed
// does not stop the later ones but still makes the exit code 1.
template <typename T>
QByteArray bytesOf(T value) {
    QByteArray out(sizeof value, '\0');
    // Copies the value in the machine's own byte order: 1234 as a 32-bit number becomes D2 04 00
    // 00 on a little-endian machine.
    std::memcpy(out.data(), &value, sizeof value);
    return out;
}

// Writes one seed into the corpus folder of a fuzz target.
bool writeSeed(const QString& root, const char* target, const char* name,
               const QByteArray& content) {
    const QString folder = root + u'/' + QLatin1String(target);
    // mkpath also succeeds when the folder exists, so several seeds can share one target.
    if (!QDir().mkpath(folder)) return false;
    QFile file(folder + u'/' + QLatin1String(name));
    // Opening for writing empties an older seed of the same name, and a short write counts as
    // failure.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

struct Entry {
    const char* name;
    std::int32_t passNo;
    QString text;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    DiaryState state;
    setUpTables(state);
    bool ok = true;

    // Passwords run from 0 to the largest signed 32-bit value. Each text must have a CP932 form,
    // because the conversion results below are dereferenced directly.
    const Entry entries[] = {
        {"one-line", 0, QStringLiteral("a")},
        {"three-lines", 1234, QStringLiteral("今日は晴れ。\r\n散歩した。\r\n～終わり～")},
        {"ends-with-break", 20000513, QStringLiteral("朝\r\n")},
        {"long-password", 2147483647, QStringLiteral("ﾊﾝｶｸ and ASCII, 全角．")},
        {"lone-lf-kept", 5, QStringLiteral("a\nb")},
    };
    for (const Entry& e : entries) {
        const QByteArray content = *entryFileContent(e.text, e.passNo);
        // The &= form always runs the call on its right; && would skip the remaining seeds after a
        // failure.
        ok &= writeSeed(root, "fuzz_entry_file", e.name, bytesOf(e.passNo) + content);
        // This target gets the text unenciphered: "a" gives 4 password bytes, 2 bytes for the 1
        // and 1 text byte.
        ok &= writeSeed(root, "fuzz_entry_round_trip", e.name,
                        bytesOf(e.passNo) + bytesOf(std::int16_t(1)) + *cp932::encode(e.text));
    }
    // Damage as it is found in real diaries.
    const QByteArray sample = *entryFileContent(QStringLiteral("日記"), 1234);
    const QByteArray pw = bytesOf(std::int32_t(1234));
    ok &= writeSeed(root, "fuzz_entry_file", "lower-case", pw + sample.toLower());
    ok &= writeSeed(root, "fuzz_entry_file", "editor-crlf", pw + sample + "\r\n");
    ok &= writeSeed(root, "fuzz_entry_file", "odd-length", pw + sample.chopped(1));
    // Replaces the character at index 10, the first digit of the sixth pair, and keeps the length.
    ok &=
        writeSeed(root, "fuzz_entry_file", "not-hex", pw + sample.left(10) + "G" + sample.mid(11));
    ok &= writeSeed(root, "fuzz_entry_file", "spaced", pw + "0 A\t1\n" + sample);
    ok &= writeSeed(root, "fuzz_entry_file", "empty", pw);
    // Bytes that are not Shift-JIS as this program writes it: Latin-1, a byte no code uses, an
    // NEC-selected code and half a character.
    const QByteArray foreign("caf\xE9 \x80\xED\x40\x93");
    // Enciphering with the same 1234 that pw carries lets the foreign bytes come back unchanged
    // when the seed is deciphered.
    ok &= writeSeed(root, "fuzz_entry_file", "foreign-bytes",
                    pw + encipher(passwordField(1234) + foreign + "\r\n", 1234, state.ENC_TABLE));
    ok &= writeSeed(root, "fuzz_entry_round_trip", "foreign-bytes",
                    pw + bytesOf(std::int16_t(1)) + foreign);

    ok &= writeSeed(root, "fuzz_settings", "written", formatSettings(9, 9000, 6500));
    ok &= writeSeed(root, "fuzz_settings", "fractional", formatSettings(100, 12345.5f, 7000.25f));
    ok &= writeSeed(root, "fuzz_settings", "hand-edited", "12,9600.5 , -7000\n");
    ok &= writeSeed(root, "fuzz_settings", "two-lines", " 48\r\n 10000\r\n");

    const struct {
        const char* name;
        double x;
        const char* text;
    } numbers[] = {
        {"digits", 2.5, "12"},
        {"blanks", 3.5, " 1 2\t3\n4"},
        {"fraction", -2.5, "10.5"},
        {"sign", 1e300, " - 7.25"},
        {"date", 0.49999999999999994, "00/05/13"},
        {"stops", -0.0, "1e3"},
        {"wide-digits", 2147483647.5, "１２"},
    };
    for (const auto& n : numbers)
        ok &= writeSeed(root, "fuzz_leading_number", n.name, bytesOf(n.x) + QByteArray(n.text));

    if (!ok) std::fprintf(stderr, "could not write the corpus\n");
    return ok ? 0 : 1;
}
