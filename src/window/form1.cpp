// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/form1.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

#include "common/leading_number.h"
#include "common/password_text.h"
#include "storage/day_entry_texts.h"
#include "storage/entry_codec.h"
#include "window/accessibility.h"
#include "window/accessible_texts.h"
#include "window/caption_fit.h"
#include "window/data_folder.h"
#include "window/entry_text_box.h"
#include "window/exit_codes.h"
#include "window/form1_layout.h"
#include "window/keyboard_line_edit.h"
#include "window/minimum_size_hints.h"
#include "window/month_view.h"
#include "window/native_frame.h"
#include "window/number_line_edit.h"
#include "window/password_style.h"
#include "window/refusal_notice.h"
#include "window/window_texts.h"

// The icon lives in this static library; without this its resources would not be linked in.
static void initWindowResources() { Q_INIT_RESOURCE(velmora); }

namespace velmora {

namespace {

using layout::toPixels;

constexpr int kPasswordLength = 8;

// The first `count` characters of a text; a character outside the BMP counts as one and is
// never cut in half.
QString firstCharacters(const QString& text, int count) {
    qsizetype end = 0;
    for (int n = 0; n < count && end < text.size(); ++n) {
        end +=
            (text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate())
                ? 2
                : 1;
    }
    return text.left(end);
}

int characterCount(const QString& text) {
    return static_cast<int>(text.size()) -
           static_cast<int>(
               std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); }));
}

QLabel* makeLabel(QWidget* parent, const char* name, const layout::TwipRect& at,
                  const QString& caption = QString()) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(toPixels(at));
    return label;
}

// The frame and indent a label draws around its text.
int labelChrome(const QLabel& label) {
    return 2 * label.frameWidth() + std::max(0, label.indent()) + 1;
}

}  // namespace

Form1::Form1(DiaryPlatform& platform, QString workingDirectory, QWidget* parent)
    : QWidget(parent),
      platform_(platform),
      files_(workingDirectory),
      entries_(state_, *this, platform_, files_),
      settings_(state_, *this, platform_, workingDirectory) {
    initWindowResources();
    // Before any control is made: a screen reader asks for a control as soon as it is shown.
    installAccessibility();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(texts::kWindowCaption);
    // The window icon is small on every desktop; decoding the 256-pixel picture that the menu
    // entry installs would cost every start for nothing.
    setWindowIcon(QIcon(QStringLiteral(":/velmora/velmora-48.png")));
    setFont(layout::windowFont());
    resize(toPixels(layout::kInnerWidth), toPixels(layout::kInnerHeight));
    notice_ = new RefusalNotice(
        [this](const QString& text, const QString& title) { platform_.messageBox(text, title); },
        this);
    connect(&placement_, &WindowPlacement::frameKnown, this, &Form1::adoptFrame);
    createControls();
    fitCaptions();
    updateMinimumSize();
    layOutText1();
    // Direct: the manager's request must be answered before the signal returns.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &Form1::commitDataRequested,
            Qt::DirectConnection);
    connect(qApp, &QGuiApplication::saveStateRequest, this, &Form1::askNotToBeRestarted,
            Qt::DirectConnection);
}

Form1::~Form1() = default;

