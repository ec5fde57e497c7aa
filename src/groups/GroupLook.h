// Small pieces the group windows share: clickable labels, the title drag strip, the row meter.
#pragma once

#include "controls/ClickLabel.h"

#include <QLabel>
#include <QPoint>
#include <QWidget>

#include <array>

namespace GroupLook {

// Colours of the group windows (&HBBGGRR as the rest of the program keeps them).
inline constexpr quint32 TitleBack = 0x5A3C28;
inline constexpr quint32 RowBorder = 0x404040;
inline constexpr quint32 Hatch = 0xFF00FF;
inline constexpr quint32 MutedFill = 0x0000C8;
inline constexpr quint32 MixedFill = 0x0080FF;

// A label of the given place (layout units), font size and colours.
QLabel* Text(QWidget* parent, const QString& text, double left, double top, double width, double height,
             quint32 colour = 0xC0C0C0, bool bold = false, double pointSize = 8.0);
// Lit or unlit switch colours on a label with a border.
void Switch(QLabel* label, bool lit);
// A field colour (fill, border, text) on a label.
void Fill(QLabel* label, quint32 fill, quint32 border, quint32 text);

// A click label that keeps its mouse events, its text centred: the windows' button faces.
ClickLabel* NewClickLabel(const QString& text, QWidget* parent);
// An unlit button face of the given place (layout units) with bold text of the given size.
ClickLabel* Button(QWidget* parent, const QString& text, double left, double top, double width, double height,
                   double pointSize = 8.0);

} // namespace GroupLook

// The title strip: dragging it moves `target` by the pointer's displacement; a double click is
// reported.
class DragStrip : public ClickLabel
{
    Q_OBJECT
  public:
    DragStrip(QWidget* target, QWidget* parent);
    bool dragging() const { return dragging_; }

  signals:
    void moved(QPoint topLeft);

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    QWidget* target_;
    bool dragging_ = false;
    QPoint start_;
};

// The 13-segment input meter with its clip and limit lamps.
class GroupMeterBar : public QWidget
{
    Q_OBJECT
  public:
    explicit GroupMeterBar(QWidget* parent = nullptr);
    // Lights segment k when level >= its threshold; repaints only on a change.
    void setLevel(int levelDb, bool clip, bool limit);
    int litSegments() const { return lit_; }
    bool clip() const { return clip_; }
    bool limit() const { return limit_; }
    static constexpr std::array<int, 13> Thresholds{-36, -30, -24, -18, -12, -9, -6, -3, 0, 3, 6, 9, 12};

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    int lit_ = 0;
    bool clip_ = false;
    bool limit_ = false;
};
