// The wizard's parameter grid: set-up, rows, layout, selection and buttons.
#include "correction/plots/GridTab.h"

#include "controls/ControlStyle.h"
#include "core/NumberText.h"
#include "correction/plots/GridTabGeometry.h"
#include "correction/plots/GridTabParts.h"
#include "correction/plots/UCScrollV.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

using ControlStyle::bgrColour;
using ControlStyle::px;

using namespace GridGeometry;

namespace {
// Cell border colours in the BGR form that bgrColour takes; drawSelection gives each cell frame
// one of the two, depending on its row's Selected flag.
constexpr quint32 NormalBorder = 0x848182, SelectedBorder = 0x1CA0FA;

// Turns the std::string results of NumberText and GridCells into the QString the cells show.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}
} // namespace

// ---- child widgets -------------------------------------------------------------------------------

void GridCellFrame::setBorder(quint32 bgr)
{
    // Repaints only on a real change, so drawSelection, which sets every shown cell's border on
    // each call, leaves the cells whose border stays the same unpainted.
    if (border_ != bgr) {
        border_ = bgr;
        update();
    }
}

// Black fill and a one-pixel outline. The rectangle is shrunk by one on the right and bottom
// because QPainter::drawRect with a one-pixel pen covers one pixel more than the rectangle's width
// and height.
void GridCellFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setPen(bgrColour(border_));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

GridButton::GridButton(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption)
{
    setCursor(ControlStyle::pointer(99));
}

// Changes only the fill and border of the body; BtnAutoCorr uses it to light the AUTO button.
void GridButton::setLit(bool lit)
{
    if (lit_ != lit) {
        lit_ = lit;
        update();
    }
}

// The cursor and caption colour follow the state, and mousePressEvent ignores presses while
// inactive. So when setButtons turns ADD or REMOVE off, their onClick no longer runs.
void GridButton::setActive(bool active)
{
    if (active_ != active) {
        active_ = active;
        setCursor(ControlStyle::pointer(active ? 99 : 0));
        update();
    }
}

void GridButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    ControlStyle::drawRoundBody(p, rect(), lit_ ? ControlStyle::LitFill : ControlStyle::UnlitFill,
                                lit_ ? ControlStyle::LitFill : ControlStyle::UnlitBorder);
    p.setFont(ControlStyle::font(8, true));
    p.setPen(bgrColour(active_ ? 0xFFFFFF : ControlStyle::DisabledText));
    p.drawText(rect(), Qt::AlignCenter, caption_);
}

// The press, not the release, runs the click; nothing happens while inactive or when no onClick
// was set.
void GridButton::mousePressEvent(QMouseEvent*)
{
    if (active_ && onClick)
        onClick();
}

// ---- the grid ------------------------------------------------------------------------------------

