// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/form1.h"

#include <QCloseEvent>
#include <QDir>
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

#include "common/leading_number.h"
#include "storage/day_entry_texts.h"
#include "storage/entry_codec.h"
#include "window/caption_fit.h"
#include "window/data_folder.h"
#include "window/entry_text_box.h"
#include "window/exit_codes.h"
#include "window/form1_layout.h"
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
    connect(qApp, &QGuiApplication::commitDataRequest, this, &Form1::commitData,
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

    Text2 = new QLineEdit(this);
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

    Text1->setFocus();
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
    lock_ = lockDiary(platform_, dataFolder, &exitCode_);
    if (!lock_) return false;
    // What an interrupted save left behind is removed once the window is on screen (see
    // paintEvent): reading a data folder of decades for it would delay every start.
    sweepPending_ = true;
    tellIfReadOnly(platform_, dataFolder);
    whileBusy([this] {
        entries_.DATE_TO_FILE();
        shownDay_ = MonthView1_Value();
        if (entries_.DATA_LOAD() == DayEntries::LoadOutcome::Ended) {
            endRun();
            return;
        }
        settings_.LOAD_INI();
        markShownPage();
    });
    started_ = entryHeld_ = !ended_;
    return !ended_;
}

void Form1::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!sweepPending_) return;
    sweepPending_ = false;
    // After this first frame is out. The lock is held for the whole run: no other copy can be in
    // the middle of a save here, and this one saves only on this thread.
    QTimer::singleShot(0, this, [this] {
        if (ended_ || unloaded_) return;
        files_.removeInterruptedSaves();
        settings_.removeInterruptedSave();
    });
}

void Form1::MonthView1_DateClick([[maybe_unused]] QDate DateClicked) {
    if (ended_) return;
    whileBusy([this] {
        const QDate leftDay = shownDay_;
        const QString leftFile = state_.DATA_FILE;
        const bool saved = entries_.DATA_SAVE();
        MonthView1->setHasEntry(leftDay, files_.exists(leftFile));
        if (!saved) {
            // The entry stays on screen under its own day; the calendar goes back to it.
            MonthView1->setSelectedDate(leftDay);
            return;
        }
        entryHeld_ = false;
        entries_.DATE_TO_FILE();
        shownDay_ = MonthView1_Value();
        Text1_setText(QString());
        if (entries_.DATA_LOAD() == DayEntries::LoadOutcome::Ended) {
            endRun();
            return;
        }
        entryHeld_ = true;
    });
}

bool Form1::Form_Unload() {
    bool closing = true;
    unloading_ = true;
    whileBusy([&] {
        if (!entries_.DATA_SAVE() &&
            !platform_.askYesNo(texts::kCloseUnsaved, texts::kCloseUnsavedTitle)) {
            closing = false;
            return;
        }
        // A settings file that cannot be written has been reported; closing goes on.
        settings_.SAVE_INI();
    });
    unloading_ = false;
    unloaded_ = closing;
    return closing;
}

void Form1::closeEvent(QCloseEvent* event) {
    if (ended_ || unloaded_) {
        event->accept();
        return;
    }
    if (busy_) {
        // Only the session manager's close gets here, from inside the event pump: the window
        // manager's is input, and waits. Closing in the middle of a save or a load would save a
        // half-changed day. The close runs once the procedure is done, unless it is the close
        // already being handled.
        if (!unloading_) closeDeferred_ = true;
        event->ignore();
        return;
    }
    if (Form_Unload())
        event->accept();
    else
        event->ignore();
}

template <typename Work>
void Form1::whileBusy(Work&& work) {
    const bool outermost = !busy_;
    busy_ = true;
    // A refusal's message waits until the day on screen is saved or loaded.
    notice_->setHeld(true);
    work();
    if (!outermost) return;
    busy_ = false;
    notice_->setHeld(false);
    if (terminationDeferred_) {
        terminationDeferred_ = false;
        endSession();
    }
    if (closeDeferred_) {
        closeDeferred_ = false;
        if (!ended_ && !unloaded_) close();
    }
}

