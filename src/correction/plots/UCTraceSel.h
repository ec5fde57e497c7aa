// The legend panel of a correction plot: one row per trace of the current plot type (swatch, name,
// shown mark); a row click brings that trace to the top, a mark click shows or hides it.
#pragma once

#include "correction/plots/TraceEntry.h"
#include "correction/plots/UCTraceSelRules.h"

#include <QWidget>

#include <array>

class QLabel;

class UCSelTrace : public QWidget
{
    Q_OBJECT
  public:
    // handOver: the family's shared hand-over (owned by the wizard's context; must outlive this).
    UCSelTrace(TraceSel::Family family, TraceHandOver* handOver, QWidget* parent = nullptr);

    // Loads the hand-over for plot idPlot showing plotType (0 = TIME), lays the rows out, expands
    // and selects the hand-over's selected trace. Raises nothing.
    void InizializeTraceSelector(int idPlot, int plotType);
    // Sets the shown flags from index 0 on and writes the list (not the order) back. Raises nothing.
    void setCheckbox(const std::vector<bool>& valCheckbox);
    void ToggleExpanded();

    // The user's clicks (also reached through the mouse).
    void clickRow(int i);
    void clickCheck(int i);

    // State, for the owner and for checks.
    const std::vector<TraceEntry>& entries() const { return entries_; }
    const std::vector<int>& order() const { return order_; }
    int selectedTrace() const { return selected_; }
    int plotIndex() const { return plotIndex_; }
    bool expanded() const { return expanded_; }
    int fullHeight() const { return fullHeight_; }   // layout units
    int heightUnits() const { return heightUnits_; } // layout units
    bool rowShown(int i) const;
    int rowTop(int i) const; // layout units
    QString rowToolTip(int i) const;
    // Where a click on row i (or on its mark) lands, in this widget's pixels.
    QPoint rowPoint(int i, bool onMark) const;

  signals:
    void UpdateTraceList(int tplot, int tsel);

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    void refreshRows();
    void writeBack(bool withOrder);
    void applyHeight();
    int rowAt(QPoint p, bool* onMark) const;

    TraceSel::Family family_;
    TraceHandOver* handOver_;
    std::vector<TraceEntry> entries_;
    std::vector<int> order_;
    int selected_ = 0;
    int plotIndex_ = 0;
    int lastIndex_ = -1;
    bool expanded_ = true;
    int fullHeight_ = 540;
    int heightUnits_ = 540;
    std::array<bool, TraceSel::MaxRows> rowShown_{};
};
