// The bordered numeric text box: typed keys filtered, Enter hands the number text to the owner.
#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

class UCShapeText : public QWidget
{
    Q_OBJECT
  public:
    explicit UCShapeText(QWidget* parent = nullptr);

    void Initialize(const QString& tCaption, quint32 tBackColor, quint32 tForeColor, int tfDecimal, int tfHex,
                    bool tEnable, float tHeight, float tWidth);
    void cCaption(const QString& tCaption);
    void eEnabled(bool tEnable);

    QString text() const;
    QString lastCaption() const { return MyText; }
    bool enabledState() const { return eEnable; }
    // The colour the text is drawn in now, &HBBGGRR.
    quint32 textColour() const;
    QLineEdit* lineEdit() const { return text_; }

    QSize sizeHint() const override;

  signals:
    // Enter on a text that is a number; the text without surrounding blanks.
    void KeyPress(const QString& strText);
    // Enter on a text that is not a number; the key's character (a carriage return).
    void KeyPressError(const QString& strText);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool handleKey(QKeyEvent& event);
    void applyTextColour();

    QLineEdit* text_ = nullptr;
    QString MyText;
    bool eEnable = true;
    quint32 enabledColour_ = 0xFFFFFF;
    quint32 backColour_ = 0x141414;
    int tfDecimal_ = 0;
    int tfHex_ = 0;
    QRect shapeRect_;
};