void Form1::createControls() {
    // Created in the order the Tab key moves through them.
    Text1 = new EntryTextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(toPixels(layout::kText1));
    connect(Text1, &EntryTextBox::charactersRefused, notice_, &RefusalNotice::charactersRefused);

    MonthView1 = new MonthView(this);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setGeometry(toPixels(layout::kMonthView1));
    connect(MonthView1, &MonthView::dateClicked, this, &Form1::MonthView1_DateClick);
    connect(MonthView1, &QCalendarWidget::currentPageChanged, this, &Form1::markShownPage);

    Text2 = new KeyboardLineEdit(QString(), this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(toPixels(layout::kText2));
    maskWithAsterisks(*Text2);
    connect(Text2, &QLineEdit::textChanged, this, &Form1::Text2_Change);

    Text3 = new NumberLineEdit(texts::kFontSizeDesignText, this);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setGeometry(toPixels(layout::kText3));
    Text3->installEventFilter(this);

    setTabOrder(Text1, MonthView1);
    setTabOrder(MonthView1, Text2);
    setTabOrder(Text2, Text3);

    Label6 = makeLabel(this, "Label6", layout::kLabel6);
    Label6->setFont(layout::dateLabelFont());
    Label1 = makeLabel(this, "Label1", layout::kLabel1, texts::kPasswordLabel);
    Label2 = makeLabel(this, "Label2", layout::kLabel2, texts::kFontSizeLabel);
    Label3 = makeLabel(this, "Label3", layout::kLabel3, texts::kLineCountLabel);
    Label4 = makeLabel(this, "Label4", layout::kLabel4);
    Label4->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label4->setLineWidth(1);
    Label4->setIndent(2);
    Label5 = makeLabel(this, "Label5", layout::kLabel5);
    Label5->setFont(layout::statusLineFont());
    QPalette blue = Label5->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label5->setPalette(blue);

    describeControls();
    Text1->setFocus();
}

void Form1::describeControls() {
    // Each box is named by the label beside it; the labels without a box of their own, whose
    // captions alone say little ("3", "2000/05/13"), are named with what they show.
    Label1->setBuddy(Text2);
    Label2->setBuddy(Text3);
    Label3->setBuddy(Label4);
    setAccessibleDescription(texts::kWindowDescription);
    Text1->setAccessibleDescription(texts::kEntryDescription);
    Text2->setAccessibleDescription(texts::kPasswordDescription);
    Text3->setAccessibleDescription(texts::kFontSizeDescription);
    Label4->setAccessibleName(texts::kLineCountLabel);
    Label4->setAccessibleDescription(texts::kLineCountDescription);
    Label5->setAccessibleName(texts::kStatusLineName);
    Label5->setAccessibleDescription(texts::kStatusLineDescription);
    Label6->setAccessibleDescription(texts::kDateLabelDescription);
}

void Form1::fitCaptions() {
    // The captions were drawn for "ＭＳ Ｐゴシック"; the face standing in for it may be wider.
    // Each label keeps its font and grows into the free space beside it that no control uses,
    // up to the window's left edge; only where that is not enough does its font get smaller.
    auto apply = [](QLabel* label, const CaptionFit& fit) {
        label->setGeometry(fit.geometry);
        label->setFont(fit.font);
    };
    // The date label was drawn reaching a pixel into Text1; it ends a pixel before it instead.
    QRect dateLabel = Label6->geometry();
    dateLabel.setRight(std::min(dateLabel.right(), toPixels(layout::kText1.left) - 1));
    const QFont dateFont = Label6->font();
    apply(Label6, fitCaption(dateFont, dateLabel,
                             {widestDigits(dateFont, QStringLiteral("19##/##/##")),
                              widestDigits(dateFont, QStringLiteral("20##/##/##"))},
                             labelChrome(*Label6), GrowSide::Left, 0));
    apply(Label5, fitCaption(Label5->font(), Label5->geometry(), {texts::kSaving, texts::kLoading},
                             labelChrome(*Label5), GrowSide::Left, 0));
    // These were drawn reaching a pixel under the box they name; they end where it begins.
    const std::pair<QLabel*, QWidget*> namedBoxes[] = {
        {Label1, Text2}, {Label2, Text3}, {Label3, Label4}};
    for (const auto& [label, box] : namedBoxes) {
        QRect at = label->geometry();
        at.setRight(std::min(at.right(), box->geometry().left() - 1));
        apply(label, fitCaption(label->font(), at, {label->text()}, labelChrome(*label),
                                GrowSide::Left, 0));
    }
    // Label4 is fitted to each line count as it is set.
    label4Design_ = Label4->geometry();
    label4Font_ = Label4->font();
    label4Fits_.clear();
}

// ---- Startup, day change and close ----

bool Form1::Form_Load() {
    setUpTables(state_);
    // A clock outside the calendar's years (a dead battery gives 1970) would otherwise be held
    // at its first or last day; its two-digit year names the day's file and label.
    const QDate today = MonthView::withinRange(platform_.today());
    MonthView1->setToday(today);
    MonthView1->setSelectedDate(today);  // no date click: that comes from the mouse alone

    const QString dataFolder = files_.resolve(QStringLiteral("DATA"));
    if (!prepareDataFolder(platform_, dataFolder)) {
        exitCode_ = exit_codes::kDataFolderUnusable;
        return false;
    }
    auto lock = lockDiary(platform_, dataFolder);
    if (!lock) {
        exitCode_ = lock.error();
        return false;
    }
    lock_ = *std::move(lock);
    // What an interrupted save left behind is removed, and the data folder watched, once the
    // window is on screen (see paintEvent): both cost in proportion to a data folder of decades
    // (the sweep reads its names, the kernel marks each name it knows when a folder is watched),
    // which would delay every start.
    firstFramePending_ = true;
    tellIfReadOnly(platform_, dataFolder);
    whileBusy(Work::Loading, [this] {
        entries_.DATE_TO_FILE();
        shownDay_ = MonthView1_Value();
        if (entries_.DATA_LOAD() == DayEntries::LoadOutcome::Ended) {
            endRun();
            return;
        }
        settings_.LOAD_INI();
        markShownPage();
    });
    if (phase_ == Phase::Ended) return false;
    phase_ = Phase::Open;
    return true;
}

void Form1::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!firstFramePending_) return;
    firstFramePending_ = false;
    QTimer::singleShot(0, this, &Form1::afterFirstFrame);
}

