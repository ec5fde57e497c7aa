// The parameter grid's cell editing: key filter, Enter and focus-loss checks, the commit of a row,
// the bandwidth and smoothing menus and scrolling.
#include "correction/plots/GridTab.h"

#include "controls/ControlStyle.h"
#include "controls/KeyAscii.h"
#include "core/ModCommon.h"
#include "core/NumberText.h"
#include "correction/plots/GridMenus.h"
#include "correction/plots/GridTabGeometry.h"
#include "correction/plots/GridTabParts.h"
#include "correction/plots/UCScrollV.h"
#include "platform/Dialogs.h"

#include <QKeyEvent>

using namespace GridGeometry;

namespace {

// Cell texts go to NumberText and GridRules as std::string.
std::string S(const QString& s)
{
    return s.toStdString();
}
} // namespace

// Each cell keeps its row and 1-based column, which it hands to the grid's callbacks.
GridCellEdit::GridCellEdit(GridTab* grid, int row, int column, QWidget* parent)
    : QLineEdit(parent), grid_(grid), row_(row), column_(column)
{
    setFrame(false);
    setContextMenuPolicy(Qt::NoContextMenu); // no paste around the key filter
    setAcceptDrops(false);
    setAlignment(Qt::AlignCenter);
    setFont(ControlStyle::font(8, false));
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, ControlStyle::bgrColour(ControlStyle::LightGrey));
    setPalette(pal);
}

void GridCellEdit::keyPressEvent(QKeyEvent* e)
{
    // A negative code is a key that types no character. Enter is sent as GridRules::Return; the
    // key reaches the box only if the grid accepts it.
    const int code = KeyAscii::of(*e);
    // Keys that type no character (caret keys, Delete, select all) are the box's own editing, as
    // in the other numeric boxes; Escape and the clipboard keys are characters, and refused.
    if (code < 0 || isReadOnly()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    bool accept = false;
    grid_->keyTyped(row_, column_, code == KeyAscii::Enter ? GridRules::Return : char32_t(code), &accept);
    if (accept)
        QLineEdit::keyPressEvent(e);
}

// The base handler runs first; the grid may then revert or commit the row.
void GridCellEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    grid_->focusLossCheck(row_, column_);
}

void GridCellEdit::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    grid_->cellPressed(row_, column_);
}

void GridCellEdit::mouseReleaseEvent(QMouseEvent* e)
{
    QLineEdit::mouseReleaseEvent(e);
    grid_->cellReleased(row_, column_);
}

void GridCellEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    // A cell holds one number: a double click takes all of it, sign included, for typing over.
    if (!isReadOnly())
        selectAll();
}

double GridTab::limit(int column, bool max) const
{
    // limits_ holds max, then min, per column: column 2's maximum is at index 2 and its minimum at
    // 3.
    return limits_[std::size_t((column - 1) * 2 + (max ? 0 : 1))];
}

