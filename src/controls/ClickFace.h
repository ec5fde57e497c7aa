// A control face with one click part: a left click inside it, or Space/Enter while it has focus.
#pragma once

#include <QWidget>

class ClickFace : public QWidget
{
    Q_OBJECT
  public:
    // The dotted frame shows only while the focus came from the keyboard: a window's first focus
    // goes to its first control without the user asking for it.
    bool focusFrameShown() const { return hasFocus() && keyboardFocus_; }

  protected:
    explicit ClickFace(QWidget* parent);

    // The part that takes the click, in pixels of the control.
    virtual QRect clickArea() const = 0;
    // The user clicked (or pressed the key); the control decides whether it reports it.
    virtual void userClick() = 0;
    // Keys that click while the control has focus: Space, Return and Enter.
    virtual bool clicksOnKey(const QKeyEvent& event) const;

    // A dotted frame inside `body` while the control has focus.
    void paintFocus(QPainter& p, const QRect& body) const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    bool pressed_ = false;
    bool keyboardFocus_ = false;
};
