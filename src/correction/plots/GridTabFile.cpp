// The wizard's list of correction files.
#include "correction/plots/GridTabFile.h"

#include "controls/ControlStyle.h"
#include "correction/plots/PlotImages.h"
#include "correction/plots/UCScrollV.h"

#include <QMouseEvent>
#include <QPainter>

using ControlStyle::bgrColour;
using ControlStyle::px;

namespace {
// Each row takes 330 layout units: a 315-unit framed box plus a 15-unit gap. Row placement in
// refreshGrid and every scroll step use this pitch.
constexpr double RowPitch = 330;
constexpr quint32 NormalBorder = 0x848182, SelectedBorder = 0x1CA0FA;
} // namespace

// One row: a framed box with the tick and the name.
class GridFileRow : public QWidget
{
  public:
    // A row keeps its index in the owner's lists and hands each mouse action back to the owner
    // under that index, so the owner alone decides selection.
    GridFileRow(GridTabFile* owner, int index, QWidget* parent)
        : QWidget(parent), owner_(owner), index_(index)
    {
        setToolTip(QStringLiteral("Double Click to Store AEQ"));
    }
    QString name;
    bool ticked = false;
    quint32 border = NormalBorder;
    double labelWidth = 2865;

  protected:
    // The control's background goes first, then a black box 315 units tall framed in the current
    // border colour. The tick sits in a 195-unit square on the left, and the name starts at 330
    // units, clipped to labelWidth, which refreshGrid narrows when the scroll bar is in view.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), bgrColour(0x141414));
        const QRect shape(0, 0, width(), px(315));
        p.fillRect(shape, Qt::black);
        p.setPen(bgrColour(border));
        p.drawRect(shape.adjusted(0, 0, -1, -1));
        PlotImages::PaintCheck(p, QRectF(ControlStyle::rect(90, 60, 195, 195)), ticked);
        p.setFont(ControlStyle::font(8, false));
        p.setPen(bgrColour(0xC0C0C0));
        p.drawText(ControlStyle::rect(330, 45, labelWidth, 225), Qt::AlignLeft | Qt::AlignVCenter, name);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // The 330-unit split matches the painted layout: a press left of it (the tick area) goes
        // to clickBox, anywhere else to clickName.
        if (ControlStyle::units(int(e->position().x())) < 330)
            owner_->clickBox(index_);
        else
            owner_->clickName(index_);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // Only a double click on the name stores the file; one on the tick area ends after its
        // press events.
        if (ControlStyle::units(int(e->position().x())) >= 330)
            owner_->doubleClickName(index_);
    }

  private:
    GridTabFile* owner_;
    int index_;
};

GridTabFile::GridTabFile(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, bgrColour(0x202020));
    setPalette(pal);
    frameBase_ = new QWidget(this);
    frameMobile_ = new QWidget(frameBase_);
    scroll_ = new UCvScroll(this);
    // The scroll value is the index of the first row in view, and the list is pulled up by that
    // many pitches: a value of 2 puts its top at -660.
    connect(scroll_, &UCvScroll::ValueChanged, this, [this](int v) { setListTop(-RowPitch * v); });
    connect(scroll_, &UCvScroll::ValueScrollChanged, this,
            [this] { setListTop(-RowPitch * scroll_->ucmValue()); });
}

GridTabFile::~GridTabFile() = default;

// rowWidgets_ and rowTops_ grow together and keep the same length. A new widget's index is its
// position, and its top stays 0 until refreshGrid places it.
void GridTabFile::ensureRowWidget(int i)
{
    while (int(rowWidgets_.size()) <= i) {
        auto* w = new GridFileRow(this, int(rowWidgets_.size()), frameMobile_);
        w->setCursor(ControlStyle::pointer(99));
        w->show();
        rowWidgets_.push_back(w);
        rowTops_.push_back(0);
    }
}

// rows_ gets nItemMax + 1 entries, with a negative count taken as 0, so row 0 always exists. Row 0
// is marked used with an empty name and no tick before the first layout.
void GridTabFile::InitGrid(int nItemMax, bool tEditEnable)
{
    initialising_ = true;
    rows_.assign(std::size_t(std::max(0, nItemMax) + 1), FileRow{});
    ensureRowWidget(maxRow());
    scroll_->InitUCvScroll(100, 0, 0, true, 200);
    rows_[0].Used = true;
    rowWidgets_[0]->name.clear();
    rowWidgets_[0]->ticked = false;
    editEnable_ = tEditEnable;
    refreshGrid();
    initialising_ = false;
}