void Form1::afterFirstFrame() {
    if (phase_ != Phase::Open) return;
    if (work_ != Work::None) {
        // A save or a load's event pump: this waits for the next frame.
        firstFramePending_ = true;
        update();
        return;
    }
    if (!watcher_) {
        watchDataFolder(files_.resolve(QStringLiteral("DATA")));
        // A day that came or went between the load and the watch is looked at once.
        followTimer_->start();
    }
    watchShownDay();
    // The lock is held for the whole run: no other copy can be in the middle of a save here, and
    // this one saves only on this thread, never during the sweep.
    files_.removeInterruptedSaves();
    settings_.removeInterruptedSave();
}

void Form1::MonthView1_DateClick([[maybe_unused]] QDate DateClicked) {
    if (phase_ == Phase::Ended) return;
    whileBusy(Work::Saving, [this] {
        const QDate leftDay = shownDay_;
        const QString leftFile = state_.DATA_FILE;
        const bool saved = entries_.DATA_SAVE();
        MonthView1->setHasEntry(leftDay, files_.exists(leftFile));
        if (!saved) {
            // The entry stays on screen under its own day; the calendar goes back to it.
            MonthView1->setSelectedDate(leftDay);
            return;
        }
        work_ = Work::Loading;
        entries_.DATE_TO_FILE();
        shownDay_ = MonthView1_Value();
        Text1_setText(QString());
        if (entries_.DATA_LOAD() == DayEntries::LoadOutcome::Ended) {
            endRun();
            return;
        }
        work_ = Work::Saving;
        watchShownDay();
    });
}

bool Form1::Form_Unload() {
    bool closing = true;
    whileBusy(Work::Closing, [&] {
        if (!entries_.DATA_SAVE() &&
            !platform_.askYesNo(texts::kCloseUnsaved, texts::kCloseUnsavedTitle)) {
            closing = false;
            return;
        }
        // A settings file that cannot be written has been reported; closing goes on.
        settings_.SAVE_INI();
    });
    if (closing) phase_ = Phase::Closed;
    return closing;
}

