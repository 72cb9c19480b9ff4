// The window on a small screen at the scale factors desktops use (run at 1, 1.5 and 2): captions
// in their drawn fonts and whole, every control inside the window, and the window on the screen.

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include "window/entry_text_box.h"
#include "window_diary.h"

using namespace velmora;
using velmora::testing::WindowDiary;

class TestForm1Scaled final : public QObject {
    Q_OBJECT
private slots:
    void captionsKeepTheirDrawnFonts_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("rightNeighbour");
        const QStringList dates{"2000/05/13", "1999/12/31", "2078/08/08", "2000/00/00"};
        QTest::newRow("date") << "Label6" << dates << 18.0 << true << false << "Text1";
        QTest::newRow("status") << "Label5"
                                << QStringList{"Ｓａｖｉｎｇ．．．", "Ｌｏａｄｉｎｇ．．．"}
                                << 15.75 << true << true << "Text1";
        QTest::newRow("password") << "Label1" << QStringList{"パスワード"} << 9.0 << false << false
                                  << "Text2";
        QTest::newRow("font size")
            << "Label2" << QStringList{"文字サイズ"} << 9.0 << false << false << "Text3";
        QTest::newRow("line count caption")
            << "Label3" << QStringList{"ロード時の行数"} << 9.0 << false << false << "Label4";
    }
    void captionsKeepTheirDrawnFonts() {
        QFETCH(QString, label);
        QFETCH(QStringList, captions);
        QFETCH(qreal, points);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(QString, rightNeighbour);
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        auto* shown = diary.control<QLabel>(label.toLatin1().constData());
        const QWidget* neighbour =
            diary.form->findChild<QWidget*>(rightNeighbour, Qt::FindDirectChildrenOnly);
        QVERIFY(shown && neighbour);

        QCOMPARE(shown->font().pointSizeF(), points);
        QCOMPARE(shown->font().bold(), bold);
        QCOMPARE(shown->font().italic(), italic);
        QVERIFY(shown->geometry().left() >= 0);
        QVERIFY2(shown->geometry().right() < neighbour->geometry().left(),
                 qPrintable(QStringLiteral("%1 reaches %2, %3 starts at %4")
                                .arg(label)
                                .arg(shown->geometry().right())
                                .arg(rightNeighbour)
                                .arg(neighbour->geometry().left())));
        for (const QString& caption : captions) {
            if (label == u"Label4") diary.form->Label4_setCaption(caption);  // fitted to each
            const QFontMetrics metrics(shown->font());
            QCOMPARE(shown->font().pointSizeF(), points);
            const int needed =
                std::max(metrics.horizontalAdvance(caption), metrics.boundingRect(caption).width());
            QVERIFY2(needed <= shown->contentsRect().width() - std::max(0, shown->indent()),
                     qPrintable(QStringLiteral("%1: %2 px in %3 px")
                                    .arg(caption)
                                    .arg(needed)
                                    .arg(shown->contentsRect().width())));
            QVERIFY(metrics.height() <= shown->contentsRect().height() + 1);
        }
        // No other control lies under the caption.
        for (const QWidget* other :
             diary.form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (other != shown)
                QVERIFY2(!other->geometry().intersects(shown->geometry()),
                         qPrintable(other->objectName()));
        }
    }

    void windowOpensOnTheScreen() {
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        const QRect area = diary.form->screen()->availableGeometry();
        QTRY_VERIFY(diary.form->frameGeometry().size() != diary.form->size());
        const QRect frame = diary.form->frameGeometry();
        // Its title bar stays on the screen, where the window can be taken and moved; when the
        // window fits, it is centred.
        QVERIFY2(area.contains(frame.topLeft()),
                 qPrintable(QStringLiteral("frame at %1,%2 on %3 x %4")
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(area.width())
                                .arg(area.height())));
        if (frame.width() <= area.width())
            QVERIFY(qAbs(frame.center().x() - area.center().x()) <= 1);
        if (frame.height() <= area.height())
            QVERIFY(qAbs(frame.center().y() - area.center().y()) <= 1);
    }
};

QTEST_MAIN(TestForm1Scaled)
#include "test_form1_scaled.moc"
