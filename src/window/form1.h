// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QDate>
#include <QHash>
#include <QString>
#include <QWidget>

#include "common/diary_controls.h"
#include "common/diary_platform.h"
#include "common/diary_state.h"
#include "settings/settings_procedures.h"
#include "storage/day_entries.h"
#include "storage/day_files.h"
#include "window/caption_fit.h"
#include "window/outer_size.h"
#include "window/single_instance.h"
#include "window/window_placement.h"

class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QSessionManager;
class QTimer;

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
    bool hasEnded() const { return phase_ == Phase::Ended; }
    // From the start until a wrong password or the close ends the run.
    bool isRunning() const { return phase_ == Phase::Starting || phase_ == Phase::Open; }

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
    // What the diary asks of the session manager that asks for the entry to be saved; Qt's
    // QSessionManager in the program, a scripted one in tests.
    class LogoutRequest {
    public:
        virtual ~LogoutRequest() = default;
        // Whether the user may be told of a failed save; may wait for the manager's turn.
        virtual bool allowsErrorInteraction() = 0;
        // Ends the turn that allowsErrorInteraction() waited for.
        virtual void release() = 0;
        // Asks the manager to cancel the logout.
        virtual void cancel() = 0;
    };
    // Answers the session manager's request to save: commitSession, with the turn to tell of a
    // failure asked for only when there is one, and the logout cancelled when the entry stays
    // on screen unsaved.
    void commitData(LogoutRequest& request);
    // The display is gone and the process ends now: saves what the close would save, with no
    // dialog and no event dispatched, and returns the exit code. Nothing is written before the
    // window is shown, after a wrong password, once the close has run, or while a day is being
    // loaded (the day left was saved before the load began).
    int saveBeforeExit();

    const DiaryState& state() const { return state_; }

    // DiaryControls
    QDate MonthView1_Value() const override;
    QString Text1_text() override;
    void Text1_setText(QString crlfText) override;
    quint64 Text1_changes() override;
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
    void commitDataRequested(QSessionManager& manager);
    static void askNotToBeRestarted(QSessionManager& manager);
    bool saveWithoutDialogs();
    void finishSessionEnd(bool saved);
    // False when the user chose to keep the window open after a failed save.
    bool Form_Unload();
    void Form_Resize();
    void Text2_Change();
    void Text3_LostFocus();

    void createControls();
    void describeControls();
    void fitCaptions();
    void markShownPage();
    // The data folder as another program (a synchroniser) changes it: the calendar's marks, and
    // the shown day's file.
    void afterFirstFrame();
    void watchDataFolder(const QString& dataFolder);
    void watchShownDay();
    void followDataFolder();
    void endRun();
    void layOutText1();
    void updateMinimumSize();
    void adoptFrame(QSize frame);
    // What the window knows of its size and frame now, for the outer-size arithmetic.
    WindowMetrics metrics() const;
    OuterSize outerSize() const { return OuterSize(metrics()); }
    // Where the run stands; every handler asks it first.
    enum class Phase {
        // Form_Load runs: the window is not shown and nothing may be written.
        Starting,
        // The window is shown with a day's entry.
        Open,
        // A wrong password ended the program: no handler runs any more.
        Ended,
        // The close has run, or the end of the session: nothing more is written.
        Closed,
    };
    // A save or a load under way, within the phase (the load at the start, a day change, the
    // close): it runs inside Starting and Open, and a wrong password or the display's loss may
    // end the phase in the middle of it. The event pump inside it holds back the user's input,
    // but a termination, or the session manager closing the window, can arrive in it; either
    // waits until the procedure is done.
    enum class Work {
        None,
        // Text1 holds the entry of the day DATA_FILE names.
        Saving,
        // Text1 does not hold the day's entry: a day change between the save and the load, or
        // the load itself.
        Loading,
        // The close's own save, which may ask whether to close unsaved.
        Closing,
    };
    // What arrived during the work, run once it is done. A termination outranks a close: it runs
    // the close itself, after which a close does nothing.
    enum class Pending { None, Close, Termination };

    template <typename Procedure>
    void whileBusy(Work kind, Procedure&& procedure);

    DiaryPlatform& platform_;
    DiaryState state_;
    DayFiles files_;
    DayEntries entries_;
    SettingsProcedures settings_;
    RefusalNotice* notice_ = nullptr;
    // Held from the start to the end of the run, once the data folder is there.
    std::unique_ptr<SingleInstanceLock> lock_;
    // Told by the kernel of every change in the data folder and to the shown day's file; the
    // timer gathers a synchroniser's burst of renames into one look.
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* followTimer_ = nullptr;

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
    // Label4's fit for each caption set so far: every day change sets two, and measuring them
    // took a tenth of a short entry's day change.
    QHash<QString, CaptionFit> label4Fits_;

    // The day whose entry is on screen: the one DATE_TO_FILE last took.
    QDate shownDay_;
    int exitCode_ = 0;
    Phase phase_ = Phase::Starting;
    Work work_ = Work::None;
    Pending pending_ = Pending::None;
    // The first frame is still to be painted, after which the data folder is watched and what
    // interrupted saves left behind is removed.
    bool firstFramePending_ = false;
    // Until the window manager has framed the window its frame is unknown, and the outer size is
    // taken to be the inner size.
    WindowPlacement placement_{*this};
    // The outer size asked for while the frame was unknown, kept to be asked for again in
    // screen pixels once the frame is known: the size in device-independent pixels is rounded.
    std::optional<double> outerWidthAsked_;
    std::optional<double> outerHeightAsked_;
};

}  // namespace velmora
