// SPDX-License-Identifier: GPL-3.0-or-later
// The hostile settings files at the real window's start: whatever the file holds, the window
// opens between its minimum size and the screen, with a font size it can show.

#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include "hostile_settings_files.h"
#include "window/entry_text_box.h"
#include "window/form1_layout.h"
#include "window/window_diary.h"

using namespace velmora;
using velmora::testing::WindowDiary;

// Each row of the shared table becomes a settings file in a fresh diary, the real window starts on
// it, and the window's size, font state and controls are then checked. The file has to be written
// before the start, since its effect is judged from the opened window.
class TestHostileSettingsWindow final : public QObject {
    Q_OBJECT
private slots:
    void windowOpensAtASaneSize_data() { velmora::testing::addHostileSettingsFiles(); }
    void windowOpensAtASaneSize() {
        QFETCH(QByteArray, content);
        QFETCH(int, fontSize);
        WindowDiary diary;
        diary.makeDataFolder();
        diary.writeFile("velmora.ini", content);
        QVERIFY(diary.startShown());

        const QSize screen = diary.form->screen()->availableGeometry().size();
        const double minWidth = layout::kMinOuterWidth;
        const double minHeight = layout::kMinOuterHeight;
        const double width = diary.form->Form1_outerWidth();
        const double height = diary.form->Form1_outerHeight();
        // Screen pixels count 15 units each, so 800 pixels allow a width up to 12000. qMax keeps
        // the range from being empty on a screen narrower than the minimum.
        QVERIFY2(width >= minWidth && width <= qMax(minWidth, screen.width() * 15.0),
                 qPrintable(QString::number(width)));
        QVERIFY2(height >= minHeight && height <= qMax(minHeight + 15, screen.height() * 15.0),
                 qPrintable(QString::number(height)));

        // A negative size in the table means the file yields none, so -1 expects the default 9,
        // while 12 expects 12.
        const int expectedFont = fontSize < 0 ? 9 : fontSize;
        QCOMPARE(int(diary.form->state().FONT_SIZE), expectedFont);
        QCOMPARE(diary.control<QLineEdit>("Text3")->text(), QString::number(expectedFont));
        QVERIFY(diary.control<EntryTextBox>("Text1")->font().pointSize() > 0);
        QCOMPARE(diary.platform.shown.size(), 0);
    }
};

QTEST_MAIN(TestHostileSettingsWindow)
#include "test_hostile_settings_window.moc"