GridTab::GridTab(QWidget* parent) : QWidget(parent)
{
    // The Window colour of the palette, with auto-fill, paints the grid's background.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, bgrColour(ControlStyle::PanelBack));
    setPalette(pal);

    // Title strip with one centred label per column; InitGrid sets their texts and tooltips.
    frameTitle_ = new QWidget(this);
    for (int c = 0; c < 3; ++c) {
        auto* l = new QLabel(frameTitle_);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(ControlStyle::font(8, true));
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, bgrColour(ControlStyle::LightGrey));
        l->setPalette(lp);
        titles_[std::size_t(c)] = l;
    }
    // frameBase_ is the fixed window the rows are seen through. frameMobile_, its child, holds
    // every row and is moved up one RowPitch per scroll step by setRowListTop, so rows outside the
    // window are clipped by the parent.
    frameBase_ = new QWidget(this);
    frameMobile_ = new QWidget(frameBase_);
    frameBtn_ = new QWidget(this);
    const std::array<QString, 3> captions{QStringLiteral("ADD"), QStringLiteral("REMOVE"),
                                          QStringLiteral("AUTO")};
    for (int b = 0; b < 3; ++b)
        buttons_[std::size_t(b)] = new GridButton(captions[std::size_t(b)], frameBtn_);
    // Each button checks editEnable_ again, because setButtons governs only ADD and REMOVE and a
    // grid that takes no edits must emit nothing. The owner answers these signals and changes the
    // rows itself.
    buttons_[0]->onClick = [this] {
        if (editEnable_)
            emit SendAddRow();
    };
    buttons_[1]->onClick = [this] {
        if (editEnable_)
            emit SendRemoveRow();
    };
    buttons_[2]->onClick = [this] {
        if (editEnable_)
            emit SendAutoCorr();
    };
    // A click on the grid's buttons or frames keeps the focus in the grid, as a click on a cell
    // does; LostFocus tells when it goes elsewhere.
    setFocusPolicy(Qt::ClickFocus);
    // Watches focus changes across the application. LostFocus goes out only when the focus moves
    // from the grid or a widget inside it to a widget outside it, or to none, and only while the
    // grid takes edits.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const auto inside = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
        if (editEnable_ && inside(old) && !inside(now))
            emit LostFocus();
    });
    scroll_ = new UCvScroll(this);
    // The scroll value counts rows: the list's top is -RowPitch times the value, so a value of 2
    // shifts the list up two row pitches. Both signals lead to the same place.
    connect(scroll_, &UCvScroll::ValueChanged, this, [this](int v) { setRowListTop(-RowPitch * v); });
    connect(scroll_, &UCvScroll::ValueScrollChanged, this,
            [this] { setRowListTop(-RowPitch * scroll_->ucmValue()); });
}

GridTab::~GridTab()
{
    // The cells go first, while the rows they report to still exist; a cell losing the focus on
    // the way out commits nothing.
    editEnable_ = false;
    // Deleting a row frame also deletes its border frames and cell edits, which are its Qt
    // children.
    for (auto& rw : rowWidgets_)
        delete rw.frame;
    rowWidgets_.clear();
}

void GridTab::InitGrid(int nItemMax, const QString& TitleCol1, const QString& TitleCol2,
                       const QString& TitleCol3, int TypeCol1, int TypeCol2, int TypeCol3, int,
                       double tCol1Max, double tCol1Min, double tCol2Max, double tCol2Min, double tCol3Max,
                       double tCol3Min, int tGridType, const QString& tooltip1, const QString& tooltip2,
                       const QString& tooltip3, bool tEditEnable)
{
    // A negative count is taken as zero; the loop below makes widgets for rows 0 through nItemMax.
    if (nItemMax < 0)
        nItemMax = 0;
    // While set, setCellText writes even texts that are unchanged, and focusLossCheck ignores the
    // focus moves caused by building the cells.
    initialising_ = true;
    own_ = GridRowTable(nItemMax);
    table_ = &own_;
    editViewed_ = nullptr;
    // The grid goes back to its own table; resetting the subscription ends any following of a
    // model, so follow is not called again.
    rowsView_.reset();
    followed_ = nullptr;
    const std::array<QString, 3> t{TitleCol1, TitleCol2, TitleCol3}, tips{tooltip1, tooltip2, tooltip3};
    for (int c = 0; c < 3; ++c) {
        static_cast<QLabel*>(titles_[std::size_t(c)])->setText(t[std::size_t(c)]);
        titles_[std::size_t(c)]->setToolTip(tips[std::size_t(c)]);
    }
    types_ = {TypeCol1, TypeCol2, TypeCol3};
    limits_ = {tCol1Max, tCol1Min, tCol2Max, tCol2Min, tCol3Max, tCol3Min};
    // 255 turns on segment mode, which reaches FilterKey and CommitCells as a flag, and leaves
    // gridType_ 0 for the menu popups.
    if (tGridType == 255) {
        segmentMode_ = 255;
        gridType_ = 0;
    } else {
        gridType_ = tGridType;
        segmentMode_ = 0;
    }
    buttons_[2]->hide();

    // The widgets of an earlier InitGrid are deleted before the rows are built again.
    for (auto& rw : rowWidgets_)
        delete rw.frame;
    rowWidgets_.assign(own_.Rows.size(), RowWidgets{});
    rowTops_.assign(own_.Rows.size(), 0.0);
    for (int i = 0; i <= nItemMax; ++i) {
        RowWidgets& rw = rowWidgets_[std::size_t(i)];
        rw.frame = new QWidget(frameMobile_);
        for (int c = 0; c < 3; ++c) {
            rw.shapes[std::size_t(c)] = new GridCellFrame(rw.frame);
            auto* cell = new GridCellEdit(this, i, c + 1, rw.frame);
            // Only columns of type 0 take typing. Other columns are read-only and take no focus,
            // so a menu column (type 1) gets its values only through the popup in cellPressed.
            const bool typed = types_[std::size_t(c)] == 0;
            cell->setReadOnly(!typed);
            cell->setFocusPolicy(typed ? Qt::StrongFocus : Qt::NoFocus);
            rw.cells[std::size_t(c)] = cell;
        }
        rw.frame->hide();
    }
    itemMax_ = nItemMax;
    scroll_->InitUCvScroll(100, 0, 0, true, 200);
    setDefaultRow0();
    editEnable_ = tEditEnable;
    // A grid that takes no edits makes every cell read-only and unfocusable and disables the row
    // frames.
    if (!editEnable_) {
        for (auto& rw : rowWidgets_) {
            for (auto* cell : rw.cells) {
                cell->setReadOnly(true);
                cell->setFocusPolicy(Qt::NoFocus);
            }
            rw.frame->setEnabled(false);
        }
    }
    // initialising_ is cleared only after the layout, so every first text is written, even where
    // the cell already holds it.
    refreshGrid();
    initialising_ = false;
}

