// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

#include "support/entry_file.h"
#include "support/fake_diary.h"
#include "window/form1.h"
#include "window/month_view.h"

namespace velmora::testing {

// The widget that takes a mouse click on a day of the page shown, and where in it; no widget
// when the page does not show the day.
struct CellSpot {
    QWidget* widget = nullptr;
    QPoint at;
};
inline CellSpot cellSpot(MonthView* calendar, QDate day) {
    const QRect cell = calendar->cellRect(day);
    QWidget* cells = cell.isEmpty() ? nullptr : calendar->childAt(cell.center());
    if (!cells) return {};
    return {cells, cells->mapFrom(calendar, cell.center())};
}

// Every character of a caption lies inside the label, and no other control covers it.
inline void verifyShowsWhole(QLabel* label, const QString& caption, const QWidget* neighbour) {
    label->setText(caption);
    const QFontMetrics metrics(label->font());
    const int needed =
        std::max(metrics.horizontalAdvance(caption), metrics.boundingRect(caption).width());
    QVERIFY2(needed <= label->contentsRect().width() - std::max(0, label->indent()),
             qPrintable(QStringLiteral("%1: %2 px in %3 px")
                            .arg(caption)
                            .arg(needed)
                            .arg(label->contentsRect().width())));
    QVERIFY2(metrics.height() <= label->contentsRect().height() + 1, qPrintable(caption));
    if (neighbour)
        QVERIFY2(!label->geometry().intersects(neighbour->geometry()), qPrintable(caption));
}

// A mouse click on a day, after paging the calendar to its month as a user would.
inline void clickDate(MonthView* calendar, QDate day) {
    calendar->setCurrentPage(day.year(), day.month());
    const CellSpot spot = cellSpot(calendar, day);
    QVERIFY2(spot.widget, "the day is not on the calendar's page");
    QTest::mouseClick(spot.widget, Qt::LeftButton, {}, spot.at);
}

// Types text into a widget key by key, as a keyboard would: "\n" is the Enter key, and
// characters without a key of their own arrive as key events carrying the character.
inline void typeText(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n') {
            QTest::keyClick(widget, Qt::Key_Return);
        } else if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            QTest::keyClick(widget, static_cast<char>(c.unicode()));
        } else {
            const qsizetype len = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, len),
                                Qt::NoModifier);
            i += len - 1;
        }
    }
}

// One diary in a temporary working directory, with the real window driven through its
// controls and a scripted platform whose today is fixed.
struct WindowDiary {
    QTemporaryDir dir;
    FakePlatform platform;
    std::unique_ptr<Form1> form;

    explicit WindowDiary(QDate today = {2000, 5, 13}) { platform.todayValue = today; }

    QString path(const QString& relative) const { return dir.path() + u'/' + relative; }

    void makeDataFolder() const { QDir(dir.path()).mkdir(QStringLiteral("data")); }

    // Writes a day's entry file as the program would have saved it.
    void writeEntry(const QString& name, const QString& crlfText, qint32 pass) const {
        testing::writeEntryFile(path(QStringLiteral("data/") + name), crlfText, pass);
    }

    // The entry in a day's file read back with a password, or nothing when the file is missing
    // or the password is not the one it was saved with.
    std::optional<QString> readEntry(const QString& name, qint32 pass) const {
        return testing::readEntryFile(path(QStringLiteral("data/") + name), pass);
    }

    bool exists(const QString& relative) const { return QFile::exists(path(relative)); }

    QByteArray bytes(const QString& relative) const {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeFile(const QString& relative, const QByteArray& content) const {
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Creates the window and runs its startup; false when the program ended instead.
    bool start() {
        form = std::make_unique<Form1>(platform, dir.path());
        return form->Form_Load();
    }

    // Starts and shows the window as the program does after a successful startup.
    bool startShown() {
        if (!start()) return false;
        form->show();
        form->activateWindow();
        return QTest::qWaitForWindowExposed(form.get());
    }

    template <typename Control>
    Control* control(const char* name) const {
        return form->findChild<Control*>(QString::fromLatin1(name));
    }

    MonthView* calendar() const { return control<MonthView>("MonthView1"); }

    // The calendar's day grid, which takes the keys and the focus for it.
    QWidget* calendarCells() const { return calendar()->focusProxy(); }
    CellSpot cellSpot(QDate day) const { return testing::cellSpot(calendar(), day); }
    void clickDate(QDate day) const { testing::clickDate(calendar(), day); }
};

}  // namespace velmora::testing
