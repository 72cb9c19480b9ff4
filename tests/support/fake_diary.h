// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "common/diary_controls.h"
#include "common/diary_platform.h"

namespace velmora::testing {

// Plain-field stand-ins for the window's controls, for testing the procedures without widgets.
class FakeControls final : public DiaryControls {
public:
    QDate monthView1Value{2000, 5, 13};
    QString text1;  // CR LF form
    int text1FontSize = 9;
    QString text2;
    QString text3 = QStringLiteral("9");
    QString label4, label5, label6;
    double outerWidth = 9000, outerHeight = 6500;
    // What Text2's change handler does in the window; tests may install the real rule.
    std::function<void(const QString&)> onText2Change;
    QStringList label5History;  // every status caption, in order

    QDate MonthView1_Value() const override { return monthView1Value; }
    QString Text1_text() override { return text1; }
    void Text1_setText(QString t) override { text1 = std::move(t); }
    // Tests set text1 directly: any text other than the one last counted is a change.
    quint64 Text1_changes() override {
        if (text1 != countedText1_ || !counted_) {
            countedText1_ = text1;
            counted_ = true;
            ++text1Changes_;
        }
        return text1Changes_;
    }
    void Text1_setFontSize(int points) override { text1FontSize = points; }
    QString Text2_text() const override { return text2; }
    void Text2_setText(const QString& t) override {
        if (t == text2) return;
        text2 = t;
        if (onText2Change) onText2Change(t);
    }
    void Text3_setText(const QString& t) override { text3 = t; }
    void Label4_setCaption(const QString& c) override { label4 = c; }
    void Label5_setCaption(const QString& c) override {
        label5 = c;
        label5History << c;
    }
    void Label6_setCaption(const QString& c) override { label6 = c; }
    double Form1_outerWidth() const override { return outerWidth; }
    double Form1_outerHeight() const override { return outerHeight; }
    void Form1_setOuterWidth(double twips) override { outerWidth = twips; }
    void Form1_setOuterHeight(double twips) override { outerHeight = twips; }

private:
    QString countedText1_;
    bool counted_ = false;
    quint64 text1Changes_ = 0;
};

// Records every dialog and answers prompts from a queue; the end of the program is only noted.
class FakePlatform final : public DiaryPlatform {
public:
    struct Shown {
        // "message", "notice" (waits for no answer), "question", "prompt", or "written" to
        // standard error
        QString kind;
        QString text, title;
    };
    QList<Shown> shown;
    QStringList promptAnswers;  // taken in order; an empty queue answers like Cancel
    QList<bool> questionAnswers;
    int pumps = 0;
    int ends = 0;
    QDate todayValue{2000, 5, 13};
    // Runs while a message is on screen, as the events a real modal box lets through would.
    std::function<void(const Shown&)> whileMessageShown;

    // While the session ends, a message is only written out ("written") and nothing else is
    // shown or answered.
    bool sessionEnding = false;

    void messageBox(const QString& text, const QString& title) override {
        shown.append(
            {sessionEnding ? QStringLiteral("written") : QStringLiteral("message"), text, title});
        if (whileMessageShown) whileMessageShown(shown.last());
    }
    void notice(const QString& text, const QString& title) override {
        shown.append(
            {sessionEnding ? QStringLiteral("written") : QStringLiteral("notice"), text, title});
    }
    bool askYesNo(const QString& text, const QString& title) override {
        if (sessionEnding) return false;
        shown.append({QStringLiteral("question"), text, title});
        return questionAnswers.isEmpty() ? false : questionAnswers.takeFirst();
    }
    QString textPrompt(const QString& prompt, const QString& title) override {
        if (sessionEnding) return {};
        shown.append({QStringLiteral("prompt"), prompt, title});
        return promptAnswers.isEmpty() ? QString() : promptAnswers.takeFirst();
    }
    void pumpEvents() override {
        if (sessionEnding) return;
        ++pumps;
        if (onPump) onPump();
    }
    void endProgram() override { ++ends; }
    void setSessionEnding(bool ending) override { sessionEnding = ending; }
    // What arrives in the event pump, for tests of what may come in the middle of a procedure.
    std::function<void()> onPump;
    QDate today() const override { return todayValue; }

    int count(const QString& kind) const {
        int n = 0;
        for (const auto& s : shown) n += s.kind == kind;
        return n;
    }
};

}  // namespace velmora::testing