void GridTabFile::AddAllRowUsed(int Item, const QString& strName, bool fCheck, bool RowEnabled,
                                bool RowSelected)
{
    // The list can grow only by one row at a time. With maxRow 3, Item 4 grows the list to five
    // rows, while Item 5 is ignored.
    if (Item < 0 || Item > maxRow() + 1)
        return;
    if (Item > maxRow()) {
        rows_.resize(std::size_t(Item + 1));
        ensureRowWidget(Item);
    }
    // RowSelected is only stored here, and the frame is drawn with the normal border. Nothing is
    // laid out until FinishAdd or refreshGrid runs.
    rows_[std::size_t(Item)] = FileRow{strName.toStdString(), fCheck, true, RowEnabled, RowSelected};
    GridFileRow* w = rowWidgets_[std::size_t(Item)];
    w->border = NormalBorder;
    w->name = strName;
    w->ticked = fCheck;
    w->update();
}

// Widget 0 survives and every other row widget is deleted. rows_ returns to one unused row, and
// the layout waits for the next refreshGrid.
void GridTabFile::RemoveAllRow()
{
    for (std::size_t i = 1; i < rowWidgets_.size(); ++i)
        delete rowWidgets_[i];
    rowWidgets_.resize(std::min<std::size_t>(rowWidgets_.size(), 1));
    rowTops_.resize(rowWidgets_.size());
    rows_.assign(1, FileRow{});
}

void GridTabFile::RefreshName(int Item, const QString& strName)
{
    // An Item beyond maxRow is ignored. The widget repaints only when its text actually changes.
    if (Item < 0 || Item > maxRow())
        return;
    rows_[std::size_t(Item)].Name = strName.toStdString();
    if (rowWidgets_[std::size_t(Item)]->name != strName) {
        rowWidgets_[std::size_t(Item)]->name = strName;
        rowWidgets_[std::size_t(Item)]->update();
    }
}

quint32 GridTabFile::rowBorder(int i) const
{
    return i >= 0 && i < int(rowWidgets_.size()) ? rowWidgets_[std::size_t(i)]->border : 0;
}

QString GridTabFile::rowToolTip(int i) const
{
    return i >= 0 && i < int(rowWidgets_.size()) ? rowWidgets_[std::size_t(i)]->toolTip() : QString();
}

// This gives the radio behaviour. Every row is first cleared and SendCheckFile(i, false) is
// emitted for each, even rows that were not ticked, while only widgets whose look changes repaint.
// A row is then marked only when mark is set, editing is on and k is in range; otherwise the call
// is a plain clear.
void GridTabFile::SelectRow(int k, bool raiseSelect, bool mark)
{
    for (int i = 0; i <= maxRow(); ++i) {
        rows_[std::size_t(i)].Selected = false;
        rows_[std::size_t(i)].Ticked = false;
        GridFileRow* w = rowWidgets_[std::size_t(i)];
        if (w->border != NormalBorder || w->ticked) {
            w->border = NormalBorder;
            w->ticked = false;
            w->update();
        }
        emit SendCheckFile(i, false);
    }
    if (!mark || !editEnable_ || k < 0 || k > maxRow())
        return;
    rows_[std::size_t(k)].Selected = true;
    rows_[std::size_t(k)].Ticked = true;
    GridFileRow* w = rowWidgets_[std::size_t(k)];
    w->border = SelectedBorder;
    w->ticked = true;
    w->update();
    emit SendCheckFile(k, true);
    // SettaItemFocus passes false here, so focus set by code does not emit SendItemSelect.
    if (raiseSelect)
        emit SendItemSelect(k);
}

void GridTabFile::setSelection(int Index)
{
    SelectRow(Index, true, true);
}

void GridTabFile::SettaItemFocus(int Item)
{
    SelectRow(Item, false, true);
}

void GridTabFile::setRemoveFocus()
{
    // All ticks are cleared with no row marked, whether or not editing is on.
    const bool edit = editEnable_;
    SelectRow(-1, false, false);
    editEnable_ = edit;
}