void Form1::closeEvent(QCloseEvent* event) {
    if (phase_ == Phase::Ended || phase_ == Phase::Closed) {
        event->accept();
        return;
    }
    if (work_ != Work::None) {
        // Only the session manager's close gets here, from inside the event pump: the window
        // manager's is input, and waits. Closing in the middle of a save or a load would save a
        // half-changed day. The close runs once the procedure is done, unless it is the close
        // already being handled.
        if (work_ != Work::Closing && pending_ == Pending::None) pending_ = Pending::Close;
        event->ignore();
        return;
    }
    if (Form_Unload())
        event->accept();
    else
        event->ignore();
}

template <typename Procedure>
void Form1::whileBusy(Work kind, Procedure&& procedure) {
    // A procedure inside another one's event pump (the display lost in it) is part of that one.
    if (work_ != Work::None) {
        procedure();
        return;
    }
    work_ = kind;
    // A refusal's message waits until the day on screen is saved or loaded.
    notice_->setHeld(true);
    procedure();
    work_ = Work::None;
    notice_->setHeld(false);
    switch (std::exchange(pending_, Pending::None)) {
        case Pending::Termination:
            endSession();
            break;
        case Pending::Close:
            if (phase_ == Phase::Open) close();
            break;
        case Pending::None:
            break;
    }
}

Form1::SessionEnd Form1::endSession() {
    if (phase_ == Phase::Starting) return SessionEnd::AtOnce;
    if (phase_ != Phase::Open) return SessionEnd::Ending;
    if (work_ != Work::None) {
        pending_ = Pending::Termination;
        return SessionEnd::Ending;
    }
    finishSessionEnd(saveWithoutDialogs());
    platform_.endProgram();
    return SessionEnd::Ending;
}

bool Form1::commitSession(const std::function<bool()>& mayAsk) {
    // Before the window is shown and after the close there is nothing to save; in the middle
    // of a save or a load, the day on screen is being kept whole by that procedure, and the
    // close that ends the session saves it.
    if (phase_ != Phase::Open || work_ != Work::None) return true;
    if (saveWithoutDialogs()) {
        platform_.setSessionEnding(false);
        return true;
    }
    // Asking may wait for the manager, and a termination can come meanwhile.
    const bool asking = mayAsk();
    if (phase_ == Phase::Closed) return true;
    if (!asking) {
        finishSessionEnd(false);
        platform_.endProgram();
        return true;
    }
    platform_.setSessionEnding(false);
    bool saved = false;
    whileBusy(Work::Saving, [&] {
        saved = entries_.DATA_SAVE();
        // A settings file that cannot be written has been reported; it is no reason to stay.
        if (saved) settings_.SAVE_INI();
    });
    return saved;
}

void Form1::commitData(LogoutRequest& request) {
    // Interaction is asked for only when there is something to tell: the manager makes every
    // program that asks take its turn.
    bool interacting = false;
    const bool saved =
        commitSession([&] { return interacting = request.allowsErrorInteraction(); });
    if (interacting) request.release();
    if (!saved) request.cancel();
}

void Form1::commitDataRequested(QSessionManager& manager) {
    class FromManager final : public LogoutRequest {
    public:
        explicit FromManager(QSessionManager& manager) : manager_(manager) {}
        bool allowsErrorInteraction() override { return manager_.allowsErrorInteraction(); }
        void release() override { manager_.release(); }
        void cancel() override { manager_.cancel(); }

    private:
        QSessionManager& manager_;
    } request(manager);
    askNotToBeRestarted(manager);
    commitData(request);
}

void Form1::askNotToBeRestarted(QSessionManager& manager) {
    // The diary keeps no state for the session to restore, and a restart would run it in the
    // manager's folder, the home folder, not in the diary's: it would offer an empty data folder
    // there. At the next login the diary is started as it was the first time, from the menu or
    // the terminal, in its own folder.
    manager.setRestartHint(QSessionManager::RestartNever);
}