void GridTab::refuse(int row, int column)
{
    // The cell shows the table's value again before the warning comes up.
    setCellText(row, column, stored(row, column));
    Dialogs::message(QStringLiteral("Wrong Value"), QString(), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

void GridTab::keyTyped(int row, int column, char32_t key, bool* accept)
{
    *accept = false;
    // Non-number columns accept every key; as those cells are read-only, the box itself makes no
    // change.
    if (typeOf(column) != 0) {
        *accept = true;
        return;
    }
    const auto outcome = GridRules::FilterKey(column, key, segmentMode_ == 255, ModCommon::DecimalComma);
    switch (outcome.action) {
    case GridRules::Key::Keep:
        // A Keep with a different character inserts that character in place of the key.
        if (outcome.character == key)
            *accept = true;
        else if (QLineEdit* c = cell(row, column))
            c->insert(QString(QChar(char16_t(outcome.character))));
        break;
    case GridRules::Key::Enter:
        enterCheck(row, column);
        break;
    case GridRules::Key::Refuse:
        refuse(row, column);
        break;
    }
}

void GridTab::enterCheck(int row, int column)
{
    // Enter with a text that is not a number reverts the cell with a warning. A number is held to
    // the column's limits, and the row is committed only if the text then differs from what the
    // table shows.
    if (!NumberText::IsNumber(S(cellText(row, column)))) {
        refuse(row, column);
        return;
    }
    if (const auto held = GridRules::HoldToLimits(S(cellText(row, column)), limit(column, false),
                                                  limit(column, true), ModCommon::DecimalComma))
        setCellText(row, column, QString::fromStdString(*held));
    if (cellText(row, column) != stored(row, column))
        CommitRow(row);
}

void GridTab::focusLossCheck(int row, int column)
{
    // Nothing is checked while building, in an uneditable grid, or for a row outside the table.
    if (!editEnable_ || initialising_ || row < 0 || row >= int(rowCount()))
        return;
    if (typeOf(column) == 0) {
        // Leaving a number cell with text that is not a number reverts the cell silently, unlike
        // Enter, which warns.
        if (!NumberText::IsNumber(S(cellText(row, column)))) {
            setCellText(row, column, stored(row, column));
            return;
        }
        if (const auto held = GridRules::HoldToLimits(S(cellText(row, column)), limit(column, false),
                                                      limit(column, true), ModCommon::DecimalComma))
            setCellText(row, column, QString::fromStdString(*held));
    }
    if (cellText(row, column) == stored(row, column))
        return;
    // In grids with a menu column, the commit waits until all three cells hold text, so a
    // half-filled row is not sent.
    const bool waitForAll =
        ((column == 1 || column == 3) && types_[2] == 1) || (column == 2 && types_[1] == 1);
    if (waitForAll)
        for (int c = 1; c <= 3; ++c)
            if (cellText(row, c).isEmpty())
                return;
    CommitRow(row);
}

bool GridTab::CommitRow(int Item)
{
    if (!editEnable_ || Item < 0 || Item >= int(rowCount()))
        return false;
    // A cell still showing the table's value (perhaps rounded) keeps that value; only a cell typed
    // or chosen anew is read from its text.
    const GridRow& held = table_->Rows[std::size_t(Item)];
    std::array<std::string, 3> texts;
    std::array<bool, 3> kept{};
    for (int c = 1; c <= 3; ++c) {
        const std::size_t k = std::size_t(c - 1);
        kept[k] = held.cell(c) && cellText(Item, c) == stored(Item, c);
        texts[k] = kept[k] ? GridCells::Text(kindOf(c), held.cell(c)) : S(cellText(Item, c));
    }
    // CommitCells gives no result when the texts are refused; the row is then not committed and
    // the cells keep their text.
    const auto cells = GridRules::CommitCells(texts, {types_[0], types_[1], types_[2], segmentMode_ == 255});
    if (!cells)
        return false;
    const auto value = [&](int c) {
        const std::size_t k = std::size_t(c - 1);
        return kept[k] ? held.cell(c) : GridCells::Parse(kindOf(c), texts[k]);
    };
    GridRow row{value(1), value(2), value(3)};
    if ((*cells)[0] != texts[0]) // a start above its stop was lowered to the stop
        row.Col1 = row.Col2;
    // A row missing a value is not sent.
    if (!row.filled())
        return false;
    row.Used = row.Enabled = row.Selected = true;
    // The owner takes the row into the table, which the grid follows; until it does, the cells
    // show the table.
    emit CurveChanged(Item, row);
    redrawRow(Item);
    setButtons(GridRules::AddRemove(LastUsedIndex(), row0Enabled(), itemMax_));
    return true;
}

void GridTab::cellPressed(int row, int column)
{
    if (!editEnable_)
        return;
    SelectRow(row);
    // Column 1 and number columns only select; a menu column of type 1 also opens its popup.
    if (column == 1 || typeOf(column) != 1)
        return;
    // Set before the popup opens, so the owner's menu handlers can read which grid opened it.
    GridMenus::PopupGridType() = gridType_;
    menuRow_ = row;
    const std::size_t c = std::size_t(column - 1);
    const double x = CellLefts[c];
    // The menu opens just below the cell, taking the scroll into account: with the scroll at 1,
    // mobileTop_ is -RowPitch, so row 1's menu opens where row 0's would without scrolling.
    const double y = BaseTop + mobileTop_ + rowTop(row) + CellTops[c] + CellHeight;
    const QPoint at(ControlStyle::px(x), ControlStyle::px(y));
    const int chosen =
        GridMenus::choose(column == 2 ? GridMenus::Menu::Bandwidth : GridMenus::Menu::Smoothing, this, at);
    if (chosen < 0)
        return;
    if (column == 2)
        BWCorrMenuItemSelected(chosen);
    else
        SmothingOctMenuItemSelected(chosen);
}

void GridTab::cellReleased(int row, int column)
{
    // Column 1 selects again on release, after its own press.
    if (editEnable_ && column == 1)
        SelectRow(row);
}

void GridTab::applyMenuChoice(int column, const QString& text)
{
    // Uses the row stored at the press, which may have gone since the popup opened.
    if (menuRow_ < 0 || menuRow_ >= int(rowCount()))
        return;
    setCellText(menuRow_, column, text);
    if (text != stored(menuRow_, column))
        CommitRow(menuRow_);
}

void GridTab::BWCorrMenuItemSelected(int Index)
{
    // An index outside the name list is ignored.
    if (Index < 0 || Index >= int(BandwidthOctaveNames.size()))
        return;
    const auto name = BandwidthOctaveNames[std::size_t(Index)];
    applyMenuChoice(2, QString::fromLatin1(name.data(), qsizetype(name.size())));
}

void GridTab::SmothingOctMenuItemSelected(int Index)
{
    if (Index < 0 || Index >= int(SmoothingOctaveNames.size()))
        return;
    const auto name = SmoothingOctaveNames[std::size_t(Index)];
    applyMenuChoice(3, QString::fromLatin1(name.data(), qsizetype(name.size())));
}

void GridTab::ChangeVScroll(int IncDecr)
{
    // With five rows or fewer there is no scrolling. Each call moves one step and does nothing at
    // either end.
    if (LastUsedIndex() <= 4)
        return;
    const int v = scroll_->ucmValue();
    if (IncDecr > 0 && v < scroll_->ucmMax())
        scroll_->setUcmValue(v + 1);
    else if (IncDecr < 0 && v > 0)
        scroll_->setUcmValue(v - 1);
    else
        return;
    setRowListTop(-RowPitch * scroll_->ucmValue());
}
