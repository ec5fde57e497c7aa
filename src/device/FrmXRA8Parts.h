// Small pieces the edit window is built from: captioned panels, captions, tabs, toolbar buttons,
// covers, lock marks and the line layer of the block diagram.
#pragma once

#include "controls/KnobTravel.h"
#include "device/FrmXRA8Layout.h"

#include <QFrame>
#include <QLabel>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QSlider;
class UCKnob;

namespace EditParts {

// Places a widget at a rectangle in layout units (the one conversion to pixels).
void Place(QWidget* w, const EditLayout::TwipRect& r);
void Place(QWidget* w, int left, int top, int width, int height);
void MoveTo(QWidget* w, int left, int top);
// The rectangle of a widget back in layout units (rounded to the nearest unit).
EditLayout::TwipRect PlaceOf(const QWidget* w);

// Background of the window and its panels.
inline constexpr quint32 WindowBack = 0x000000;
inline constexpr quint32 PanelBack = 0x141414;
inline constexpr quint32 CaptionGrey = 0xC0C0C0;
inline constexpr quint32 ActiveOrange = 33023;
// A status LED lit (red) and dark.
inline constexpr quint32 LedLit = 0x0000FF;
inline constexpr quint32 LedDark = 0x404040;

// A rounded panel with its caption on the top edge.
class Panel : public QWidget
{
    Q_OBJECT
  public:
    explicit Panel(const QString& caption, QWidget* parent);
    QString caption() const { return caption_; }
    void setCaption(const QString& c);
    void setBack(quint32 bgr);
    quint32 back() const { return back_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString caption_;
    quint32 back_ = PanelBack;
};

// A text in the window's font and a colour given as &HBBGGRR.
class Caption : public QLabel
{
    Q_OBJECT
  public:
    Caption(const QString& text, QWidget* parent, quint32 colour = CaptionGrey, double points = 7.5,
            bool bold = false);
    void setColour(quint32 bgr);
    quint32 colour() const { return colour_; }
    void setCaptionIfChanged(const QString& text);
    // A light chip behind the letters, for a colour too dark to read on black alone.
    void setOutlined(bool on);
    bool outlined() const { return outlined_; }

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    quint32 colour_;
    bool outlined_ = false;
};

// How far a colour stands out from the window's black: the contrast ratio of their relative
// luminances (1 for black, 21 for white).
double ContrastOnBlack(quint32 bgr);
// A caption in a channel colour too dark to read on black (the blue of input B and output 3) stands
// on a light chip as wide as its text; the channel keeps its colour. Other captions are left as
// they are.
inline constexpr double ReadableContrast = 3.0;
inline constexpr quint32 ChipColour = 0xD0D0D0;
void KeepReadableOnBlack(Caption* caption);

// The window's pieces made and placed in one call (layout units).
Panel* MakePanel(QWidget* parent, const QString& caption, int l, int t, int w, int h);
Caption* MakeCaption(QWidget* parent, const QString& text, int l, int t, int w, int h,
                     quint32 colour = CaptionGrey, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
                     double points = 7.0, bool bold = false);
// A slider styled as the window's (the kit's text boxes keep their own look).
QSlider* MakeSlider(QWidget* parent, Qt::Orientation o, int maximum, int l, int t, int w, int h);
// The knob of a numeric editor: its travel (layout units of the frame) and where it stands
// across it.
UCKnob* MakeKnob(QWidget* parent, Qt::Orientation o, int maximum, KnobTravel::Travel travel, int across,
                 int thickness = 300);

// One page tab: the tab picture with its caption; a click selects the page.
class PageTab : public QWidget
{
    Q_OBJECT
  public:
    PageTab(int tab, QWidget* parent);
    int tab() const { return tab_; }
    void setActive(bool on);
    bool active() const { return active_; }
    void setCaption(const QString& c);
    QString caption() const { return caption_; }
    quint32 captionColour() const { return active_ ? ActiveOrange : CaptionGrey; }

  signals:
    void clicked(int tab);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    int tab_;
    bool active_ = false;
    QString caption_;
};

// A toolbar picture with the caption label under it.
class ToolButton : public QWidget
{
    Q_OBJECT
  public:
    ToolButton(int index, const QString& caption, const QString& toolTip, QWidget* parent);
    int index() const { return index_; }
    void setCaption(const QString& c);
    QString caption() const { return caption_; }
    void setCaptionColour(quint32 bgr);
    quint32 captionColour() const { return colour_; }
    void setPressed(bool on);

  signals:
    void clicked(int index);
    void pressed(int index);
    void released(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int index_;
    QString caption_;
    quint32 colour_ = CaptionGrey;
    bool down_ = false;
};

// An opaque cover laid over a locked group.
class Cover : public QFrame
{
    Q_OBJECT
  public:
    explicit Cover(QWidget* parent);
};

// The small lock picture inside a locked group.
class LockMark : public QWidget
{
    Q_OBJECT
  public:
    explicit LockMark(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A line of the block diagram, in layout units of its container.
struct Line
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool visible = true;
    quint32 colour = 0xFFFFFF;
};

// Draws a set of lines over its parent, below the controls raised above it.
class LineLayer : public QWidget
{
    Q_OBJECT
  public:
    explicit LineLayer(QWidget* parent);
    std::vector<Line*> lines;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace EditParts
