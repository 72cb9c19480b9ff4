// SPDX-License-Identifier: GPL-3.0-or-later
// The Markdown export read by a real CommonMark parser (cmark): whatever an entry holds, the
// month has one heading per day and each entry reads back as its own text, line by line.
#include <QProcess>
#include <QXmlStreamReader>

#include "tool/exit_status.h"
#include "tool_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The blocks of a CommonMark document as cmark reads them: "h1:text", "h2:text" and "p:text",
// with a hard line break as "\n"; any other block or inline markup shows as "<name>".
QStringList blocksOf(const QByteArray& markdown) {
    QProcess cmark;
    cmark.start("cmark", {"--to", "xml"});
    // The message is returned as the only block, so the comparison in the test fails and shows
    // why, instead of reporting an empty document.
    if (!cmark.waitForStarted()) return {"<cmark is missing: see scripts/packages.txt>"};
    cmark.write(markdown);
    // cmark reads its standard input to the end, so it produces nothing until the channel is
    // closed; left open, the wait below would last its full 30 seconds.
    cmark.closeWriteChannel();
    cmark.waitForFinished(30000);
    QXmlStreamReader xml(cmark.readAllStandardOutput());
    QStringList blocks;
    QString current;
    while (!xml.atEnd()) {
        xml.readNext();
        const QString name = xml.name().toString();
        if (xml.isStartElement()) {
            if (name == u"document") continue;
            // A heading or paragraph starts a new string and inline elements add to it: "##
            // 2000/05/13" gives "h2:", then "h2:2000/05/13", stored at the end tag. A soft line
            // break adds "<softbreak>", so an export that relied on soft breaks would not match.
            if (name == u"heading")
                current = QStringLiteral("h%1:").arg(xml.attributes().value("level").toString());
            else if (name == u"paragraph")
                current = QStringLiteral("p:");
            else if (name == u"text")
                current += xml.readElementText();
            else if (name == u"linebreak")
                current += u'\n';
            else
                current += u'<' + name + u'>';
        } else if (xml.isEndElement() && (name == u"heading" || name == u"paragraph")) {
            blocks << current;
        }
    }
    return blocks;
}

}  // namespace

class TestToolMarkdown final : public QObject {
    Q_OBJECT
private slots:
    // Entries have CR LF, the expected paragraphs "\n", which blocksOf gives for a hard break.
    // Apart from that, both columns hold the same characters, so markup that took effect or lost a
    // character shows as a difference.
    void entriesReadBackAsTheirOwnText_data() {
        QTest::addColumn<QString>("entry");  // CR LF breaks
        QTest::addColumn<QStringList>("paragraphs");
        QTest::newRow("a fence swallowed the month's later days")
            << "```\r\nコード" << QStringList{"```\nコード"};
        QTest::newRow("a day's heading inside an entry")
            << "## 2000/05/09\r\n# 見出し" << QStringList{"## 2000/05/09\n# 見出し"};
        QTest::newRow("raw HTML, an entity, a comment")
            << "<script>alert(1)</script>\r\n&amp; <!-- x -->"
            << QStringList{"<script>alert(1)</script>\n&amp; <!-- x -->"};
        QTest::newRow("emphasis, code, links, images, autolinks")
            << "*a* _b_ **c** `d` [e](f) ![g](h) <http://x.example>"
            << QStringList{"*a* _b_ **c** `d` [e](f) ![g](h) <http://x.example>"};
        QTest::newRow("lists, quotes, rules, setext underlines")
            << "- a\r\n+ b\r\n1. c\r\n2) d\r\n> e\r\n***\r\n---\r\n===\r\n___"
            << QStringList{"- a\n+ b\n1. c\n2) d\n> e\n***\n---\n===\n___"};
        // Unescaped, four leading spaces or a tab could open a code block, and blanks at the end
        // of a paragraph would be dropped.
        QTest::newRow("indents, a tab, blanks at the end")
            << "    インデント\r\n\tタブ\r\n末尾  "
            << QStringList{"    インデント\n\tタブ\n末尾  "};
        // Blanks alone do not part paragraphs here: the line stays inside one paragraph with its
        // three spaces. The last row is the contrast, where a truly empty line gives two
        // paragraphs.
        QTest::newRow("a line of blanks only") << "上\r\n   \r\n下" << QStringList{"上\n   \n下"};
        QTest::newRow("tables, strikethrough, backslashes")
            << "| a | b |\r\n|---|---|\r\n~~c~~ \\* \\"
            << QStringList{"| a | b |\n|---|---|\n~~c~~ \\* \\"};
        // A definition that took effect would vanish from the parsed text and turn the second line
        // into a link.
        QTest::newRow("a link reference definition")
            << "[x]: /url\r\n[x]" << QStringList{"[x]: /url\n[x]"};
        QTest::newRow("an empty line parts paragraphs, as in the entry")
            << "一\r\n\r\n二\r\n三" << QStringList{"一", "二\n三"};
    }
    void entriesReadBackAsTheirOwnText() {
        QFETCH(QString, entry);
        QFETCH(QStringList, paragraphs);
        DiaryFixture d;
        d.writeDay("000513.dia", 1, entry);
        // The following day shows that nothing in the entry under test, such as an unclosed fence,
        // runs on into the next heading.
        d.writeDay("000514.dia", 1, "翌日");
        DiaryFixture::writeBytes(d.path("pw"), "1\n");
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, {"export", "--format", "md", "--to", "out", "--password-file", "pw"}),
                 tool::exit_status::kOk);
        QStringList expected{"h1:2000年05月", "h2:2000/05/13"};
        for (const QString& p : paragraphs) expected << "p:" + p;
        expected << "h2:2000/05/14"
                 << "p:翌日";
        // Both days are in the one file for May 2000, so the whole list is compared: the month's
        // heading once, then each day's heading followed by its paragraphs.
        QCOMPARE(blocksOf(DiaryFixture::readBytes(d.path("out/2000-05.md"))), expected);
    }
};

QTEST_GUILESS_MAIN(TestToolMarkdown)
#include "test_tool_markdown.moc"
