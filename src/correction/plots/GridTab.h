// The wizard's three-column parameter grid: a title strip, up to ItemMax + 1 rows of cells (five in
// view, then a scroll bar) and ADD / REMOVE buttons. It shows a row table: its own, or one the owner
// keeps (viewTable), which the grid then only reads, selecting in it through the owner's editor;
// the owner writes the rows and answers ADD and REMOVE. Geometry is kept in layout units.
#pragma once

#include "correction/model/GridRows.h"
#include "correction/model/WizardModel.h"
#include "correction/plots/GridTabRules.h"
#include "correction/plots/ModAEQTabGrid.h"

#include <QWidget>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

class QLineEdit;
class UCvScroll;
class GridCellEdit;
class GridCellFrame;
class GridButton;

class GridTab : public QWidget
{
    Q_OBJECT
  public:
    explicit GridTab(QWidget* parent = nullptr);
    ~GridTab() override;

    void InitGrid(int nItemMax, const QString& TitleCol1, const QString& TitleCol2, const QString& TitleCol3,
                  int TypeCol1, int TypeCol2, int TypeCol3, int nbtns, double tCol1Max, double tCol1Min,
                  double tCol2Max, double tCol2Min, double tCol3Max, double tCol3Min, int tGridType,
                  const QString& tooltip1, const QString& tooltip2, const QString& tooltip3,
                  bool tEditEnable);
    void setSelection(int Item);
    void setRemoveFocus(int Item);
    void refreshGrid();
    void SettaFocus(int Item);
    void RefreshRow(int Item, const QString& strCol1, const QString& strCol2, const QString& strCol3);
    void AddAllRowUsed(int Item, const QString& strCol1, const QString& strCol2, const QString& strCol3,
                       bool RowAdded, bool RowEnabled, bool RowSelected);
    void AddRow(int Item, const QString& strCol1, const QString& strCol2, const QString& strCol3,
                bool RowAdded, bool RowEnabled, bool RowSelected);
    void RemoveRowNotUsed(int RemoveItem);
    void RemoveRow(bool fRemoveAll, int RemoveItem);
    // Shows the owner's table (same number of rows, outliving the grid) in place of the grid's own
    // rows. The grid writes no row texts or flags of it but the selection: typed rows go out as
    // CurveChanged, and the owner redraws after each edit of the table. The first row of a grid
    // without menu columns stands even while the table has it unused. The selection is written
    // through edit, which runs the function it is given on the table.
    using TableEditor = std::function<void(const std::function<void(GridRowTable&)>&)>;
    void viewTable(const GridRowTable& table, TableEditor edit);
    // Shows one of the model's tables, writes the selection through the model, and follows the
    // table: every edit of it, made anywhere, is drawn again from its rows (only the row that
    // changed, when one did), and its highlight from the rows' Selected flags.
    void viewTable(WizardModel& model, WizardModel::RowTable which);
    // Typed columns show their numbers rounded to these decimals (-1: as typed, the default). The
    // table keeps what was typed; a cell left as shown keeps its value when the row is committed.
    void setDisplayDecimals(int col1, int col2, int col3);
    // Row i's cells again from the table.
    void redrawRow(int i);
    void BtnAutoCorr(bool flag);
    void BWCorrMenuItemSelected(int Index);
    void SmothingOctMenuItemSelected(int Index);
    void ChangeVScroll(int IncDecr);

    // The row-table operations' view of the grid.
    void ShowRow(int item, const GridRow& row);

    // State, for the owner and for checks (geometry in layout units).
    int itemMax() const { return itemMax_; }
    const GridRow& row(int i) const { return table_->Rows.at(std::size_t(i)); }
    int LastUsedIndex() const;
    QLineEdit* cell(int i, int column) const; // column 1..3
    QString cellText(int i, int column) const;
    quint32 cellBorder(int i, int column) const;
    bool addEnabled() const { return addEnabled_; }
    bool removeEnabled() const { return removeEnabled_; }
    bool rowShown(int i) const;
    double rowTop(int i) const;
    // The window the rows scroll in.
    QWidget* rowWindow() const { return frameBase_; }
    double rowWindowHeight() const { return baseHeight_; }
    double rowWindowWidth() const { return baseWidth_; }
    double rowListTop() const { return mobileTop_; }
    double buttonStripTop() const { return btnTop_; }
    double controlHeight() const { return height_; }
    double col3CellWidth() const { return col3CellWidth_; }
    double scrollLeft() const { return scrollLeft_; }
    UCvScroll& scrollBar() const { return *scroll_; }
    bool autoLit() const { return autoLit_; }
    int menuRow() const { return menuRow_; }
    // Where a button sits, in this widget's pixels (0 ADD, 1 REMOVE, 2 AUTO).
    QPoint buttonPoint(int which) const;

