// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/diary_platform.h"
#include "window/qt_platform.h"

namespace velmora::bench {

// The real Qt platform with the dialogs answered: the password prompt gets a fixed answer, and
// any message means the measured run went wrong, so it ends the benchmark instead of waiting for
// a click that never comes. Today is fixed, so that every run opens the same day.
class BenchPlatform final : public DiaryPlatform {
public:
    BenchPlatform(QDate today, QString password) : today_(today), password_(std::move(password)) {}

    void messageBox(const QString& text, const QString& title) override {
        std::fprintf(stderr, "unexpected message \"%s\": %s\n", qPrintable(title),
                     qPrintable(text));
        std::exit(3);
    }
    bool askYesNo(const QString& text, const QString& title) override {
        messageBox(text, title);
        return false;
    }
    QString textPrompt(const QString&, const QString&) override { return password_; }
    void pumpEvents() override { qt_.pumpEvents(); }
    void endProgram() override {
        std::fprintf(stderr, "the program ended: wrong password\n");
        std::exit(3);
    }
    void setSessionEnding(bool ending) override { qt_.setSessionEnding(ending); }
    QDate today() const override { return today_; }

private:
    QtPlatform qt_;
    QDate today_;
    QString password_;
};

// A whole number of at least 1 given on the command line as "--name=N", or `fallback`.
inline int countArgument(const QStringList& args, const QString& name, int fallback) {
    const QString prefix = QStringLiteral("--") + name + u'=';
    for (const QString& arg : args)
        if (arg.startsWith(prefix)) return std::max(1, arg.mid(prefix.size()).toInt());
    return fallback;
}

}  // namespace velmora::bench
