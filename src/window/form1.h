// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QDate>
#include <QString>
#include <QWidget>

#include "common/diary_controls.h"
#include "common/diary_platform.h"
#include "common/diary_state.h"
#include "settings/settings_procedures.h"
#include "storage/day_entries.h"
#include "storage/day_files.h"
#include "window/single_instance.h"
#include "window/window_placement.h"

class QLabel;
class QLineEdit;
class QSessionManager;

namespace velmora {

class EntryTextBox;
class MonthView;
class RefusalNotice;

// The diary window: the calendar, the entry box, the password and font-size boxes, the line
// count, the date label and the status line. It owns the diary state for the whole run, and its
// handlers call the entry and settings procedures, which reach the controls through
// DiaryControls.
class Form1 final : public QWidget, public DiaryControls {
    Q_OBJECT
public:
    // Builds the window; nothing is read, written or shown until Form_Load.
    Form1(DiaryPlatform& platform, QString workingDirectory, QWidget* parent = nullptr);
    ~Form1() override;
    Q_DISABLE_COPY_MOVE(Form1)

    // Prepares the run (the data folder, the lock that keeps a second copy off it) and loads
    // today's entry, before the window is shown. False when the program must end instead;
    // exitCode() then tells why.
    bool Form_Load();
    // How the program ends; see exit_codes.h. The program returns it when its event loop ends.
    int exitCode() const { return exitCode_; }
    // A wrong password ended the program: from then on no handler runs, not even on closing.
    bool hasEnded() const { return ended_; }

    // The desktop session ends under the window: logout, shutdown, the terminal closed.
    enum class SessionEnd {
        // The close has run (or runs as soon as the save or load under way is done, or has
        // already run); the event loop then ends the program.
        Ending,
        // The window was never shown: nothing may be written, and the caller ends the program
        // at once.
        AtOnce,
    };
    // Runs the close as closing the window does, with no dialog: nobody is there to answer. A
    // failed save is written to standard error, nothing else is written after it, and the exit
    // code says that something was lost.
    SessionEnd endSession();
    // The session manager asks for the entry to be saved before a logout: it is saved as the
    // close saves it, with no dialog. Where that fails, `mayAsk` tells whether the user may be
    // told: then the failure is shown and the answer is false, the logout is to be cancelled,
    // so that the entry stays on screen. Otherwise the program ends as endSession() ends it. A
    // save that succeeds leaves the window as it is, since the logout may yet be cancelled.
    bool commitSession(const std::function<bool()>& mayAsk);
    // The display is gone and the process ends now: saves what the close would save, with no
    // dialog and no event dispatched, and returns the exit code. Nothing is written before the
    // window is shown, after a wrong password, once the close has run, or while a day is being
    // loaded (the day left was saved before the load began).
    int saveBeforeExit();

    const DiaryState& state() const { return state_; }

    // DiaryControls
    QDate MonthView1_Value() const override;
    QString Text1_text() override;
    void Text1_setText(const QString& crlfText) override;
    void Text1_setFontSize(int points) override;
    QString Text2_text() const override;
    void Text2_setText(const QString& text) override;
    void Text3_setText(const QString& text) override;
    void Label4_setCaption(const QString& caption) override;
    void Label5_setCaption(const QString& caption) override;
    void Label6_setCaption(const QString& caption) override;
    double Form1_outerWidth() const override;
    double Form1_outerHeight() const override;
    void Form1_setOuterWidth(double twips) override;
    void Form1_setOuterHeight(double twips) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MonthView1_DateClick(QDate DateClicked);
    void commitData(QSessionManager& manager);
    bool saveWithoutDialogs();
    void finishSessionEnd(bool saved);
    // False when the user chose to keep the window open after a failed save.
    bool Form_Unload();
    void Form_Resize();
    void Text2_Change();
    void Text3_LostFocus();

    void createControls();
    void fitCaptions();
    void markShownPage();
    void endRun();
    void layOutText1();
    void updateMinimumSize();
    void adoptFrame(QSize frame);
    QSize availableOuterPixels() const;
    struct OuterMeasure;
    OuterMeasure outerMeasure() const;
    int innerLengthFor(const OuterMeasure& measure, double twips, Qt::Orientation side) const;
    template <typename Work>
    void whileBusy(Work&& work);

    DiaryPlatform& platform_;
    DiaryState state_;
    DayFiles files_;
    DayEntries entries_;
    SettingsProcedures settings_;
    RefusalNotice* notice_ = nullptr;
    // Held from the start to the end of the run, once the data folder is there.
    std::unique_ptr<SingleInstanceLock> lock_;

    EntryTextBox* Text1 = nullptr;
    MonthView* MonthView1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QRect label4Design_;
    QFont label4Font_;

    // The day whose entry is on screen: the one DATE_TO_FILE last took.
    QDate shownDay_;
    int exitCode_ = 0;
    bool ended_ = false;
    bool unloaded_ = false;
    // Form_Load is done: from here on the window is shown.
    bool started_ = false;
    // Text1 holds the entry of the day DATA_FILE names; not so in the middle of a day change.
    bool entryHeld_ = false;
    // A save or a load is under way. The event pump inside it holds back the user's input, but
    // a termination, or the session manager closing the window, can arrive in it; either waits
    // until the procedure is done.
    bool busy_ = false;
    bool unloading_ = false;
    // What interrupted saves left behind is still to be removed, after the first paint.
    bool sweepPending_ = false;
    bool closeDeferred_ = false;
    bool terminationDeferred_ = false;
    // Until the window manager has framed the window its frame is unknown, and the outer size is
    // taken to be the inner size.
    WindowPlacement placement_{*this};
    // The outer size asked for while the frame was unknown, kept to be asked for again in
    // screen pixels once the frame is known: the size in device-independent pixels is rounded.
    std::optional<double> outerWidthAsked_;
    std::optional<double> outerHeightAsked_;
};

}  // namespace velmora
