// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tool/tool_io.h"

namespace velmora::tool {

// The real terminal, standard output and error, the system clock and the current folder.
class TerminalIo final : public ToolIo {
public:
    void writeOut(QByteArrayView utf8) override;
    void writeErr(QByteArrayView utf8) override;
    int outError() const override { return outError_; }
    int interruption() const override;
    // Reads from the controlling terminal (not standard input, which may carry a pipe) with echo
    // off; echo comes back even when the user interrupts the prompt.
    std::optional<QString> askHidden(const QString& prompt) override;
    QDate today() const override;
    QString currentFolder() const override;

private:
    int outError_ = 0;
};

}  // namespace velmora::tool
