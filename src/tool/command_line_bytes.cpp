// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/command_line_bytes.h"

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "common/cp932.h"
#include "tool/tool_texts.h"

namespace velmora::tool {

namespace {

// The names given for bytes, and how each is shown.
QList<std::pair<QByteArray, QByteArray>>& names() {
    static QList<std::pair<QByteArray, QByteArray>> list;
    return list;
}

std::optional<QString> fromUtf8(QByteArrayView bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) return std::nullopt;
    return text;
}

std::optional<QString> fromCodeset(QByteArrayView bytes, QByteArrayView codeset) {
    const QByteArray set = codeset.toByteArray().toUpper();
    if (set.isEmpty() || set == "UTF-8" || set == "UTF8" || set == "ANSI_X3.4-1968")
        return fromUtf8(bytes);
    // The code page of Japanese systems, which the diary itself uses: glibc's plain SHIFT_JIS
    // would read "\" as a yen sign.
    if (set == "SHIFT_JIS" || set == "SJIS" || set == "CP932" || set == "WINDOWS-31J") {
        const QString text = cp932::decode(bytes);
        if (text.contains(QChar::ReplacementCharacter)) return std::nullopt;
        return text;
    }
    iconv_t cd = ::iconv_open("UTF-8", set.constData());
    if (cd == reinterpret_cast<iconv_t>(-1)) return fromUtf8(bytes);
    QByteArray out(bytes.size() * 4 + 4, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char* to = out.data();
    size_t toLeft = size_t(out.size());
    const size_t done = ::iconv(cd, &in, &inLeft, &to, &toLeft);
    ::iconv_close(cd);
    if (done == size_t(-1) || inLeft != 0) return std::nullopt;
    out.truncate(out.size() - qsizetype(toLeft));
    return QString::fromUtf8(out);
}

// The indexes of the words that name files or folders, found as the command line is parsed.
QList<qsizetype> pathWords(const QList<QByteArray>& words) {
    static const QList<QByteArray> pathOptions{"--diary", "--to", "--password-file",
                                               "--new-password-file"};
    static const QList<QByteArray> otherValueOptions{"--format", "--since", "--until",
                                                     "--encoding"};
    QList<qsizetype> paths;
    QByteArray command;
    bool onlyPositionals = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QByteArray& w = words[i];
        if (onlyPositionals || !w.startsWith('-') || w == "-") {
            if (command.isEmpty())
                command = w;
            else if (command == "import")
                paths << i;
            continue;
        }
        if (w == "--") {
            onlyPositionals = true;
            continue;
        }
        const qsizetype eq = w.indexOf('=');
        const QByteArray name = eq < 0 ? w : w.left(eq);
        if (eq < 0 && (pathOptions.contains(name) || otherValueOptions.contains(name)) &&
            i + 1 < words.size()) {
            if (pathOptions.contains(name)) paths << i + 1;
            ++i;
        }
    }
    return paths;
}

QString shown(const QByteArray& path) { return QString::fromUtf8(path); }  // U+FFFD for the rest

}  // namespace

QString nameOfBytes(const QByteArray& path) {
    // The folder is reached by a descriptor and the file's own name kept, when that name is
    // UTF-8: an imported file's name is its day, and a new export target is made by its name.
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArray(".")
                              : slash == 0 ? QByteArray("/")
                                           : path.left(slash);
    const QByteArray own = path.mid(slash + 1);
    const auto ownName = fromUtf8(own);
    const bool keepOwn = ownName && !own.isEmpty() && fromUtf8(folder) == std::nullopt;
    const int fd = ::open(keepOwn ? folder.constData() : path.constData(),
                          O_PATH | O_CLOEXEC | (keepOwn ? O_DIRECTORY : 0));
    if (fd < 0) return {};
    const QByteArray alias = "/proc/self/fd/" + QByteArray::number(fd);
    names().append({alias, (keepOwn ? shown(folder) : shown(path)).toUtf8()});
    return QString::fromLatin1(alias) + (keepOwn ? u'/' + *ownName : QString());
}

QString nameOfCurrentFolder() {
    QByteArray path(4096, Qt::Uninitialized);
    while (!::getcwd(path.data(), size_t(path.size()))) {
        if (errno != ERANGE) return QStringLiteral(".");
        path.resize(path.size() * 2);
    }
    path.truncate(qsizetype(std::strlen(path.constData())));
    if (const auto text = fromUtf8(path)) return *text;
    const int fd = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return QStringLiteral(".");
    const QByteArray alias = "/proc/self/fd/" + QByteArray::number(fd);
    names().append({alias, shown(path).toUtf8()});
    return QString::fromLatin1(alias);
}

QByteArray withRealNames(QByteArrayView utf8) {
    if (names().isEmpty() || !utf8.contains("/proc/self/fd/")) return utf8.toByteArray();
    QByteArray text = utf8.toByteArray();
    // Longest first, so that descriptor 3 does not take the place of 31.
    auto list = names();
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [alias, real] : list) text.replace(alias, real);
    return text;
}

CommandLineWords readCommandLine(const QList<QByteArray>& arguments, QByteArrayView codeset) {
    CommandLineWords result;
    const QList<qsizetype> paths = pathWords(arguments);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QByteArray word = arguments[i];
        // "--to=NAME": the name after "=" is a name like any other.
        QByteArray prefix;
        bool isPath = paths.contains(i);
        if (word.startsWith("--")) {
            const qsizetype eq = word.indexOf('=');
            const QByteArray name = word.left(eq);
            if (eq > 0 && (name == "--diary" || name == "--to" || name == "--password-file" ||
                           name == "--new-password-file")) {
                prefix = word.left(eq + 1);
                word = word.mid(eq + 1);
                isPath = true;
            }
        }
        std::optional<QString> text;
        if (isPath) {
            text = fromUtf8(word);
            if (!text) {
                const QString alias = nameOfBytes(word);
                // A name that cannot be opened is kept as it can be shown, and is not found.
                text = alias.isEmpty() ? shown(word) : alias;
            }
        } else {
            text = fromCodeset(word, codeset);
            if (!text) {
                result.error = texts::kWordNotInLocale.arg(i + 1).arg(
                    QString::fromLatin1(codeset.toByteArray()));
                return result;
            }
        }
        result.words << QString::fromUtf8(prefix) + *text;
    }
    return result;
}

}  // namespace velmora::tool
