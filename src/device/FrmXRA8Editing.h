// The editing pattern every numeric control of the edit window shares: step sliders, typed-value
// boxes with their key filter and "Wrong value", double-click resets.
#pragma once

#include "device/ValueMappers.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QSlider;
class QWidget;

namespace Editing {

// A step slider of positions 1..maximum (or 0..maximum) with the highest setting at the top (or
// the right); arrows step 1, Page keys 5, the wheel steps too. It takes the focus when pressed.
void SetupStepSlider(QSlider* slider, int maximum, int minimum = 1);

// Makes a caption a typed-value box: a click gives it the focus, keys pass the numeric key
// filter (decimals only when allowed), Backspace deletes, Escape gives back the shown value, and
// Enter hands the text to `enter`. The first key after the focus arrives replaces the text.
class TypedBox : public QObject
{
    Q_OBJECT
  public:
    TypedBox(QLabel* box, bool decimals, std::function<void(const QString&)> enter,
             std::function<void()> restore);
    QLabel* box() const { return box_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLabel* box_;
    bool decimals_;
    bool fresh_ = true;
    QString before_;
    std::function<void(const QString&)> enter_;
    std::function<void()> restore_;
};

// A double click on `w` runs `reset`, except while controls are being filled.
void OnDoubleClick(QWidget* w, std::function<void()> reset);

// "Wrong value" with the exclamation icon and OK, titled with the parameter's name.
void WrongValue(const QString& title);

// The typed-value pipeline: the text through the mapper; a text that is not a number gives
// "Wrong value" and `restore`; a number beyond the range puts the limit's text into the box.
// Returns the position to apply.
std::optional<int> TypedPosition(QLabel* box, const ValueMappers::Mapper& mapper, const QString& text,
                                 const QString& title, const std::function<void()>& restore);

// True while the window fills its controls: editors then do nothing.
bool Filling();

// One numeric editor: its step slider and typed box, the mapper of its scale (read when used,
// as the scale may follow the device), and what a new position does (view and send, then the
// linked send). A reset position of the mapper makes a double click on the slider reset it.
struct Editor
{
    QSlider* slider = nullptr;
    QLabel* box = nullptr;
    std::function<ValueMappers::Mapper()> mapper;
    QString title;
    std::function<void(int position)> apply;
    // Puts the stored value back into the box after "Wrong value"; by default the text of the
    // slider's position.
    std::function<void()> restore;
};
void Wire(QObject* owner, const Editor& editor);

} // namespace Editing
