// The numeric text box with a spinner: typed text on Enter, spinner steps as values.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

class QLineEdit;

class UCTextUpDown : public QWidget
{
    Q_OBJECT
  public:
    explicit UCTextUpDown(QWidget* parent = nullptr);

    void Initialize(const QString& tCaption, quint32 tBackColor, quint32 tForeColor, int tfDecimal,
                    bool tEnable, int tUpDownMin, int tUpDownMax, int tUpDownVal, float tHeight,
                    float tWidth);
    // Shows a text and sets the spinner (clamped to its range) without raising KeyUpDown.
    void SetValues(const QString& tCaption, int Val);
    void eEnabled(bool tEnable);

    QString text() const;
    QString lastCaption() const { return MyText; }
    int value() const { return value_; }
    int lastValue() const { return MyVal; }
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    quint32 textColour() const;
    QLineEdit* lineEdit() const { return text_; }
    QRect upArrowRect() const;
    QRect downArrowRect() const;

    QSize sizeHint() const override;

  signals:
    // The user moved the spinner; its new value.
    void KeyUpDown(int Value);
    // Enter was pressed; the text without surrounding blanks.
    void KeyPress(const QString& strText);
    // A key outside the accepted set; that key's character (it is still typed).
    void KeyPressError(const QString& strText);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    bool handleKey(QKeyEvent& event);
    void layoutParts();
    void applyTextColour();
    void setSpinner(int v);
    void step(int direction);

    QLineEdit* text_ = nullptr;
    QString MyText;
    int MyVal = 0;
    int value_ = 0;
    int min_ = 0;
    int max_ = 100;
    bool eEnable = true;
    bool setting_ = false;
    quint32 enabledColour_ = 0xC0C0C0;
    quint32 backColour_ = 0x000000;
    int tfDecimal_ = 0;
    QRect shapeRect_;
    QRect spinRect_;
    QTimer repeat_;
    int repeatDirection_ = 0;
    int wheelRest_ = 0;
};