int Form1::saveBeforeExit() {
    // This runs inside Qt's event dispatch, perhaps in the event pump of a save or a load that
    // will never go on. A save under way is simply made again from the same box and file; in a
    // load, the box is not the day's entry, and nothing is written.
    if (phase_ == Phase::Open && work_ != Work::Loading) finishSessionEnd(saveWithoutDialogs());
    return exitCode_;
}

bool Form1::saveWithoutDialogs() {
    platform_.setSessionEnding(true);
    bool saved = false;
    // After a failed entry nothing else is written: the settings would only tell of a run
    // whose entry is gone.
    whileBusy(Work::Saving, [&] { saved = entries_.DATA_SAVE() && settings_.SAVE_INI(); });
    return saved;
}

void Form1::finishSessionEnd(bool saved) {
    phase_ = Phase::Closed;
    exitCode_ = saved ? exit_codes::kClosed : exit_codes::kLostAtSessionEnd;
    if (!saved) platform_.messageBox(texts::kLostAtSessionEnd, texts::kSessionEndTitle);
}

void Form1::endRun() {
    phase_ = Phase::Ended;
    exitCode_ = exit_codes::kWrongPassword;
}

void Form1::markShownPage() {
    // The start selects today before its data folder is known, which may turn the page; it
    // marks the page once, when it loads the day. Every missing day costs ten lookups of names.
    if (phase_ == Phase::Starting && work_ == Work::None) return;
    // Only the page on screen is marked, from the files' names: a diary of decades holds tens of
    // thousands of days, and listing them all would slow every start. Turning the page marks the
    // next one, so a file copied in meanwhile shows too.
    const QDate start = MonthView1->firstDayShown();
    for (int i = 0; i < MonthView::kDaysShown; ++i) {
        const QDate day = start.addDays(i);
        if (day < MonthView::kFirstDay || day > MonthView::kLastDay) continue;
        MonthView1->setHasEntry(day, files_.exists(DayEntries::entryFileOf(day)));
    }
}

void Form1::watchDataFolder(const QString& dataFolder) {
    watcher_ = new QFileSystemWatcher(this);
    followTimer_ = new QTimer(this);
    followTimer_->setSingleShot(true);
    // Short enough that a day brought in shows at once; long enough that a synchroniser's
    // temporary file, its rename and the next file it brings make one look, not three.
    followTimer_->setInterval(200);
    connect(followTimer_, &QTimer::timeout, this, &Form1::followDataFolder);
    const auto soon = [this] { followTimer_->start(); };
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, soon);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, soon);
    // A folder that cannot be watched (no inotify left) only leaves the marks as they are until
    // the page is turned.
    watcher_->addPath(dataFolder);
}

void Form1::watchShownDay() {
    if (!watcher_) return;
    // The file is watched by its inode: a rename over it ends that watch, so it is watched
    // anew after every look. Changes made in place are seen only this way.
    if (const QStringList watched = watcher_->files(); !watched.isEmpty())
        watcher_->removePaths(watched);
    const QString shown = files_.resolve(state_.DATA_FILE);
    if (QFile::exists(shown)) watcher_->addPath(shown);
}

void Form1::followDataFolder() {
    if (phase_ != Phase::Open) return;
    if (work_ != Work::None) {
        // The day is being saved or loaded; the look waits until it is done.
        followTimer_->start();
        return;
    }
    // Text1 holds the shown day's entry; a reload makes it the file's again, as a load does.
    whileBusy(Work::Loading, [this] { entries_.followDisk(Text1->isComposing()); });
    if (phase_ != Phase::Open) return;
    markShownPage();
    watchShownDay();
}

// ---- The password box and the font-size box ----

