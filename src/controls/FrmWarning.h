// The yes/no dialogs that warn before an output's crossover settings are overwritten.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class UCButton;

namespace Warning {

enum class Kind {
    XoverMode,   // "OUT XOVER MODE": another crossover mode was picked
    AeqLoad,     // "STORE": a correction goes into an output set to FIR crossover
    ExternalFir, // "STORE": an imported FIR goes into an output set to FIR crossover
};

// The title and text lines of a dialog, top to bottom.
QString titleOf(Kind kind);
QStringList linesOf(Kind kind);
// Whether the dialog offers "Don't ask me again".
bool offersDontAsk(Kind kind);

} // namespace Warning

// One warning dialog. YES writes 6 into the shared answer, NO writes 7; closing it any other way
// leaves the answer the caller preset. A ticked "Don't ask me again" is remembered only when the
// dialog closes with YES: a refusal must not turn later questions into silent consent.
class WarningDialog : public QDialog
{
    Q_OBJECT
  public:
    explicit WarningDialog(Warning::Kind kind, QWidget* parent = nullptr);

    Warning::Kind kind() const { return kind_; }
    UCButton* yesButton() const { return yes_; }
    UCButton* noButton() const { return no_; }
    QCheckBox* dontAskBox() const { return check_; }
    QLabel* dontAskLabel() const { return dontAskLabel_; }
    // The choice shown by the box, not yet remembered.
    int dontAskChoice() const { return choice_; }
    quint32 dontAskTextColour() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void answer(int code);
    void showChoice();

    Warning::Kind kind_;
    UCButton* yes_ = nullptr;
    UCButton* no_ = nullptr;
    QCheckBox* check_ = nullptr;
    QLabel* dontAskLabel_ = nullptr;
    int choice_ = 0;
};

class FrmWarning : public WarningDialog
{
    Q_OBJECT
  public:
    explicit FrmWarning(QWidget* parent = nullptr) : WarningDialog(Warning::Kind::XoverMode, parent) {}
};

class FrmWarningAEQ : public WarningDialog
{
    Q_OBJECT
  public:
    explicit FrmWarningAEQ(QWidget* parent = nullptr) : WarningDialog(Warning::Kind::AeqLoad, parent) {}
};

class FrmWarningExt : public WarningDialog
{
    Q_OBJECT
  public:
    explicit FrmWarningExt(QWidget* parent = nullptr) : WarningDialog(Warning::Kind::ExternalFir, parent) {}
};
