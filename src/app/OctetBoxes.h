// The four octet boxes of an IPv4 address, with the rules every address dialog shares.
#pragma once

#include <QWidget>

#include <array>
#include <optional>
#include <string>

class QLineEdit;

class OctetBoxes : public QWidget
{
    Q_OBJECT
  public:
    // Placed at left/top in layout units; the boxes start empty.
    OctetBoxes(QWidget* parent, double left, double top);

    // TextSeveralIP(i), first octet in box 0.
    QLineEdit* box(int i) const { return boxes_.at(static_cast<std::size_t>(i)); }
    std::array<std::string, 4> texts() const;
    // Sets the four texts; each runs through the octet rule as a typed text would.
    void setTexts(const std::array<std::string, 4>& texts);
    // The address of the four boxes (their texts written as whole numbers), or no value when a
    // box is not a number.
    std::optional<std::string> address();
    // The address of a device dialog's OK: the typed address, refused ("IP address not
    // correct", titled "Add") when a box is not a number and (inUseText, inUseTitle) when
    // another slot has it already.
    std::optional<std::string> checkedAddress(const QString& inUseText, const QString& inUseTitle);

  private:
    std::array<QLineEdit*, 4> boxes_{};
};
