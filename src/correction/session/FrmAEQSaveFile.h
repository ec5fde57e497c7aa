// The wizard's name dialog: one text box and one button; the mode decides what the name is for.
#pragma once

#include "correction/session/AeqNameActions.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class UCButton;

class FrmAEQSaveFile : public QDialog
{
    Q_OBJECT
  public:
    // The context must outlive the dialog; the action updates it.
    FrmAEQSaveFile(int mode, AeqNameActions::Context& context, const QString& offeredName = {},
                   QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return text1_; }
    UCButton* saveButton() const { return save_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void saveClicked();

    int mode_;
    AeqNameActions::Context& context_;
    QLabel* label_ = nullptr;
    QLineEdit* text1_ = nullptr;
    UCButton* save_ = nullptr;
};
