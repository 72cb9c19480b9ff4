// SPDX-License-Identifier: GPL-3.0-or-later
// The words the toolkit supplies itself, such as the text boxes' context menus, are Japanese
// like the rest of the window, whatever the user's locale.

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <memory>

#include "window/application_setup.h"
#include "window/entry_text_box.h"
#include "window_diary.h"

using namespace velmora;
using velmora::testing::WindowDiary;

namespace {

// The context menu a right click on the control opens.
std::unique_ptr<QMenu> contextMenuOf(QWidget* control) {
    if (auto* line = qobject_cast<QLineEdit*>(control))
        return std::unique_ptr<QMenu>(line->createStandardContextMenu());
    if (auto* box = qobject_cast<QPlainTextEdit*>(control))
        return std::unique_ptr<QMenu>(box->createStandardContextMenu());
    return nullptr;
}

}  // namespace

class TestToolkitTexts final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // An English-speaking user's locale: the menus must not follow it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        setUpApplication(*qApp);
    }

    void contextMenusAreJapanese_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("japanese");
        for (const char* control : {"Text1", "Text2"}) {
            // Undo, Cut, Copy, Paste and Select All.
            for (const char* japanese :
                 {"元に戻す", "切り取り", "コピー", "貼り付け", "すべてを選択"}) {
                QTest::addRow("%s %s", control, japanese)
                    << QString::fromLatin1(control) << QString::fromUtf8(japanese);
            }
        }
    }
    void contextMenusAreJapanese() {
        QFETCH(QString, control);
        QFETCH(QString, japanese);
        WindowDiary diary;
        QVERIFY(diary.startShown());
        auto* widget = diary.control<QWidget>(qPrintable(control));
        QVERIFY(widget);
        const std::unique_ptr<QMenu> menu = contextMenuOf(widget);
        QVERIFY(menu);
        QStringList texts;
        for (const QAction* item : menu->actions()) texts << item->text();
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(),
                             [&](const QString& text) { return text.startsWith(japanese); }),
                 qPrintable(texts.join(QStringLiteral(" | "))));
    }
};

QTEST_MAIN(TestToolkitTexts)
#include "test_toolkit_texts.moc"