Form1::SessionEnd Form1::endSession() {
    if (!started_) return SessionEnd::AtOnce;
    if (ended_ || unloaded_) return SessionEnd::Ending;
    if (busy_) {
        terminationDeferred_ = true;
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
    if (!started_ || ended_ || unloaded_ || busy_) return true;
    if (saveWithoutDialogs()) {
        platform_.setSessionEnding(false);
        return true;
    }
    // Asking may wait for the manager, and a termination can come meanwhile.
    const bool asking = mayAsk();
    if (unloaded_) return true;
    if (!asking) {
        finishSessionEnd(false);
        platform_.endProgram();
        return true;
    }
    platform_.setSessionEnding(false);
    bool saved = false;
    whileBusy([&] {
        saved = entries_.DATA_SAVE();
        // A settings file that cannot be written has been reported; it is no reason to stay.
        if (saved) settings_.SAVE_INI();
    });
    return saved;
}

void Form1::commitData(QSessionManager& manager) {
    // Interaction is asked for only when there is something to tell: the manager makes every
    // program that asks take its turn.
    bool interacting = false;
    const bool saved =
        commitSession([&] { return interacting = manager.allowsErrorInteraction(); });
    if (interacting) manager.release();
    if (!saved) manager.cancel();
}

int Form1::saveBeforeExit() {
    // This runs inside Qt's event dispatch, perhaps in the event pump of a save or a load that
    // will never go on. A save under way is simply made again from the same box and file; in a
    // load, the box is not the day's entry, and nothing is written.
    if (started_ && !ended_ && !unloaded_ && entryHeld_) finishSessionEnd(saveWithoutDialogs());
    return exitCode_;
}

bool Form1::saveWithoutDialogs() {
    platform_.setSessionEnding(true);
    bool saved = false;
    // After a failed entry nothing else is written: the settings would only tell of a run
    // whose entry is gone.
    whileBusy([&] { saved = entries_.DATA_SAVE() && settings_.SAVE_INI(); });
    return saved;
}

void Form1::finishSessionEnd(bool saved) {
    unloaded_ = true;
    exitCode_ = saved ? exit_codes::kClosed : exit_codes::kLostAtSessionEnd;
    if (!saved) platform_.messageBox(texts::kLostAtSessionEnd, texts::kSessionEndTitle);
}

void Form1::endRun() {
    ended_ = true;
    exitCode_ = exit_codes::kWrongPassword;
}

void Form1::markShownPage() {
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

// ---- The password box and the font-size box ----

void Form1::Text2_Change() {
    const QString text = Text2->text();
    if (std::any_of(text.begin(), text.end(), isFullWidthDigit)) {
        // They read as no digits, and the password would silently become 0: they are refused
        // and the user is told, as the entry refuses what it cannot store.
        int caret = Text2->cursorPosition();
        QString kept;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!isFullWidthDigit(text[i]))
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
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !ended_)
            Text3_LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Size ----

QSize Form1::availableOuterPixels() const {
    const QScreen* s = screen();
    return s ? s->availableGeometry().size() : QSize(1 << 16, 1 << 16);
}

// The outer size in the pixels it is best known in. Once the window manager has framed the
// window, at a scale factor other than 1, and where the platform tells the frame in screen
// pixels, it is counted in those: device-independent pixels are rounded, and at such a scale
// leave the outer size a pixel or two off its minimum. Elsewhere (at a scale of 1, offscreen,
// before the frame is known) it is counted in device-independent pixels, which are then exact.
struct Form1::OuterMeasure {
    QSize outer;
    QSize frame;
    qreal scale = 1;  // pixels of the measure per device-independent pixel
    bool inScreenPixels = false;
};

Form1::OuterMeasure Form1::outerMeasure() const {
    const QSize frame = placement_.frameExtent();
    const qreal scale = devicePixelRatioF();
    if (!frame.isNull() && !qFuzzyCompare(scale, 1.0)) {
        if (const std::optional<QMargins> edges = nativeFrameExtents(*this)) {
            QSize inner(toScreenPixels(width(), scale), toScreenPixels(height(), scale));
            // The X server's own size is taken where it is the one the widget was rounded from;
            // right after a resize the server may still hold the size before it.
            if (const std::optional<QSize> client = nativeClientSize(*this)) {
                if (qRound(client->width() / scale) == width()) inner.setWidth(client->width());
                if (qRound(client->height() / scale) == height()) inner.setHeight(client->height());
            }
            const QSize screenFrame(edges->left() + edges->right(), edges->top() + edges->bottom());
            return {inner + screenFrame, screenFrame, scale, true};
        }
    }
    return {size() + frame, frame, 1, false};
}

double Form1::Form1_outerWidth() const {
    const OuterMeasure measure = outerMeasure();
    return static_cast<double>(measure.outer.width()) * layout::kTwipsPerPixel / measure.scale;
}

double Form1::Form1_outerHeight() const {
    const OuterMeasure measure = outerMeasure();
    return static_cast<double>(measure.outer.height()) * layout::kTwipsPerPixel / measure.scale;
}

namespace {

// A settings file may hold any number: the window stays between its minimum and the screen.
// Pixels are rounded up, so that the minimum in twips is always reached. `scale` is the number
// of the pixels counted per device-independent pixel.
int outerPixels(double twips, int minimumTwips, int availablePixels, qreal scale = 1) {
    const double minimum =
        std::ceil(static_cast<double>(minimumTwips) * scale / layout::kTwipsPerPixel);
    const double maximum = std::max(minimum, static_cast<double>(availablePixels));
    return static_cast<int>(
        std::clamp(std::ceil(twips * scale / layout::kTwipsPerPixel), minimum, maximum));
}

// The largest length of at most `length`, and a few pixels less, at which a span from `start`
// ends on a whole device pixel; `length` itself where none does.
int onWholeDevicePixel(int start, int length, qreal scale) {
    constexpr int kMostGivenUp = 3;
    for (int shorter = 0; shorter <= kMostGivenUp && shorter < length; ++shorter) {
        const qreal end = (start + length - shorter) * scale;
        if (std::abs(end - std::round(end)) < 1e-6) return length - shorter;
    }
    return length;
}

int along(QSize size, Qt::Orientation side) {
    return side == Qt::Horizontal ? size.width() : size.height();
}

}  // namespace

// The widget's own length that gives an outer length of `twips` along `side`, kept between the
// minimum and the screen, in the measure's pixels.
int Form1::innerLengthFor(const OuterMeasure& measure, double twips, Qt::Orientation side) const {
    const int minimumTwips =
        side == Qt::Horizontal ? layout::kMinOuterWidth : layout::kMinOuterHeight;
    const int available = toScreenPixels(along(availableOuterPixels(), side), measure.scale);
    const int outer = outerPixels(twips, minimumTwips, available, measure.scale);
    const int inner = outer - along(measure.frame, side);
    return measure.inScreenPixels ? coveringLength(inner, measure.scale) : inner;
}

void Form1::Form1_setOuterWidth(double twips) {
    if (std::isnan(twips)) return;
    const OuterMeasure measure = outerMeasure();
    outerWidthAsked_ = measure.frame.isNull() ? std::optional(twips) : std::nullopt;
    resize(innerLengthFor(measure, twips, Qt::Horizontal), height());
    Form_Resize();
}

void Form1::Form1_setOuterHeight(double twips) {
    if (std::isnan(twips)) return;
    const OuterMeasure measure = outerMeasure();
    outerHeightAsked_ = measure.frame.isNull() ? std::optional(twips) : std::nullopt;
    resize(width(), innerLengthFor(measure, twips, Qt::Vertical));
    Form_Resize();
}

void Form1::Form_Resize() {
    // A minimised window cannot be sized; it comes back with the size it had. A maximised one
    // has the size the screen gives it.
    if (isMinimized()) return;
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // Compared in whole pixels of the measure, not in twips rounded from them.
        const auto belowMinimum = [this](Qt::Orientation side, int minimumTwips) {
            const OuterMeasure measure = outerMeasure();
            return along(measure.outer, side) < outerPixels(0, minimumTwips, 0, measure.scale);
        };
        if (belowMinimum(Qt::Horizontal, layout::kMinOuterWidth))
            Form1_setOuterWidth(layout::kMinOuterWidth);
        if (belowMinimum(Qt::Vertical, layout::kMinOuterHeight))
            Form1_setOuterHeight(layout::kMinOuterHeight);
    }
    layOutText1();
}

void Form1::layOutText1() {
    const QRect designed = toPixels(layout::kText1);
    int w = toPixels(Form1_outerWidth() - layout::kText1WidthAllowance);
    int h = toPixels(Form1_outerHeight() - layout::kText1HeightAllowance);
    // A frame thicker than the one the window was drawn with would push Text1 past the inner
    // area's edge; it keeps the distance it was drawn with instead.
    w = std::min(w, width() - toPixels(layout::kText1RightMargin) - designed.left());
    h = std::min(h, height() - toPixels(layout::kText1BottomMargin) - designed.top());
    // At a fractional scale factor a frame edge between two device pixels is painted over by
    // the box's inside; the box gives up a pixel or so so that its inner edges meet whole ones.
    const qreal scale = devicePixelRatioF();
    const int frame = Text1->frameWidth();
    w = onWholeDevicePixel(designed.left() + frame, w - 2 * frame, scale) + 2 * frame;
    h = onWholeDevicePixel(designed.top() + frame, h - 2 * frame, scale) + 2 * frame;
    Text1->setGeometry(designed.left(), designed.top(), std::max(w, 1), std::max(h, 1));
}

void Form1::updateMinimumSize() {
    // Lets the window manager stop a drag at the minimum instead of the window snapping back.
    const OuterMeasure measure = outerMeasure();
    const int width =
        outerPixels(0, layout::kMinOuterWidth, 0, measure.scale) - measure.frame.width();
    const int height =
        outerPixels(0, layout::kMinOuterHeight, 0, measure.scale) - measure.frame.height();
    if (!measure.inScreenPixels) {
        setMinimumSize(width, height);
        return;
    }
    // The window manager sizes the window in whole increments from its base size: the base is
    // chosen so that they end exactly on the minimum, which Qt can only round.
    const MinimumSizeHints across = minimumSizeHintsFor(width, measure.scale);
    const MinimumSizeHints down = minimumSizeHintsFor(height, measure.scale);
    setBaseSize(across.base, down.base);
    setMinimumSize(across.minimum, down.minimum);
}

void Form1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Form1::adoptFrame(QSize frame) {
    // The outer size was set before the frame was known, as if the frame were nothing. Once the
    // window manager has framed the window, the frame is taken out of the inner size, so that
    // the outer size is the one asked for and does not grow by a frame at every start.
    updateMinimumSize();
    if (windowState() == Qt::WindowNoState) {
        // Both sides in one request: the window manager answers every request in turn, and an
        // answer to a first one that arrives after a second was sent would be taken for the
        // window's size again.
        const OuterMeasure measure = outerMeasure();
        if (measure.inScreenPixels) {
            const double outerWidth = outerWidthAsked_.value_or(width() * layout::kTwipsPerPixel);
            const double outerHeight =
                outerHeightAsked_.value_or(height() * layout::kTwipsPerPixel);
            resize(innerLengthFor(measure, outerWidth, Qt::Horizontal),
                   innerLengthFor(measure, outerHeight, Qt::Vertical));
        } else {
            resize(width() - frame.width(), height() - frame.height());
        }
        placement_.centreOnScreen();
    }
    outerWidthAsked_.reset();
    outerHeightAsked_.reset();
    Form_Resize();
}

// ---- The controls as the procedures see them ----

QDate Form1::MonthView1_Value() const { return MonthView1->selectedDate(); }

QString Form1::Text1_text() { return Text1->crlfText(); }

void Form1::Text1_setText(const QString& crlfText) { Text1->setCrlfText(crlfText); }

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
    const int limit = toPixels(layout::kText1.left) - 4;
    const CaptionFit fit = fitCaption(label4Font_, label4Design_, {caption}, labelChrome(*Label4),
                                      GrowSide::Right, limit);
    Label4->setGeometry(fit.geometry);
    Label4->setFont(fit.font);
    Label4->setText(caption);
}

void Form1::Label5_setCaption(const QString& caption) { Label5->setText(caption); }

void Form1::Label6_setCaption(const QString& caption) { Label6->setText(caption); }

}  // namespace velmora
