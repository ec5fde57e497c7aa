// A list of file names with a radio-style tick in front of each: selecting a row ticks it and
// unticks the others; a double click asks the owner to store that file. Five rows in view, then a
// scroll bar. Geometry in layout units.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

class UCvScroll;
class GridFileRow;

struct FileRow
{
    std::string Name;
    bool Ticked = false;
    bool Used = false;
    bool Enabled = false; // kept for the owner
    bool Selected = false;
};

class GridTabFile : public QWidget
{
    Q_OBJECT
  public:
    explicit GridTabFile(QWidget* parent = nullptr);
    ~GridTabFile() override;

    void InitGrid(int nItemMax, bool tEditEnable);
    // Fills row Item (at most MaxRow + 1: the list grows by one row). No layout.
    void AddAllRowUsed(int Item, const QString& strName, bool fCheck, bool RowEnabled, bool RowSelected);
    void FinishAdd() { refreshGrid(); }
    void RemoveAllRow();
    void RefreshName(int Item, const QString& strName);
    void setSelection(int Index);
    void SettaItemFocus(int Item);
    void setRemoveFocus();
    void refreshGrid();
    void ChangeVScroll(int IncDecr);
    void SettaFocus(int) {}

    // The user's actions (also reached through the mouse).
    void clickName(int k);
    void doubleClickName(int k);
    void clickBox(int k);

    // State, for the owner and for checks (layout units).
    int maxRow() const { return int(rows_.size()) - 1; }
    const FileRow& row(int i) const { return rows_.at(std::size_t(i)); }
    quint32 rowBorder(int i) const;
    double controlWidth() const { return width_; }
    double controlHeight() const { return height_; }
    double baseHeight() const { return baseHeight_; }
    // The window the rows scroll in.
    QWidget* rowWindow() const { return frameBase_; }
    double listTop() const { return mobileTop_; }
    bool scrollShown() const { return scrollLeft_ < width_; }
    UCvScroll& scrollBar() const { return *scroll_; }
    QString rowToolTip(int i) const;

  signals:
    void AutoSizeGrid();
    void SendItemSelect(int Item);
    void SendCheckFile(int Item, bool fval);
    void SendStoreFile(int Item);

  private:
    void SelectRow(int k, bool raiseSelect, bool mark);
    void ensureRowWidget(int i);
    void applyGeometry();
    void setListTop(double top);

    std::vector<FileRow> rows_;
    std::vector<GridFileRow*> rowWidgets_;
    std::vector<double> rowTops_;
    bool editEnable_ = true;
    bool initialising_ = false;
    double baseHeight_ = 330, baseWidth_ = 3225, mobileTop_ = 0, mobileHeight_ = 330, width_ = 3255,
           height_ = 390, scrollLeft_ = 12730, labelWidth_ = 2865;
    QWidget* frameBase_ = nullptr;
    QWidget* frameMobile_ = nullptr;
    UCvScroll* scroll_ = nullptr;
};