void GridTabFile::clickName(int k)
{
    if (editEnable_)
        SelectRow(k, true, true);
}

void GridTabFile::doubleClickName(int k)
{
    if (!editEnable_)
        return;
    SelectRow(k, true, true);
    emit SendStoreFile(k);
}

void GridTabFile::clickBox(int k)
{
    // A click on the tick of a row that is already ticked does nothing, so no signals repeat. A
    // click on its name selects it again.
    if (editEnable_ && k >= 0 && k <= maxRow() && !rows_[std::size_t(k)].Ticked)
        SelectRow(k, true, true);
}

// Used rows stack without gaps: with rows 0, 1 and 3 used, the tops are 0, 330 and 660, and row 2
// is hidden.
void GridTabFile::refreshGrid()
{
    int used = 0;
    for (int i = 0; i <= maxRow() && i < int(rowWidgets_.size()); ++i) {
        const bool u = rows_[std::size_t(i)].Used;
        if (u)
            rowTops_[std::size_t(i)] = used++ * RowPitch;
        rowWidgets_[std::size_t(i)]->setVisible(u);
    }
    // The window is 1 unit tall when no row is used and at most five pitches otherwise: 3 rows
    // give 990, 8 rows give 1650.
    baseHeight_ = used == 0 ? 1 : used >= 5 ? 5 * RowPitch : used * RowPitch;
    mobileHeight_ = used * RowPitch;
    // Five rows or fewer fit. The scroll bar sits at 12730, beyond width_ (3255), so scrollShown()
    // is false and the scroll value returns to 0.
    if (used <= 5) {
        baseWidth_ = 3225;
        scrollLeft_ = 12730;
        labelWidth_ = 2865;
        scroll_->setUcmValue(0);
        mobileTop_ = 0;
        width_ = baseWidth_ + 30;
    } else {
        baseWidth_ = 2985;
        scrollLeft_ = 3030;
        labelWidth_ = 2610;
        // The scroll maximum is the count of rows past five. With 8 rows it is 3, and value 3
        // shows rows 3 to 7. A value left high by a shrunken list is lowered to the new maximum.
        const int max = used - 5;
        scroll_->setUcmMax(max);
        if (scroll_->ucmValue() > max)
            scroll_->setUcmValue(max);
        mobileTop_ = -RowPitch * scroll_->ucmValue();
        // With the scroll bar in view: 3030 + 195 + 30 = 3255 units.
        width_ = scrollLeft_ + 195 + 30;
    }
    height_ = baseHeight_ + 60;
    applyGeometry();
    // AutoSizeGrid lets the owner react to the new control size.
    emit AutoSizeGrid();
}

void GridTabFile::setListTop(double top)
{
    // frameMobile_ moves only when the top actually changes.
    if (mobileTop_ != top) {
        mobileTop_ = top;
        frameMobile_->setGeometry(ControlStyle::rect(0, mobileTop_, baseWidth_, mobileHeight_));
    }
}

void GridTabFile::applyGeometry()
{
    using ControlStyle::rect;
    // frameBase_ is the window the rows are seen through; frameMobile_ holds all rows and slides
    // inside it by mobileTop_.
    frameBase_->setGeometry(rect(0, 0, baseWidth_, baseHeight_));
    frameMobile_->setGeometry(rect(0, mobileTop_, baseWidth_, mobileHeight_));
    for (std::size_t i = 0; i < rowWidgets_.size(); ++i) {
        rowWidgets_[i]->setGeometry(rect(0, rowTops_[i], baseWidth_, 315));
        rowWidgets_[i]->labelWidth = labelWidth_;
    }
    scroll_->setGeometry(rect(scrollLeft_, 0, 195, baseHeight_));
    resize(px(width_), px(height_));
}

void GridTabFile::ChangeVScroll(int IncDecr)
{
    // The scroll moves one row in the direction of IncDecr's sign. At either end, or with IncDecr
    // 0, nothing changes.
    const int v = scroll_->ucmValue(), m = scroll_->ucmMax();
    int nv = v;
    if (IncDecr > 0 && v < m)
        nv = v + 1;
    else if (IncDecr < 0 && v > 0)
        nv = v - 1;
    else
        return;
    scroll_->setUcmValue(nv);
    setListTop(-RowPitch * nv);
}
