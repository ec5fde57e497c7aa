// A narrow vertical tab of the wizard's panel strips: a rounded bar with its title reading upward.
#pragma once

#include <QWidget>

class UCVerticalPic : public QWidget
{
    Q_OBJECT
  public:
    explicit UCVerticalPic(QWidget* parent = nullptr);

    void InitPic(const QString& strName, bool valStatus);
    // Sets the state and repaints background and title; raises nothing.
    void SelectPic(bool valStatus);

    bool selected() const { return selected_; }
    QString caption() const { return caption_; }
    quint32 textColour() const { return textColour_; }
    // The title shows from SelectPic until the tab's size changes.
    bool titleDrawn() const { return titleDrawn_ && size() == titleSize_; }

  signals:
    // A click flipped the state; the owner repaints its tabs through SelectPic.
    void SelectedPic(bool state);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    QString caption_;
    bool selected_ = false;
    bool shownSelected_ = false; // the background last painted by SelectPic
    quint32 textColour_ = 0xA0A0A0;
    bool titleDrawn_ = false;
    QSize titleSize_;
};

// A caption in a rounded box that acts as the closed part of a drop-down list.
class UCComboLabel : public QWidget
{
    Q_OBJECT
  public:
    explicit UCComboLabel(QWidget* parent = nullptr);

    // Sizes and colours are 0xBBGGRR and layout units.
    void Initialize(const QString& tCaption, int tFontSize, const QString& ttoolTip, quint32 tBackColor,
                    quint32 tForeColor, bool tEnable, float tHeight, float tWidth);
    void cCaption(const QString& tCaption);
    void eEnabled(bool tEnable);

    QString captionText() const { return captionText_; }
    bool clickEnabled() const { return clickEnabled_; }

  signals:
    void Click();

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    QString captionText_ = QStringLiteral("Bypass");
    bool clickEnabled_ = true;
    quint32 back_ = 0x000000, fore_ = 0xC0C0C0;
    int fontSize_ = 8;
};
