// The label combo: a black rounded field with a caption and a down arrow; its owner opens the list.
#pragma once

#include "controls/ClickFace.h"

#include <QString>

class UCCombo : public ClickFace
{
    Q_OBJECT
  public:
    explicit UCCombo(QWidget* parent = nullptr);

    void Initialize(const QString& tCaption, int tFontSize, const QString& ttoolTip, quint32 tBackColor,
                    quint32 tForeColor, bool tEnable, float tHeight, float tWidth);
    void cCaption(const QString& tCaption);
    void eEnabled(bool tEnable);
    // Each step lifts the caption by 15 layout units above the vertical centre.
    void Center(int tCenter);
    void MousePointer(int mpointer);

    QString caption() const { return MyCaption; }
    bool clickEnabled() const { return myEnable; }
    int centre() const { return centre_; }
    int pointerCode() const { return pointerCode_; }
    QRect captionRect() const;
    // The caption as drawn: cut with an ellipsis where it does not fit before the arrow; the tool
    // tip then holds the whole caption.
    QString shownCaption() const;
    QRect arrowRect() const { return arrowRect_; }
    QRect clickRect() const { return clickRect_; }

    QSize sizeHint() const override;

  signals:
    void Click();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QRect clickArea() const override { return clickRect_; }
    void userClick() override;
    // Space, Enter, F4 and Alt+Down open the list, as on any combo box.
    bool clicksOnKey(const QKeyEvent& event) const override;

  private:
    void layoutParts();
    QFont captionFont() const;
    int captionRoom() const;
    void updateToolTip();

    bool myEnable = true;
    QString MyCaption = QStringLiteral("Bypass");
    int centre_ = 0;
    double fontSize_ = 8.25;
    quint32 foreColour_ = 0xC0C0C0;
    quint32 backColour_ = 0x141414;
    int pointerCode_ = 99;
    QString ownToolTip_;
    QRect shapeRect_;
    QRect clickRect_;
    QRect arrowRect_;
    QPoint captionPos_;
};
