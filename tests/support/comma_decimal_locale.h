// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <clocale>

namespace velmora::testing {

// Puts the C library's numbers into a locale whose decimal point is ",", as a German user's is,
// for as long as it lives. The program's QCoreApplication adopts the user's locale at start, so
// every number the diary reads must come out the same under it. Where no such locale is installed
// one is compiled with localedef into a temporary folder, once per process; reason() says why
// neither worked.
class CommaDecimalLocale final {
public:
    CommaDecimalLocale() : saved_(std::setlocale(LC_NUMERIC, nullptr)) {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
            if (use(name)) return;
        reason_ = compiledLocaleFolder();
        if (reason_.isEmpty() && !use("de_DE.UTF-8"))
            reason_ = QStringLiteral("localedef could not compile de_DE");
    }
    ~CommaDecimalLocale() { std::setlocale(LC_NUMERIC, saved_.constData()); }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool active() const { return active_; }
    const QString& reason() const { return reason_; }

private:
    bool use(const char* name) {
        active_ = std::setlocale(LC_NUMERIC, name) != nullptr &&
                  QByteArray(std::localeconv()->decimal_point) == ",";
        if (!active_) std::setlocale(LC_NUMERIC, saved_.constData());
        return active_;
    }

    // Compiles de_DE.UTF-8 into a folder that LOCPATH then names; empty, or why it cannot.
    static QString compiledLocaleFolder() {
        static const QString reason = [] {
            const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
            if (localedef.isEmpty() ||
                !QFile::exists(QStringLiteral("/usr/share/i18n/locales/de_DE")))
                return QStringLiteral(
                    "no locale with a decimal comma, and none can be compiled "
                    "(Debian package \"locales\")");
            static QTemporaryDir dir;
            // localedef exits non-zero for mere warnings; what counts is the compiled locale.
            QProcess::execute(
                localedef, {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                            QStringLiteral("UTF-8"), dir.filePath(QStringLiteral("de_DE.UTF-8"))});
            qputenv("LOCPATH", QFile::encodeName(dir.path()));
            return QString();
        }();
        return reason;
    }

    QByteArray saved_;
    bool active_ = false;
    QString reason_;
};

}  // namespace velmora::testing
