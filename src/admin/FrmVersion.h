// The about box: the program's version with the bound amplifier's firmware version and unique id.
#pragma once

#include <QDialog>

class QLabel;

class FrmVersion : public QDialog
{
    Q_OBJECT
  public:
    explicit FrmVersion(int device, QWidget* parent = nullptr);

    QLabel* Label2 = nullptr; // software version
    QLabel* Label3 = nullptr; // firmware version
    QLabel* Label4 = nullptr; // unique id
};

namespace ModFirmware {

// The program's version text.
inline constexpr const char* SoftwareVersionText = "4.5.9";

// Shows the about box for the slot modally, with the sender's modal flag held.
void OpenAbout(int device, QWidget* parent = nullptr);

} // namespace ModFirmware
