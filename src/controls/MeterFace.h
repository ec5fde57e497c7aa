// The drawing shared by the level meters: LED shapes and caption labels, repainted on change only.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class MeterFace : public QWidget
{
    Q_OBJECT
  public:
    // Colour of LED shape `index` (0 the clip LED, then the level LEDs), &HBBGGRR.
    quint32 ledColour(int index) const;
    quint32 limitColour() const { return limit_.colour; }
    // Caption of label `index` (0 limit legend, 1 clip legend, 2..14 scale, 15 unit).
    QString caption(int index) const;
    int captionWidth(int index) const;
    Qt::Alignment captionAlignment(int index) const;
    QRect captionRect(int index) const;
    QRect ledRect(int index) const;
    // How many LED or caption writes changed something, so a caller can see a steady meter
    // cost nothing.
    int changedWrites() const { return changes_; }

  protected:
    struct Led
    {
        int left = 0, top = 0, width = 255, height = 165; // layout units
        quint32 colour = 0x404040;
        bool rounded = false;
        QRect rect() const;
    };
    struct Label
    {
        int left = 0, top = 0, width = 375, height = 165;
        QString text;
        Qt::Alignment align = Qt::AlignLeft;
        QRect rect() const;
    };

    explicit MeterFace(QWidget* parent);

    void setLed(Led& led, quint32 colour);
    void setText(Label& label, const QString& text);
    void setWidth(Label& label, int width);
    void setAlign(Label& label, Qt::Alignment align);
    void setPlace(Label& label, int left, int width);
    // Scale captions 2..14 for a scale index (0..5) and the output scale of the bound device;
    // the unit caption is the caller's, as it differs between the meters.
    void writeScaleCaptions(int scaleIndex);
    // Lights the limit and clip LEDs and the 13 level LEDs from shape `firstLed` down.
    void lightLeds(int firstLed, int idx, int ch, int ValdB, int ValClip, int valLim);

    void paintEvent(QPaintEvent* event) override;

    std::vector<Led> leds_;
    Led limit_;
    std::vector<Label> labels_;
    std::vector<Label> legends_;

  private:
    int changes_ = 0;
};
