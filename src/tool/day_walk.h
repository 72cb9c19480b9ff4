// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <cstdint>
#include <functional>

#include "tool/command_context.h"
#include "tool/diary_days.h"

namespace velmora::tool {

// Reads and opens each day in turn and hands it on. A day whose file cannot be read is named
// with the system's reason at once; days that no password opens are listed by date at the end.
// Gives how many days were left out either way. Stops before the next day once the user asked
// the tool to stop.
int forEachOpenedDay(const CommandContext& context, const QList<DayFile>& days,
                     const QList<std::int32_t>& passwords,
                     const std::function<void(const DayFile&, OpenedDay&&)>& use);

// Buffers standard output, so that tens of thousands of short lines cost few writes.
class OutBuffer final {
public:
    explicit OutBuffer(ToolIo& io) : io_(io) {}
    ~OutBuffer() { flush(); }
    Q_DISABLE_COPY_MOVE(OutBuffer)

    void add(const QString& text) {
        bytes_ += text.toUtf8();
        if (bytes_.size() > 1 << 16) flush();
    }
    void flush() {
        if (!bytes_.isEmpty()) io_.writeOut(bytes_);
        bytes_.clear();
    }

private:
    ToolIo& io_;
    QByteArray bytes_;
};

}  // namespace velmora::tool