  signals:
    // Row Item as typed: its values, used, enabled and selected.
    void CurveChanged(int Item, const GridRow& row);
    void AutoSizeGrid();
    void SendAutoCorr();
    void SendAddRow();
    void SendRemoveRow();
    void SendItemSelect(int Item);
    // The keyboard focus left the grid for a widget outside it (editable grids only).
    void LostFocus();

  private:
    friend class GridCellEdit;
    struct RowWidgets
    {
        QWidget* frame = nullptr;
        std::array<GridCellFrame*, 3> shapes{};
        std::array<GridCellEdit*, 3> cells{};
    };

    // Layout and selection.
    void LayoutRows();
    void applyGeometry();
    void SelectRow(int Item);
    // The rows' highlight from the table's Selected flags.
    void drawSelection();
    void setButtons(GridRules::Buttons b);
    void setCellText(int i, int column, const QString& text);
    void setDefaultRow0();
    // Lays the grid out after a row was added: buttons, and the list scrolled to the new row.
    void layoutAdded();
    void setRowListTop(double top);

    // Cell editing.
    void keyTyped(int row, int column, char32_t key, bool* accept);
    void enterCheck(int row, int column);
    void focusLossCheck(int row, int column);
    void cellPressed(int row, int column);
    void cellReleased(int row, int column);
    bool CommitRow(int Item);
    void refuse(int row, int column);
    void applyMenuChoice(int column, const QString& text);
    double limit(int column, bool max) const;
    int typeOf(int column) const { return types_[std::size_t(column - 1)]; }
    GridColumn kindOf(int column) const;
    // Row's cell as the grid shows it.
    QString stored(int row, int column) const;
    // A text in the cells' form parsed for column (a menu column by its names).
    GridRow parsedRow(const QString& c1, const QString& c2, const QString& c3) const;
    bool viewing() const { return table_ != &own_; }
    // The rows shown: a table restored from a file may hold more or fewer rows than the grid.
    std::size_t rowCount() const { return std::min(table_->Rows.size(), rowWidgets_.size()); }
    // The row stands in the grid.
    bool shown(std::size_t i) const;

    // The table shown's rows written: the grid's own in place, a viewed one through its editor.
    void editTable(const std::function<void(GridRowTable&)>& edit);
    // An edit of the model's rows: the followed table drawn again.
    void follow(const WizardModel::Change& change);

    WizardModel::RowTable followed_ = nullptr;
    WizardModel::Subscription rowsView_;

    GridRowTable own_;
    const GridRowTable* table_ = &own_;
    TableEditor editViewed_;
    std::vector<RowWidgets> rowWidgets_;
    int itemMax_ = -1;
    std::array<int, 3> types_{};
    std::array<double, 6> limits_{}; // max, min of columns 1..3
    std::array<int, 3> decimals_{-1, -1, -1};
    int gridType_ = 0;
    int segmentMode_ = 0;
    bool editEnable_ = true;
    bool initialising_ = false;
    int menuRow_ = 0;
    bool addEnabled_ = true, removeEnabled_ = true, autoLit_ = false;

    double baseHeight_ = 330, baseWidth_ = 3225, mobileTop_ = 0, mobileHeight_ = 330;
    double btnTop_ = 750, height_ = 1185, col3CellWidth_ = 1035, col3FrameWidth_ = 1095, scrollLeft_ = 12730;
    std::vector<double> rowTops_;

    QWidget* frameTitle_ = nullptr;
    std::array<QWidget*, 3> titles_{};
    QWidget* frameBase_ = nullptr;
    QWidget* frameMobile_ = nullptr;
    QWidget* frameBtn_ = nullptr;
    std::array<GridButton*, 3> buttons_{}; // ADD, REMOVE, AUTO
    UCvScroll* scroll_ = nullptr;
};
