// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/export_leftovers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace velmora::tool {

namespace {

// Finds and deletes hidden staging entries left beside or inside an export target. Both public
// searches list a folder's dot names, check type and owner with typeOf() and recover the target's
// name with targetOf(). removeExportLeftovers() deletes the entries whose recovered name equals
// its own target, while exportLeftoversIn() only lists them, for any target.
constexpr qsizetype kRandomLength = 6;  // what mkdtemp() and mkostemp() fill in

// ASCII letters and digits by range, so an accented letter or a hyphen among the last six
// characters rules a name out.
bool isRandomPart(QStringView s) {
    return s.size() == kRandomLength && std::all_of(s.begin(), s.end(), [](QChar c) {
               return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                      (c >= u'0' && c <= u'9');
           });
}

// The target's name when `name` is ".TARGET" + `middle` + six random characters.
QString targetOf(const QString& name, QStringView middle) {
    // The two ones are the leading dot and at least one character of the target's name: with
    // ".export-" the shortest match has 1 + 1 + 8 + 6 = 16 characters.
    const qsizetype least = 1 + 1 + middle.size() + kRandomLength;
    if (name.size() < least || name[0] != u'.') return {};
    const QStringView tail = QStringView(name).right(kRandomLength + middle.size());
    if (!tail.startsWith(middle) || !isRandomPart(tail.mid(middle.size()))) return {};
    // ".a.html.export-Ab12Cd" has 21 characters and a tail of 14, which leaves the 6 of "a.html".
    return name.mid(1, name.size() - 1 - tail.size());
}

// The type of what is there, when it is as this tool makes its staging: the user's own and
// private to them. 0 for anything else.
mode_t typeOf(const QString& path) {
    struct stat st {};
    // lstat() looks at a link itself, whose type is neither S_IFDIR nor S_IFREG, so callers pass
    // it over.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) return 0;
    return st.st_mode & S_IFMT;
}

QStringList hiddenNames(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".*")}, QDir::AllEntries | QDir::Hidden |
                                                              QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

// targetOf() looks for this same ".export-" and six characters; a change to one side alone would
// leave old staging folders unfound.
QString exportStagingTemplate(const QString& targetName) {
    return u'.' + targetName + QStringLiteral(".export-XXXXXX");
}

QStringList removeExportLeftovers(const QString& target, bool targetIsFile) {
    const QFileInfo info(target);
    const QString name = info.fileName();
    QStringList removed;
    auto sweep = [&](const QString& folder) {
        for (const QString& entry : hiddenNames(folder)) {
            const QString path = folder + u'/' + entry;
            const mode_t type = typeOf(path);
            if ((type == S_IFDIR && targetOf(entry, u".export-") == name) ||
                (targetIsFile && type == S_IFREG && targetOf(entry, u".") == name)) {
                if (type == S_IFDIR ? QDir(path).removeRecursively() : QFile::remove(path))
                    removed << path;
            }
        }
    };
    sweep(info.absolutePath());
    if (typeOf(info.absoluteFilePath()) == S_IFDIR) sweep(info.absoluteFilePath());
    return removed;
}

QStringList exportLeftoversIn(const QString& folder) {
    QStringList found;
    for (const QString& entry : hiddenNames(folder)) {
        const QString path = folder + u'/' + entry;
        const mode_t type = typeOf(path);
        const QString fileTarget = targetOf(entry, u".");
        // An empty fileTarget fails all three suffix tests, so a name that does not parse is not
        // listed.
        if ((type == S_IFDIR && !targetOf(entry, u".export-").isEmpty()) ||
            (type == S_IFREG && (fileTarget.endsWith(u".html", Qt::CaseInsensitive) ||
                                 fileTarget.endsWith(u".json", Qt::CaseInsensitive) ||
                                 fileTarget.endsWith(u".jsonl", Qt::CaseInsensitive))))
            found << path;
    }
    return found;
}

}  // namespace velmora::tool