// Row 0's default follows the column types. A smoothing menu in column 3 takes
// SmoothingDefaultRow, otherwise a bandwidth menu in column 2 takes CorrectionDefaultRow,
// otherwise row 0 gets a row with no values.
void GridTab::setDefaultRow0()
{
    // A viewed table keeps its own first row; the grid only shows it.
    if (table_->Rows.empty() || viewing()) {
        redrawRow(0);
        return;
    }
    GridRow& r = own_.Rows[0];
    if (types_[2] == 1)
        r = SmoothingDefaultRow;
    else if (types_[1] == 1)
        r = CorrectionDefaultRow;
    else
        r = GridRow{std::nullopt, std::nullopt, std::nullopt, true, false, false};
    for (int c = 1; c <= 3; ++c)
        setCellText(0, c, stored(0, c));
}

bool GridTab::shown(std::size_t i) const
{
    if (i >= rowCount())
        return false;
    // Row 0 of a viewed table in a grid without menu columns stands even when unused; every other
    // row shows only when Used.
    return table_->Rows[i].Used || (i == 0 && viewing() && types_[1] != 1 && types_[2] != 1);
}

// Counts the shown rows and subtracts one, so three shown rows give 2 and none gives -1.
// refreshGrid stacks shown rows one after another, so this is the position of the last of them.
int GridTab::LastUsedIndex() const
{
    int used = 0;
    for (std::size_t i = 0; i < rowCount(); ++i)
        used += shown(i) ? 1 : 0;
    return used - 1;
}

void GridTab::viewTable(const GridRowTable& table, TableEditor edit)
{
    // Any earlier model subscription and followed table are dropped first, so a plain table is not
    // redrawn by another table's changes.
    rowsView_.reset();
    followed_ = nullptr;
    table_ = &table;
    editViewed_ = std::move(edit);
    refreshGrid();
}

void GridTab::viewTable(WizardModel& model, WizardModel::RowTable which)
{
    // The editor keeps a reference to model, so the model must outlive the grid. followed_ is set
    // only after this call, because the inner viewTable clears it.
    viewTable(model.rows().*which, [&model, which](const auto& edit) { model.editRows(which, edit); });
    followed_ = which;
    // The subscription lives in rowsView_; InitGrid or the next viewTable resets it, which stops
    // follow.
    rowsView_ = model.listen([this](const WizardModel::Change& c) { follow(c); });
}

