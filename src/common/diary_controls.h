// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>

namespace velmora {

// The window's controls as the diary's procedures see them, by the controls' own names. The
// window implements this with real widgets; tests implement it with plain fields. Keeping it
// abstract lets the storage and settings code stay free of widget code.
class DiaryControls {
public:
    virtual ~DiaryControls() = default;

    // MonthView1: the selected date, without time of day.
    virtual QDate MonthView1_Value() const = 0;

    // Text1: the entry, always in CR LF form, both ways. Reading it first commits any text that
    // an input method is still composing, so what is saved is what the user sees.
    virtual QString Text1_text() = 0;
    // Taken by value: a long entry given up by its caller is not held twice while the box takes it.
    virtual void Text1_setText(QString crlfText) = 0;
    // A count that moves on with every change of Text1's text and stays while the text does:
    // an unchanged count says the text is still the one last read or set, without reading it.
    // Like reading the text, it commits a composition first.
    virtual quint64 Text1_changes() = 0;
    virtual void Text1_setFontSize(int points) = 0;

    // Text2: the password box. Setting a different text raises its change handler.
    virtual QString Text2_text() const = 0;
    virtual void Text2_setText(const QString& text) = 0;

    // Text3: the font-size box.
    virtual void Text3_setText(const QString& text) = 0;

    // Label4, Label5, Label6: the line count, the status line and the date label.
    virtual void Label4_setCaption(const QString& caption) = 0;
    virtual void Label5_setCaption(const QString& caption) = 0;
    virtual void Label6_setCaption(const QString& caption) = 0;

    // Form1: outer size in twips, frame and title bar included. Setting either raises the
    // window's resize handler, which keeps the minimum size.
    virtual double Form1_outerWidth() const = 0;
    virtual double Form1_outerHeight() const = 0;
    virtual void Form1_setOuterWidth(double twips) = 0;
    virtual void Form1_setOuterHeight(double twips) = 0;
};

}  // namespace velmora
