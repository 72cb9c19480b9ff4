// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRect>
#include <array>
#include <memory>

class QPainter;
class QTextLayout;

namespace velmora {

// The numbers of a calendar's days, drawn exactly as QPainter::drawText(rect, Qt::AlignCenter,
// number) draws them, from a layout kept for each number and font. Laying a number out (shaping
// it) costs more than all the rest of a calendar cell, and a change of day repaints two cells
// while its entry loads.
class DayNumbers {
public:
    DayNumbers();
    ~DayNumbers();
    Q_DISABLE_COPY_MOVE(DayNumbers)

    void draw(QPainter& painter, const QRect& rect, int day, const QFont& font);

private:
    struct Layout {
        QFont font;  // as resolved for the device it was laid out for
        int dpi = 0;
        std::unique_ptr<QTextLayout> text;
    };
    // A page has at most two fonts for its numbers, plain and bold: a slot for each.
    std::array<Layout, 62> layouts_;
};

}  // namespace velmora