void GridTab::follow(const WizardModel::Change& c)
{
    // Changes to other parts of the model or to another table are ignored; a change that names no
    // table is taken as one for this table.
    if (c.What != WizardModel::Part::Rows || (c.Table && c.Table != followed_))
        return;
    // A selection draws only the highlight. A row that changed alone and kept its place needs only
    // its cells (a cell being typed in another row keeps its text); one that came or went lays the
    // grid out again.
    if (c.SelectionOnly) {
        drawSelection();
        return;
    }
    // A negative row means the whole table; a row out of range, or one whose shown state no longer
    // matches its widget, needs the full layout.
    if (c.Row < 0 || c.Row >= int(rowCount()) || shown(std::size_t(c.Row)) != rowShown(c.Row)) {
        refreshGrid();
        return;
    }
    redrawRow(c.Row);
    drawSelection();
    if (c.Row == 0) // whose flags set REMOVE
        setButtons(GridRules::AddRemove(LastUsedIndex(), table_->Rows[0].Enabled, itemMax_));
}

// The grid's own table is edited in place and a viewed one through its editor. A viewed table
// given no editor drops the edit.
void GridTab::editTable(const std::function<void(GridRowTable&)>& edit)
{
    if (!viewing())
        edit(own_);
    else if (editViewed_)
        editViewed_(edit);
}

// A row that does not stand in the grid gets empty cells, so stale texts do not remain in hidden
// widgets.
void GridTab::redrawRow(int i)
{
    if (i < 0 || i >= int(rowCount()))
        return;
    const bool show = shown(std::size_t(i));
    for (int c = 1; c <= 3; ++c)
        setCellText(i, c, show ? stored(i, c) : QString());
}

// Columns are 1-based; a row or column out of range gives nullptr, which cellText turns into an
// empty string.
QLineEdit* GridTab::cell(int i, int column) const
{
    if (i < 0 || i >= int(rowWidgets_.size()) || column < 1 || column > 3)
        return nullptr;
    return rowWidgets_[std::size_t(i)].cells[std::size_t(column - 1)];
}

QString GridTab::cellText(int i, int column) const
{
    const QLineEdit* c = cell(i, column);
    return c ? c->text() : QString();
}

quint32 GridTab::cellBorder(int i, int column) const
{
    if (i < 0 || i >= int(rowWidgets_.size()) || column < 1 || column > 3)
        return 0;
    return rowWidgets_[std::size_t(i)].shapes[std::size_t(column - 1)]->border();
}

bool GridTab::rowShown(int i) const
{
    return i >= 0 && i < int(rowWidgets_.size()) && !rowWidgets_[std::size_t(i)].frame->isHidden();
}

// In layout units, relative to the top of the moving row list; an unknown row gives 0.
double GridTab::rowTop(int i) const
{
    return i >= 0 && i < int(rowTops_.size()) ? rowTops_[std::size_t(i)] : 0.0;
}

void GridTab::setDisplayDecimals(int col1, int col2, int col3)
{
    decimals_ = {col1, col2, col3};
    // Every row is drawn again at once in the new decimals.
    for (int i = 0; i < int(rowCount()); ++i)
        redrawRow(i);
}

// Type 1 in column 2 is the bandwidth menu and type 1 in any other column the smoothing menu;
// every other type is a plain number.
GridColumn GridTab::kindOf(int column) const
{
    if (typeOf(column) != 1)
        return GridColumn::Number;
    return column == 2 ? GridColumn::Bandwidth : GridColumn::Smoothing;
}

QString GridTab::stored(int row, int column) const
{
    if (row < 0 || row >= int(rowCount()))
        return {};
    const GridCell& v = table_->Rows[std::size_t(row)].cell(column);
    const int decimals = decimals_[std::size_t(column - 1)];
    // Only a number column with a value and a decimals setting of 0 or more is rounded. With 1
    // decimal, 0.25 becomes 2.5, nearbyint gives 2 in the default rounding mode, and the cell
    // shows 0.2.
    if (v && decimals >= 0 && kindOf(column) == GridColumn::Number) {
        // Halves go to the even neighbour, as the other rounded readouts of the wizard do.
        const double k = std::pow(10.0, decimals);
        return Q(NumberText::FormatNumber(std::nearbyint(*v * k) / k));
    }
    // Empty cells, menu columns and a decimals setting of -1 are shown through GridCells::Text
    // without rounding.
    return Q(GridCells::Text(kindOf(column), v));
}