void Form1::Text2_Change() {
    const QString text = Text2->text();
    if (holdsMisreadPasswordCharacter(text)) {
        // They read as no digits, and the password would silently become 0: they are refused
        // and the user is told, as the entry refuses what it cannot store. The tool refuses
        // the same characters in its password files.
        int caret = Text2->cursorPosition();
        QString kept;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!isMisreadPasswordCharacter(text[i]))
                kept += text[i];
            else if (i < caret)
                --caret;
        }
        Text2->setText(kept);  // raises this handler once more, which cuts and reads the rest
        Text2->setCursorPosition(std::min(caret, static_cast<int>(Text2->text().size())));
        notice_->passwordDigitsRefused();
        return;
    }
    if (characterCount(text) > kPasswordLength) {
        const int caret = Text2->cursorPosition();
        const QString kept = firstCharacters(text, kPasswordLength);
        Text2->setText(kept);  // raises this handler once more, which finds nothing to cut
        Text2->setCursorPosition(std::min(caret, static_cast<int>(kept.size())));
    }
    state_.PASS_NO = passwordNumber(Text2->text());
}

void Form1::Text3_LostFocus() {
    // Digits pasted from Japanese text are full-width; they read as the digits they show.
    const double v = leadingNumber(withHalfWidthDigits(Text3->text()));
    if (v > 48 || v == 0) return;
    // Below half a point, or negative, is no font size; the box keeps its text and nothing
    // changes, as for a value above 48.
    const std::int32_t points = roundHalfEvenToInt32(v);
    if (points < 1) return;
    state_.FONT_SIZE = static_cast<std::uint8_t>(points);
    Text1_setFontSize(state_.FONT_SIZE);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text3 && event->type() == QEvent::FocusOut) {
        // A context menu or another application taking the focus for a while is no leaving of
        // the box: the focus comes back to it.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
            phase_ != Phase::Ended)
            Text3_LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Size ----

WindowMetrics Form1::metrics() const {
    WindowMetrics metrics;
    metrics.inner = size();
    metrics.frame = placement_.frameExtent();
    metrics.scale = devicePixelRatioF();
    // A Wayland compositor never tells the frame it draws.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        metrics.assumedFrame = OuterSize::kDrawnFrame;
    // Asked of the X server only where the arithmetic uses it.
    if (!metrics.frame.isNull() && !qFuzzyCompare(metrics.scale, 1.0)) {
        metrics.screenFrame = nativeFrameExtents(*this);
        if (metrics.screenFrame) metrics.screenInner = nativeClientSize(*this);
    }
    if (const QScreen* s = screen()) metrics.available = s->availableGeometry().size();
    return metrics;
}

double Form1::Form1_outerWidth() const { return outerSize().outerTwips(Qt::Horizontal); }

double Form1::Form1_outerHeight() const { return outerSize().outerTwips(Qt::Vertical); }

void Form1::Form1_setOuterWidth(double twips) {
    if (std::isnan(twips)) return;
    const OuterSize outer = outerSize();
    outerWidthAsked_ = placement_.frameExtent().isNull() ? std::optional(twips) : std::nullopt;
    resize(outer.innerLengthFor(twips, Qt::Horizontal), height());
    Form_Resize();
}

void Form1::Form1_setOuterHeight(double twips) {
    if (std::isnan(twips)) return;
    const OuterSize outer = outerSize();
    outerHeightAsked_ = placement_.frameExtent().isNull() ? std::optional(twips) : std::nullopt;
    resize(width(), outer.innerLengthFor(twips, Qt::Vertical));
    Form_Resize();
}

void Form1::Form_Resize() {
    // A minimised window cannot be sized; it comes back with the size it had. A maximised one
    // has the size the screen gives it.
    if (isMinimized()) return;
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        if (outerSize().belowMinimum(Qt::Horizontal)) Form1_setOuterWidth(layout::kMinOuterWidth);
        if (outerSize().belowMinimum(Qt::Vertical)) Form1_setOuterHeight(layout::kMinOuterHeight);
    }
    layOutText1();
}

