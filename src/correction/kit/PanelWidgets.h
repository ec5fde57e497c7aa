// Small pieces the wizard's parameter panels are built from: option checks, typed number boxes,
// labels and buttons placed in layout units, and the "Wrong Value" refusal.
#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

class ClickLabel;
class QLabel;
class QLineEdit;
class UCButton;

namespace PanelLook {
inline constexpr quint32 On = 0x1CA0FA;
inline constexpr quint32 Off = 0xA0A0A0;
inline constexpr quint32 Unavailable = 0x808080;
inline constexpr quint32 Text = 0xC0C0C0;
} // namespace PanelLook

namespace PanelWidgets {

QLabel* Label(QWidget* parent, const QString& text, double left, double top, double width,
              quint32 colour = PanelLook::Text, bool bold = false);
UCButton* Button(QWidget* parent, const QString& caption, const QString& tip, double left, double top,
                 double width);
void SetColour(QLabel& label, quint32 bgr);
quint32 Colour(const QLabel& label);
// The check-box picture, ticked or not.
QPixmap CheckPicture(bool checked);

// The program's number text with the locale's separator, and its reading of a typed number.
QString Number(double value);
std::optional<double> Read(const QString& text);
// Rounds halves to the even neighbour, as every value the panels show is rounded.
double Round(double value, int decimals);

// The REMOVE question of a grid: every row when none is selected, else the selected one. True for Yes.
bool ConfirmRemove(bool all);

// "Wrong Value" with the box's title and an OK button.
void WrongValue(const QString& title, bool warning = false);

} // namespace PanelWidgets

// A check picture with its caption; both are clickable.
class OptionCheck : public QObject
{
    Q_OBJECT
  public:
    OptionCheck(QWidget* parent, const QString& caption, double left, double top, double width);
    // Checked or not; an unavailable check shows unchecked and takes no clicks. captionColour
    // overrides the colour the state would give.
    void draw(bool checked, bool available = true, quint32 captionColour = 0);
    bool checked() const { return checked_; }
    bool available() const { return available_; }
    void setVisible(bool visible);
    ClickLabel* picture() const { return picture_; }
    QLabel* caption() const;

  signals:
    void clicked();

  private:
    ClickLabel* picture_ = nullptr;
    ClickLabel* caption_ = nullptr;
    bool checked_ = false;
    bool available_ = true;
};

// A typed number box: digits and Backspace type, "." and "," type the locale's separator when the
// box takes decimals, "-" when it takes signs, Enter hands the text on, and every other character key is
// refused (dropped, reported through refused()).
class NumberBox : public QObject
{
    Q_OBJECT
  public:
    // signs: "-" types too.
    NumberBox(QWidget* parent, const QString& caption, double left, double top, double width, bool decimals,
              bool signs = false);
    QLineEdit* edit() const { return edit_; }
    QString text() const;
    void setText(const QString& text);

  signals:
    void entered(const QString& text);
    void refused();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* edit_ = nullptr;
    bool decimals_ = false;
    bool signs_ = false;
};
