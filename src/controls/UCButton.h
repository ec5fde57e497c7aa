// The program's flat button: a rounded body, grey or orange by its status, a centred caption.
#pragma once

#include "controls/ClickFace.h"

#include <QString>

class UCButton : public ClickFace
{
    Q_OBJECT
  public:
    explicit UCButton(QWidget* parent = nullptr);

    // Lays the button out and shows it; sizes in layout units, colours &HBBGGRR.
    void Initialize(const QString& tCaption, int tFontSize, const QString& ttoolTip, int tStatus,
                    quint32 tBackColor, quint32 tForeColor, bool tEnable, float tHeight, float tWidth);
    // Shows a status (1 lit, anything else unlit) and a caption, centred again.
    void eStatus(int tStatus, const QString& tCaption);
    // Replaces the caption only; its left edge stays where it was.
    void cCaption(const QString& tCaption);
    void eEnabled(bool tEnable);
    void MousePointer(int mpointer);
    void myWait(int nMousePointer) { MousePointer(nMousePointer); }
    // Caption size in points where a window's design asks for a fractional size (9.75).
    void setCaptionPointSize(double pointSize);

    int status() const { return myStatus; }
    QString caption() const { return MyCaption; }
    bool clickEnabled() const { return myEnable; }
    int pointerCode() const { return pointerCode_; }
    quint32 fillColour() const;
    quint32 borderColour() const;
    // Where the caption is drawn, in pixels of the control.
    QRect captionRect() const;
    // The part that takes the click.
    QRect clickRect() const { return clickRect_; }

    QSize sizeHint() const override;

  signals:
    void Click();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QRect clickArea() const override { return clickRect_; }
    void userClick() override;

  private:
    void layoutParts();
    void setCaptionText(const QString& text);

    bool myEnable = true;
    int myStatus = 0;
    QString MyCaption;
    QString shownCaption_ = QStringLiteral("EDIT");
    double fontSize_ = 8.25;
    quint32 foreColour_ = 0x000000;
    quint32 backColour_ = 0x141414;
    int pointerCode_ = 99;
    QRect shapeRect_;
    QRect clickRect_;
    QPoint captionPos_;
};