void Form1::layOutText1() {
    const QRect designed = toPixels(layout::kText1);
    const OuterSize outer = outerSize();
    const QSize box =
        OuterSize::text1Size(outer.outerTwips(Qt::Horizontal), outer.outerTwips(Qt::Vertical),
                             size(), Text1->frameWidth(), devicePixelRatioF());
    Text1->setGeometry(QRect(designed.topLeft(), box));
}

void Form1::updateMinimumSize() {
    // Lets the window manager stop a drag at the minimum instead of the window snapping back.
    const OuterSize::Minimum minimum = outerSize().minimum();
    if (minimum.withBase) setBaseSize(minimum.across.base, minimum.down.base);
    setMinimumSize(minimum.across.minimum, minimum.down.minimum);
}

void Form1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Form1::adoptFrame(QSize frame) {
    updateMinimumSize();
    if (windowState() == Qt::WindowNoState) {
        // Both sides in one request: the window manager answers every request in turn, and an
        // answer to a first one that arrives after a second was sent would be taken for the
        // window's size again.
        WindowMetrics now = metrics();
        now.frame = frame;
        resize(OuterSize(now).innerOnceFramed(outerWidthAsked_, outerHeightAsked_));
        placement_.centreOnScreen();
    }
    outerWidthAsked_.reset();
    outerHeightAsked_.reset();
    Form_Resize();
}

// ---- The controls as the procedures see them ----

QDate Form1::MonthView1_Value() const { return MonthView1->selectedDate(); }

QString Form1::Text1_text() { return Text1->crlfText(); }

void Form1::Text1_setText(QString crlfText) { Text1->setCrlfText(std::move(crlfText)); }

quint64 Form1::Text1_changes() { return Text1->changeCount(); }

void Form1::Text1_setFontSize(int points) {
    if (points < 1) return;  // no font has that size; the text keeps the one it has
    QFont font = Text1->font();
    font.setPointSize(points);
    Text1->setFont(font);
}

QString Form1::Text2_text() const { return Text2->text(); }

void Form1::Text2_setText(const QString& text) { Text2->setText(text); }

void Form1::Text3_setText(const QString& text) { Text3->setText(text); }

void Form1::Label4_setCaption(const QString& caption) {
    // A long entry can count more lines than the box was drawn for; it widens towards Text1.
    auto known = label4Fits_.constFind(caption);
    if (known == label4Fits_.constEnd()) {
        constexpr qsizetype kFitsKept = 256;  // line counts of that many days
        if (label4Fits_.size() >= kFitsKept) label4Fits_.clear();
        const int limit = toPixels(layout::kText1.left) - 4;
        known =
            label4Fits_.insert(caption, fitCaption(label4Font_, label4Design_, {caption},
                                                   labelChrome(*Label4), GrowSide::Right, limit));
    }
    const CaptionFit& fit = *known;
    Label4->setGeometry(fit.geometry);
    Label4->setFont(fit.font);
    Label4->setText(caption);
    Label4->setAccessibleName(texts::kLineCountName.arg(caption));
}

void Form1::Label5_setCaption(const QString& caption) {
    Label5->setText(caption);
    // A new name is what a screen reader is told of; the caption alone changes silently.
    Label5->setAccessibleName(caption.isEmpty() ? texts::kStatusLineName
                                                : texts::kStatusLineBusyName.arg(caption));
}

void Form1::Label6_setCaption(const QString& caption) {
    Label6->setText(caption);
    // The caption names the day the calendar holds: the entry is that day's from now on.
    const QString day = texts::spokenDay(MonthView1_Value());
    Label6->setAccessibleName(texts::kDateLabelName.arg(day));
    Text1->setAccessibleName(texts::kEntryName.arg(day));
}

}  // namespace velmora
