// A label that reports clicks, presses, releases and double clicks.
#pragma once

#include <QLabel>

class ClickLabel : public QLabel
{
    Q_OBJECT
  public:
    using QLabel::QLabel;

    // A label that keeps its mouse events (a button face) instead of passing them on to its
    // parent (a tile that is dragged by any of its labels).
    void setKeepsMouse(bool keep) { keepsMouse_ = keep; }

  signals:
    void clicked();
    void pressed();
    void released();
    void doubleClicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    bool keepsMouse_ = false;
};