// Only the values are parsed; the Used, Enabled and Selected flags keep GridRow's defaults.
GridRow GridTab::parsedRow(const QString& c1, const QString& c2, const QString& c3) const
{
    GridRow r;
    r.Col1 = GridCells::Parse(kindOf(1), c1.toStdString());
    r.Col2 = GridCells::Parse(kindOf(2), c2.toStdString());
    r.Col3 = GridCells::Parse(kindOf(3), c3.toStdString());
    return r;
}

// Equal texts are skipped, since QLineEdit::setText moves the caret and clears the undo history
// even when the text does not change. During InitGrid every text is written.
void GridTab::setCellText(int i, int column, const QString& text)
{
    QLineEdit* c = cell(i, column);
    if (c && (initialising_ || c->text() != text))
        c->setText(text);
}

// Only ADD and REMOVE are affected; the flags are what addEnabled and removeEnabled report.
void GridTab::setButtons(GridRules::Buttons b)
{
    addEnabled_ = b.add;
    removeEnabled_ = b.remove;
    buttons_[0]->setActive(b.add);
    buttons_[1]->setActive(b.remove);
}

QPoint GridTab::buttonPoint(int which) const
{
    // at throws std::out_of_range for which outside 0..2.
    const GridButton* b = buttons_.at(std::size_t(which));
    return b->mapTo(this, b->rect().center());
}

// Shown rows are stacked with no gaps: with rows 0 and 3 shown, they get tops 0 and RowPitch, and
// hidden rows keep their old tops. Only a viewed table's rows are redrawn here.
void GridTab::refreshGrid()
{
    int used = 0;
    for (std::size_t i = 0; i < rowCount(); ++i) {
        const bool show = shown(i);
        if (show) {
            rowTops_[i] = used * RowPitch;
            ++used;
        }
        rowWidgets_[i].frame->setVisible(show);
        if (viewing())
            redrawRow(int(i));
    }
    // The window shows at most five rows and at least one pitch: seven shown rows give a 5 *
    // RowPitch window over a 7 * RowPitch list.
    baseHeight_ = used == 0 ? RowPitch : used <= 5 ? used * RowPitch : 5 * RowPitch;
    mobileHeight_ = used * RowPitch;
    btnTop_ = BaseTop + baseHeight_ + GapBelow;
    // REMOVE also depends on row 0's Enabled flag; an empty table counts as not enabled.
    setButtons(GridRules::AddRemove(used - 1, !table_->Rows.empty() && table_->Rows[0].Enabled, itemMax_));
    LayoutRows();
    drawSelection();
    height_ = btnTop_ + StripHeight + GapBelow;
    applyGeometry();
    // Sent after every refresh, once the new height is applied, so the owner can resize around the
    // grid.
    emit AutoSizeGrid();
}

void GridTab::LayoutRows()
{
    const int n = LastUsedIndex();
    // More than five shown rows narrow the window and column 3 and bring in the scroll bar. The
    // maximum is n - 4: eight shown rows give n = 7 and a maximum of 3, which lets the last five
    // rows come into view.
    if (n > 4) {
        baseWidth_ = 2985;
        scrollLeft_ = 3030;
        col3CellWidth_ = 840;
        col3FrameWidth_ = 880;
        const int max = n - 4;
        // The value is clamped before the maximum is lowered, and the list is placed at the
        // clamped value.
        if (scroll_->ucmValue() >= max)
            scroll_->setUcmValue(max);
        scroll_->setUcmMax(max);
        mobileTop_ = -RowPitch * scroll_->ucmValue();
    } else {
        // Five rows or fewer: wide layout, the scroll bar placed at the far left position given
        // here, and the list at its top.
        baseWidth_ = 3225;
        scrollLeft_ = 12730;
        col3CellWidth_ = 1035;
        col3FrameWidth_ = 1095;
        scroll_->setUcmValue(0);
        mobileTop_ = 0;
    }
}

