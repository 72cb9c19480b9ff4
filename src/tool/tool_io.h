// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <optional>

namespace velmora::tool {

// Where a command's words go and where its passwords come from. The program gives it the real
// terminal and the real clock; tests give it buffers and a fixed day.
class ToolIo {
public:
    virtual ~ToolIo() = default;

    virtual void writeOut(QByteArrayView utf8) = 0;
    virtual void writeErr(QByteArrayView utf8) = 0;
    // The system's error number of the first write to standard output that failed (a full
    // disk, a closed pipe), or 0. What was not written is lost, so the run cannot end well.
    virtual int outError() const { return 0; }
    // The signal that asked the tool to stop (Ctrl+C), or 0; see interruption.h.
    virtual int interruption() const { return 0; }

    // Asks on the terminal without showing what is typed. No result when there is no terminal
    // or its input ended.
    virtual std::optional<QString> askHidden(const QString& prompt) = 0;

    virtual QDate today() const = 0;
    // The folder the tool was started in.
    virtual QString currentFolder() const = 0;

    void out(const QString& text) { writeOut(text.toUtf8()); }
    void err(const QString& text) { writeErr(text.toUtf8()); }
};

}  // namespace velmora::tool
