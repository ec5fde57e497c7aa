// The two drag handles the calculation plot lays over its picture: a vertical line with a grip and
// a small diamond cursor. Neither moves itself; each reports the mouse on its grip to the plot.
// Pointer positions are pixels relative to the control.
#pragma once

#include <QPointer>
#include <QWidget>

// A vertical marker line spanning the control, with a grip one tenth down from the top.
class UCverticalLine : public QWidget
{
    Q_OBJECT
  public:
    explicit UCverticalLine(QWidget* parent = nullptr);

    bool mouseHeld() const { return held_; }
    // The grip's top in pixels: a tenth of the control's height, or just below the widget that
    // covers the line there (the plot's trace selector), so that the grip can always be taken.
    int gripTop() const;
    void setCoveredBy(const QWidget* over) { over_ = over; }
    // The grip's rectangle in pixels, where the mouse is taken.
    QRect gripRect() const;
    // The line's colour 0xBBGGRR (the design's cyan unless the owner changes it).
    void setLineColour(quint32 bgr);

  signals:
    void mMouseDown(int mButton, int mShift, float mX, float mY);
    void mMouseMove(int mButton, int mShift, float mX, float mY);
    void mMouseUp(int mButton, int mShift, float mX, float mY);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    bool held_ = false;
    quint32 lineColour_ = 0x00FFFF;
    QPointer<const QWidget> over_;
};

// A 9 x 9 pixel diamond: an outline normally, filled when highlighted.
class UCCursor : public QWidget
{
    Q_OBJECT
  public:
    explicit UCCursor(QWidget* parent = nullptr);

    // 0 normal, 1 highlighted; also restores the design size.
    void FillColor(int indexColor);
    int look() const { return look_; }
    bool mouseHeld() const { return held_; }

  signals:
    void mMouseDown(int mButton, int mShift, float mX, float mY);
    void mMouseMove(int mButton, int mShift, float mX, float mY);
    void mMouseUp(int mButton, int mShift, float mX, float mY);
    // The cursor lost the keyboard focus.
    void LostFocus();

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

  private:
    int look_ = 0;
    bool held_ = false;
};

namespace DragMarkers {
// The mouse button and modifier codes the markers report (1 left, 2 right, 4 middle; 1 shift,
// 2 control, 4 alt).
int ButtonCode(Qt::MouseButtons b);
int ShiftCode(Qt::KeyboardModifiers m);
} // namespace DragMarkers
