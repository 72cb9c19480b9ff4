// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "common/cp932.h"
#include "storage/entry_codec.h"
#include "support/entry_file.h"
#include "tool/tool.h"
#include "tool/tool_io.h"

namespace velmora::testing {

// The terminal, clock and folder of one velmora-tool run, as buffers and fixed values.
class FakeToolIo final : public tool::ToolIo {
public:
    explicit FakeToolIo(QString folder) : folder_(std::move(folder)) {}

    QByteArray outBytes, errBytes;
    QStringList answers;  // what the terminal is typed, in turn; none left: no terminal
    QStringList prompts;
    QDate fixedToday{2000, 5, 20};

    QString outText() const { return QString::fromUtf8(outBytes); }
    QString errText() const { return QString::fromUtf8(errBytes); }

    void writeOut(QByteArrayView utf8) override { outBytes += utf8; }
    void writeErr(QByteArrayView utf8) override { errBytes += utf8; }
    std::optional<QString> askHidden(const QString& prompt) override {
        prompts << prompt;
        if (answers.isEmpty()) return std::nullopt;
        return answers.takeFirst();
    }
    QDate today() const override { return fixedToday; }
    QString currentFolder() const override { return folder_; }

private:
    QString folder_;
};

// A diary folder in a fresh temporary folder, with day files written by the codec.
class DiaryFixture {
public:
    DiaryFixture() { QDir(root.path()).mkdir(QStringLiteral("data")); }

    QTemporaryDir root;
    QString path(const QString& relative) const { return root.path() + u'/' + relative; }
    QString dayPath(const QString& name) const { return path(QStringLiteral("data/") + name); }

    // A day file as the window saves it: `name` is "yymmdd.dia" in any spelling.
    void writeDay(const QString& name, std::int32_t passNo, const QString& crlfText) const {
        testing::writeEntryFile(dayPath(name), crlfText, passNo);
    }
    // A day file from a plain record given as bytes.
    void writeRecord(const QString& name, std::int32_t passNo, const QByteArray& record) const {
        writeBytes(dayPath(name), encipher(record, passNo, tablesSetUpOnce().ENC_TABLE));
    }
    static void writeBytes(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(file));
        f.write(bytes);
    }
    static QByteArray readBytes(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The entry text of a day under a password, or "<wrong password>".
    QString readDay(const QString& name, std::int32_t passNo) const {
        return openEntryFile(readBytes(dayPath(name)), passNo)
            .value_or(QStringLiteral("<wrong password>"));
    }
    // Name and bytes of every file under the diary folder.
    QMap<QString, QByteArray> snapshot() const {
        QMap<QString, QByteArray> files;
        QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            files.insert(QDir(root.path()).relativeFilePath(file), readBytes(file));
        }
        return files;
    }

    int run(FakeToolIo& io, const QStringList& words) const { return tool::runTool(words, io); }
};

}  // namespace velmora::testing
