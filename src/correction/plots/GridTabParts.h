// The child widgets of the parameter grid: a cell, its frame and a strip button.
#pragma once

#include <QLineEdit>
#include <QWidget>

#include <functional>

class GridTab;

// One cell: a single-line text box that hands its keys, focus loss and clicks to the grid.
class GridCellEdit : public QLineEdit
{
  public:
    GridCellEdit(GridTab* grid, int row, int column, QWidget* parent);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    GridTab* grid_;
    int row_, column_;
};

// The frame around a cell; its border colour marks the selected row.
class GridCellFrame : public QWidget
{
  public:
    explicit GridCellFrame(QWidget* parent) : QWidget(parent) {}
    quint32 border() const { return border_; }
    void setBorder(quint32 bgr);

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    quint32 border_ = 0x848182;
};

// ADD, REMOVE and AUTO: a caption on a rounded body.
class GridButton : public QWidget
{
  public:
    GridButton(const QString& caption, QWidget* parent);
    std::function<void()> onClick;
    void setLit(bool lit);
    void setActive(bool active);
    bool active() const { return active_; }

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    QString caption_;
    bool lit_ = false;
    bool active_ = true;
};
