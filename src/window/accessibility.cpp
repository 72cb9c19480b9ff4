// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QLocale>
#include <QTableView>

#include "window/accessible_texts.h"
#include "window/month_view.h"

namespace velmora {

// Presents the calendar's day grid to assistive technology as a table with spoken Japanese dates.
// installAccessibility() registers a factory that Qt asks for interfaces; for the calendar's table
// view it makes a grid object, which creates its cells on first request and keeps their ids. A
// cell stores only its position and works out its date, words and state from the MonthView at each
// query, so turning the month needs no change to the cells. spokenDay() fixes the locale, whatever
// the system's is, giving for instance "2024年5月3日 金曜日".
QString texts::spokenDay(QDate day) {
    return QLocale(QLocale::Japanese, QLocale::Japan)
        .toString(day, QStringLiteral("yyyy年M月d日 dddd"));
}

namespace {

constexpr int kColumns = 7;
// The division is whole, so kDaysShown has to be a multiple of kColumns; a partial last week would
// get no row.
constexpr int kRows = 1 + MonthView::kDaysShown / kColumns;  // the day names, then six weeks

// Cells hold a reference to the grid and the grid creates cells, so the cell methods that use the
// grid are defined after both classes.
class CalendarGridAccessible;

// One cell of the day grid: a day name in the first row, a day below it. It has no object
// of its own; the grid owns it.
class CalendarCellAccessible final : public QAccessibleInterface,
                                     public QAccessibleTableCellInterface {
public:
    CalendarCellAccessible(const CalendarGridAccessible& grid, int row, int column)
        : grid_(grid), row_(row), column_(column) {}
    Q_DISABLE_COPY_MOVE(CalendarCellAccessible)

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override {
        return row_ == 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override;
    // The cast matters because the result is a void pointer: with two base classes, the table-cell
    // part lies at another address than the object's start, and Qt reads the pointer as exactly
    // the type it asked for.
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

private:
    // The date the cell stands for at this moment, or a null date in the row of day names.
    QDate day() const;

    // Must outlive the cell. The grid deletes its cells in its own destructor, which keeps this
    // reference valid.
    const CalendarGridAccessible& grid_;
    int row_;
    int column_;
};

// The calendar's day grid, the widget that takes the keys and the focus for it: a table whose
// cells name their days in full, its children numbered by calendarGridChildIndex().
class CalendarGridAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    CalendarGridAccessible(QTableView* view, MonthView* calendar)
        : QAccessibleWidget(view, QAccessible::Table), view_(view), calendar_(calendar) {}
    // The cells are registered with Qt's accessibility cache, which would keep them after the grid
    // is gone, each with a dangling grid_. Deleting by id also removes them from that cache.
    ~CalendarGridAccessible() override {
        for (const QAccessible::Id id : std::as_const(cells_))
            QAccessible::deleteAccessibleInterface(id);
    }
    Q_DISABLE_COPY_MOVE(CalendarGridAccessible)

    QTableView* view() const { return view_; }
    MonthView* calendar() const { return calendar_; }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                return texts::kCalendarPage.arg(calendar_->yearShown())
                    .arg(calendar_->monthShown());
            case QAccessible::Description:
                return texts::kCalendarDescription;
            default:
                return QAccessibleWidget::text(t);
        }
    }
    // Children are numbered as if the table had one more row above and one more column to the
    // left, for headers. A row of the numbering is therefore 8 long, not 7, and this has to agree
    // with calendarGridChildIndex().
    static constexpr int kStride = kColumns + 1;
    // Counts the header places too, although child() gives null for them: with 7 rows this is 8 *
    // 8 = 64 numbers for 49 cells.
    int childCount() const override { return (kRows + 1) * kStride; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // Undoes calendarGridChildIndex(): 37 gives row 37 / 8 - 1 = 3 and column 37 % 8 - 1 = 4.
        // Numbers 0 to 7 give row -1 and multiples of 8 give column -1, which cellAt() turns into
        // null.
        return cellAt(index / kStride - 1, index % kStride - 1);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child || child->role() == QAccessible::Table) return -1;
        // Looks only through cells already created, since a cell that was never handed out cannot
        // be the one asked about. The keys of cells_ count 7 to a row, unlike child numbers, hence
        // the conversion.
        for (auto it = cells_.cbegin(); it != cells_.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return calendarGridChildIndex(it.key() / kColumns, it.key() % kColumns);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Screen coordinates come in, while indexAt() expects the viewport's. A point outside the
        // items gives an invalid index and so no child.
        const QPoint inViewport = view_->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view_->indexAt(inViewport);
        return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // The one place where cells are made. Repeated calls for a position return the same interface,
    // so its identity and id stay stable for a client; positions outside the table give null.
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return nullptr;
        const int index = row * kColumns + column;
        auto found = cells_.constFind(index);
        // Registering hands the new cell to Qt's cache and yields the id kept here. The insertion
        // happens inside a const method, which is why cells_ is mutable.
        if (found == cells_.cend())
            found = cells_.insert(index, QAccessible::registerAccessibleInterface(
                                             new CalendarCellAccessible(*this, row, column)));
        return QAccessible::accessibleInterface(found.value());
    }
    int selectedCellCount() const override { return 1; }
    QList<QAccessibleInterface*> selectedCells() const override {
        // The selected date may lie outside the weeks on display, and then no cell stands for it.
        // Otherwise its distance from the first day gives the cell: 10 days on is row 1 + 10 / 7 =
        // 2, column 10 % 7 = 3.
        const qint64 offset = calendar_->firstDayShown().daysTo(calendar_->selectedDate());
        if (offset < 0 || offset >= MonthView::kDaysShown) return {};
        return {
            cellAt(1 + static_cast<int>(offset) / kColumns, static_cast<int>(offset) % kColumns)};
    }
    QString columnDescription(int column) const override {
        // Qt numbers weekdays from 1 (Monday) to 7 (Sunday), so the sum is wrapped from zero and
        // shifted back. With Sunday first, column 0 gives (7 - 1 + 0) % 7 + 1 = 7 and column 1
        // gives 7 % 7 + 1 = 1, Monday.
        const int weekday = (calendar_->firstDayOfWeek() - 1 + column) % 7 + 1;
        return QLocale(QLocale::Japanese, QLocale::Japan).dayName(weekday);
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return kColumns; }
    int rowCount() const override { return kRows; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    QTableView* view_;
    MonthView* calendar_;
    // Ids of the cells made so far, keyed by row * kColumns + column. The destructor releases what
    // is listed here.
    mutable QHash<int, QAccessible::Id> cells_;
};

// A cell has no object of its own to check, so it is valid exactly as long as the grid is.
bool CalendarCellAccessible::isValid() const { return grid_.isValid(); }

QWindow* CalendarCellAccessible::window() const { return grid_.window(); }

QAccessibleInterface* CalendarCellAccessible::parent() const {
    // Qt's interface wants a non-const pointer, while the cell keeps its grid const. The grid is
    // created as a non-const object, so the cast is well defined.
    return const_cast<CalendarGridAccessible*>(&grid_);
}

QAccessibleInterface* CalendarCellAccessible::table() const { return parent(); }

QList<QAccessibleInterface*> CalendarCellAccessible::columnHeaderCells() const {
    if (row_ == 0) return {};
    return {grid_.cellAt(0, column_)};
}

QDate CalendarCellAccessible::day() const {
    if (row_ == 0) return {};
    // Row 0 holds the names, so days start at row 1: row 2, column 3 is (2 - 1) * 7 + 3 = 10 days
    // after the first day shown.
    return grid_.calendar()->firstDayShown().addDays((row_ - 1) * kColumns + column_);
}

QString CalendarCellAccessible::text(QAccessible::Text t) const {
    // Everything a cell has to say goes into its name; other kinds of text stay empty. A day that
    // is today and has an entry is read as the full date, then both remarks, joined by the
    // Japanese comma.
    if (t != QAccessible::Name) return {};
    if (row_ == 0) return grid_.columnDescription(column_);
    const QDate shown = day();
    QStringList words{texts::spokenDay(shown)};
    if (shown == grid_.calendar()->today()) words << texts::kToday;
    if (grid_.calendar()->hasEntry(shown)) words << texts::kHasEntry;
    return words.join(QStringLiteral("、"));
}

QRect CalendarCellAccessible::rect() const {
    QTableView* view = grid_.view();
    if (!view->model()) return {};
    // The cell's row and column serve unchanged as model indexes. This relies on the view's model
    // having the day names in row 0 and no week-number column before the days; otherwise the
    // rectangle would belong to another cell.
    const QRect inViewport = view->visualRect(view->model()->index(row_, column_));
    return {view->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size()};
}

bool CalendarCellAccessible::isSelected() const {
    // The row is tested first because day() is null for a day name, which must not be compared
    // with the selected date.
    return row_ > 0 && day() == grid_.calendar()->selectedDate();
}

QAccessible::State CalendarCellAccessible::state() const {
    QAccessible::State state;
    if (row_ == 0) return state;
    const QDate shown = day();
    const MonthView* calendar = grid_.calendar();
    // A day outside the calendar's limits is still shown but cannot be chosen, so it is reported
    // as disabled and neither selectable nor focusable. Both limits themselves are allowed.
    if (shown < calendar->minimumDate() || shown > calendar->maximumDate()) {
        state.disabled = true;
        return state;
    }
    state.selectable = true;
    state.focusable = true;
    if (isSelected()) {
        state.selected = true;
        // The keyboard focus belongs to the view, never to a cell. The selected cell passes for
        // the focused one while the view has it, so a screen reader can follow the day instead of
        // the whole table.
        state.focused = grid_.view()->hasFocus();
    }
    return state;
}

// Qt calls this with a class name and the object, and null means that this factory has nothing for
// it, leaving Qt to look further. The caller takes ownership of a returned interface.
QAccessibleInterface* diaryInterfaces(const QString& className, QObject* object) {
    if (className == QLatin1String("velmora::Form1"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    // The class is internal to Qt and has no public header, so it is recognised by name and
    // handled as its public base QTableView. A view of that name with no MonthView above it falls
    // through to null.
    if (className == QLatin1String("QCalendarView")) {
        auto* view = qobject_cast<QTableView*>(object);
        // The view's parent is the calendar's own frame; the calendar is above it.
        for (QObject* up = object->parent(); view && up; up = up->parent())
            if (auto* calendar = qobject_cast<MonthView*>(up))
                return new CalendarGridAccessible(view, calendar);
    }
    return nullptr;
}

}  // namespace

// The extra one on each side skips the header places: row 3, column 4 is (3 + 1) * 8 + 4 + 1 = 37.
// CalendarGridAccessible::child() is the inverse, so the two have to change together.
int calendarGridChildIndex(int row, int column) { return (row + 1) * (kColumns + 1) + column + 1; }

void installAccessibility() {
    // A static local is initialised once, so further calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(diaryInterfaces);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace velmora
