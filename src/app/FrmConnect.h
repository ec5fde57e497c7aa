// The connect dialog: read or load mode, OK runs the connect road for one slot or for all.
#pragma once

#include "link/ModConnect.h"

#include <QDialog>

#include <array>

class QPushButton;
class QRadioButton;

class FrmConnect : public QDialog
{
    Q_OBJECT
  public:
    // Built for the mode and slot in ModConnect::state() (ConnectOneDevice, ConnectDeviceIndex),
    // which the caller sets before opening the dialog modally.
    explicit FrmConnect(QWidget* parent = nullptr);

    ModConnect::ConnectMode mode() const;
    // Index 0 "Load current settings to Device", 1 "Read current settings from Device".
    QRadioButton* optionModeConnect(int index) const { return options_.at(static_cast<std::size_t>(index)); }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    // Slots that connected in the last OK click.
    int connectedCount() const { return connected_; }

    // Sets the dialog state, holds ModalBusy while the dialog is open and shows it modally.
    // Callers pause the status poll around it. Returns the number of slots that connected.
    static int ShowModal(bool oneDevice, int device, QWidget* parent = nullptr);

    // The caption for the present dialog state.
    static QString CaptionFor(const ModConnect::ConnectState& state);

  private:
    void paintOptions();
    void onOk();
    void onCancel();

    std::array<QRadioButton*, 2> options_{};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    int connected_ = 0;
};