// Moves only frameMobile_. The scroll bar's signals and ChangeVScroll both come here, and an
// unchanged top sets no geometry.
void GridTab::setRowListTop(double top)
{
    if (mobileTop_ != top) {
        mobileTop_ = top;
        frameMobile_->setGeometry(ControlStyle::rect(0, mobileTop_, baseWidth_, mobileHeight_));
    }
}

void GridTab::applyGeometry()
{
    using ControlStyle::rect;
    // Everything is given in layout units; ControlStyle::rect and px turn them into pixels.
    frameTitle_->setGeometry(rect(0, 0, 3250, 295));
    for (int c = 0; c < 3; ++c)
        titles_[std::size_t(c)]->setGeometry(
            rect(ShapeLefts[std::size_t(c)], 30, ShapeWidths[std::size_t(c)], 225));
    frameBase_->setGeometry(rect(0, BaseTop, baseWidth_, baseHeight_));
    frameMobile_->setGeometry(rect(0, mobileTop_, baseWidth_, mobileHeight_));
    for (std::size_t i = 0; i < rowWidgets_.size(); ++i) {
        RowWidgets& rw = rowWidgets_[i];
        rw.frame->setGeometry(rect(0, rowTops_[i], 3225, RowPitch));
        for (std::size_t c = 0; c < 3; ++c) {
            const double sw = c == 2 ? col3FrameWidth_ : ShapeWidths[c];
            const double cw = c == 2 ? col3CellWidth_ : CellWidths[c];
            rw.shapes[c]->setGeometry(rect(ShapeLefts[c], 0, sw, 315));
            rw.cells[c]->setGeometry(rect(CellLefts[c], CellTops[c], cw, CellHeight));
            // Each edit is raised above its border frame, which shares its parent, so presses and
            // painting reach the edit.
            rw.cells[c]->raise();
        }
    }
    frameBtn_->setGeometry(rect(0, btnTop_, 3250, StripHeight));
    buttons_[0]->setGeometry(rect(1050, 0, 1020, 285));
    buttons_[1]->setGeometry(rect(2100, 0, 1095, 285));
    buttons_[2]->setGeometry(rect(15, 0, 1005, 285));
    scroll_->setGeometry(rect(scrollLeft_, BaseTop, 165, baseHeight_));
    resize(px(3225), px(height_));
}

void GridTab::RefreshRow(int Item, const QString& strCol1, const QString& strCol2, const QString& strCol3)
{
    // The texts are always written. Only the grid's own table takes the parsed values; a viewed
    // table is left to its owner, whose next redraw replaces the texts.
    if (Item < 0 || Item >= int(rowCount()))
        return;
    setCellText(Item, 1, strCol1);
    setCellText(Item, 2, strCol2);
    setCellText(Item, 3, strCol3);
    if (viewing())
        return;
    GridRow& r = own_.Rows[std::size_t(Item)];
    const GridRow typed = parsedRow(strCol1, strCol2, strCol3);
    r.Col1 = typed.Col1;
    r.Col2 = typed.Col2;
    r.Col3 = typed.Col3;
}

void GridTab::AddAllRowUsed(int Item, const QString& strCol1, const QString& strCol2, const QString& strCol3,
                            bool RowAdded, bool RowEnabled, bool RowSelected)
{
    // Sets the row's flags as given but does no layout; AddRow and layoutAdded do that.
    if (Item < 0 || Item >= int(rowCount()))
        return;
    RefreshRow(Item, strCol1, strCol2, strCol3);
    if (viewing())
        return;
    GridRow& r = own_.Rows[std::size_t(Item)];
    r.Used = RowAdded;
    r.Enabled = RowEnabled;
    r.Selected = RowSelected;
}

void GridTab::AddRow(int Item, const QString& strCol1, const QString& strCol2, const QString& strCol3,
                     bool RowAdded, bool RowEnabled, bool RowSelected)
{
    if (Item < 0 || Item >= int(rowCount()))
        return;
    AddAllRowUsed(Item, strCol1, strCol2, strCol3, RowAdded, RowEnabled, RowSelected);
    layoutAdded();
}

