// The small widgets a plot is built of: its picture, tool buttons, limit boxes and side scales.
#pragma once

#include "correction/plots/PlotImages.h"

#include <QImage>
#include <QLineEdit>
#include <QWidget>

#include <functional>

class QMouseEvent;

namespace CorrPlot {

// The drawing surface: an image drawn by the plot, two rubber-band lines over it, and the
// pointer events handed to the plot.
class PlotCanvas : public QWidget
{
  public:
    explicit PlotCanvas(QWidget* parent);

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    // Resizes the image to the widget (contents are redrawn by the plot).
    void fitImage();

    // The rubber band: two lines, vertical (TIME) or horizontal, at pixel positions.
    void setBand(bool visible, bool vertical, double p0, double p1);
    bool bandVisible() const { return bandVisible_; }
    double bandPos(int line) const { return line == 0 ? band0_ : band1_; }

    std::function<void(QMouseEvent*)> onPress, onMove, onRelease;
    std::function<void()> onLeave;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    QImage image_;
    bool bandVisible_ = false;
    bool bandVertical_ = true;
    double band0_ = 0, band1_ = 0;
};

// An image button of the tool bar: its picture follows the state the plot gives it.
class PlotToolButton : public QWidget
{
  public:
    PlotToolButton(PlotImages::Kind kind, QWidget* parent);

    void setKind(PlotImages::Kind kind);
    PlotImages::Kind kind() const { return kind_; }
    // 0 normal, 1 selected / pressed / active, 2 disabled (frames: 0, 3, 4).
    void setState(int state);
    int state() const { return state_; }

    std::function<void()> onPress, onRelease, onClick;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    PlotImages::Kind kind_;
    int state_ = 0;
    bool down_ = false;
};

// A limit box: digits, minus and Backspace pass, a point or comma becomes the locale's separator,
// Enter applies, any other typed key is refused; leaving the box refills it. While unfiltered
// answers true, every key passes as typed.
class PlotLimitBox : public QLineEdit
{
  public:
    explicit PlotLimitBox(QWidget* parent);

    std::function<void()> onEnter, onRefused, onLeave;
    std::function<bool()> unfiltered;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

// A side scale inside the picture: three labels and a spine with ticks at twelfths of its height.
class PlotSideScale : public QWidget
{
  public:
    PlotSideScale(const char* top, const char* middle, const char* bottom, unsigned colour, QWidget* parent);
    void setColour(unsigned bgr);
    unsigned colour() const { return colour_; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    const char* texts_[3];
    unsigned colour_;
};

} // namespace CorrPlot
