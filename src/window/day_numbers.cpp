// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/day_numbers.h"

#include <QPainter>
#include <QTextLayout>

namespace velmora {

DayNumbers::DayNumbers() = default;
DayNumbers::~DayNumbers() = default;

void DayNumbers::draw(QPainter& painter, const QRect& rect, int day, const QFont& font) {
    if (day < 1 || day > 31) return;
    // The painter lays its text out in the font resolved for its device.
    const QPaintDevice* device = painter.device();
    const QFont deviceFont(font, device);
    const int dpi = device ? device->logicalDpiY() : 0;
    Layout& layout = layouts_[static_cast<size_t>((day - 1) * 2 + (font.bold() ? 1 : 0))];
    if (!layout.text || layout.dpi != dpi || layout.font != deviceFont) {
        layout.font = deviceFont;
        layout.dpi = dpi;
        layout.text = std::make_unique<QTextLayout>(QString::number(day), deviceFont, device);
        QTextOption option;
        option.setWrapMode(QTextOption::ManualWrap);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout.text->setTextOption(option);
        layout.text->setCacheEnabled(true);  // keeps the shaped glyphs between paints
        layout.text->beginLayout();
        QTextLine line = layout.text->createLine();
        line.setLineWidth(0x01000000);  // one line, as drawText lays out text that does not wrap
        line.setPosition(QPointF(0, 0));
        layout.text->endLayout();
    }

    // Placed as drawText centres a line: by its advance across, and by its ascent and descent
    // (not the line's height, which is rounded up) down.
    const QTextLine line = layout.text->lineAt(0);
    const qreal height = line.ascent() + line.descent();
    const qreal top = rect.y() + (rect.height() - height) / 2;
    const QRectF bounds(rect.x() + (rect.width() - line.naturalTextWidth()) / 2, top,
                        line.naturalTextWidth(), height);
    // drawText clips a text only where it does not fit.
    const bool clip = !QRectF(rect).contains(bounds);
    if (clip) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    line.draw(&painter, QPointF(rect.x() + (rect.width() - line.horizontalAdvance()) / 2, top));
    if (clip) painter.restore();
}

}  // namespace velmora