// After the refresh, ADD stays active while n < itemMax_ and REMOVE is turned on. When more than
// five rows show and the grid is not full, the list scrolls down one step to bring the new row
// into view.
void GridTab::layoutAdded()
{
    refreshGrid();
    const int n = LastUsedIndex();
    setButtons({n < itemMax_, true});
    if (n > 4 && n < itemMax_) {
        scroll_->setUcmValue(scroll_->ucmValue() + 1);
        setRowListTop(-RowPitch * scroll_->ucmValue());
    }
}

void GridTab::ShowRow(int item, const GridRow& row)
{
    if (item < 0 || item >= int(rowCount()))
        return;
    // A viewed table is not written; its owner is expected to have put the row there already.
    if (!viewing())
        own_.Rows[std::size_t(item)] = row;
    redrawRow(item);
    layoutAdded();
}

void GridTab::RemoveRowNotUsed(int RemoveItem)
{
    if (RemoveItem < 0 || RemoveItem >= int(rowCount()))
        return;
    // The row goes back to a default GridRow and its cells are blanked; the layout is left to the
    // caller.
    if (!viewing())
        own_.Rows[std::size_t(RemoveItem)] = GridRow{};
    for (int c = 1; c <= 3; ++c)
        setCellText(RemoveItem, c, QString());
}

void GridTab::RemoveRow(bool fRemoveAll, int RemoveItem)
{
    if (fRemoveAll) {
        for (int i = 0; i < int(rowCount()); ++i)
            RemoveRowNotUsed(i);
    } else {
        RemoveRowNotUsed(RemoveItem);
    }
    refreshGrid();
    const int n = LastUsedIndex();
    // In grids with a menu column, an empty grid gets its default row 0 again and only ADD stays
    // active.
    if (types_[2] == 1) {
        if (n < 0) {
            setDefaultRow0();
            setButtons({true, false});
        } else {
            setButtons({true, true});
        }
    } else if (types_[1] == 1) {
        if (n < 0) {
            setDefaultRow0();
            setButtons({true, false});
        } else {
            setButtons({true, true});
        }
    } else if (n < 1 && !table_->Rows.empty() && !table_->Rows[0].Selected) {
        setButtons({true, false});
        setDefaultRow0();
        refreshGrid();
    } else {
        setButtons({true, true});
    }
}

void GridTab::SelectRow(int Item)
{
    const std::size_t n = rowCount();
    // A grid that takes no edits, or an out-of-range item, clears every row's Selected flag and
    // emits nothing. Otherwise only Item keeps it.
    const bool select = editEnable_ && Item >= 0 && Item < int(n);
    // The write goes through editTable, so a viewed table's owner makes the change and, when a
    // model is followed, redraws.
    editTable([n, select, Item](GridRowTable& t) {
        for (std::size_t i = 0; i < n; ++i)
            t.Rows[i].Selected = select && int(i) == Item;
    });
    drawSelection();
    if (select)
        emit SendItemSelect(Item);
}

void GridTab::drawSelection()
{
    // The highlight is the rows' Selected flags, drawn; a grid that takes no edits shows none.
    for (std::size_t i = 0; i < rowCount() && i < rowWidgets_.size(); ++i) {
        // Rows past the end of the table show no highlight.
        const bool selected = editEnable_ && i < table_->Rows.size() && table_->Rows[i].Selected;
        for (auto* s : rowWidgets_[i].shapes)
            s->setBorder(selected ? SelectedBorder : NormalBorder);
    }
}

void GridTab::setSelection(int Item)
{
    SelectRow(Item);
}

void GridTab::setRemoveFocus(int Item)
{
    // Clears only this row's flag and emits no signal; the other rows keep theirs.
    if (Item < 0 || Item >= int(rowCount()))
        return;
    editTable([Item](GridRowTable& t) { t.Rows[std::size_t(Item)].Selected = false; });
    drawSelection();
}

void GridTab::SettaFocus(int Item)
{
    // Focus goes to the row's first cell; nothing happens for a row out of range.
    if (QLineEdit* c = cell(Item, 1))
        c->setFocus(Qt::OtherFocusReason);
}

void GridTab::BtnAutoCorr(bool flag)
{
    // Lights the AUTO button only; its visibility is unchanged here.
    autoLit_ = flag;
    buttons_[2]->setLit(flag);
}
