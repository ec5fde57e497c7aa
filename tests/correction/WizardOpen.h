// Opening the wizard in a test: a fresh program state with a device the wizard opens on, the wizard
// shown on its AEQ page, and a value typed into one of its boxes.
#pragma once

#include "core/DeviceTable.h"
#include "correction/frame/FrmWizTonvera.h"
#include "tests/support/ProgramState.h"

#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

// A fresh program state with device d in use, of a model the wizard opens on.
inline void PrepareWizardDevice(int d)
{
    ResetProgramState();
    deviceTable()[d].Used = true;
    deviceTable()[d].ModelType = 12;
}

// The wizard on input 0 of device d, shown (at size, when one is given) on its AEQ page.
inline std::unique_ptr<FrmWizTonvera> OpenOnAeqPage(int d, WizardStateSource& source, QSize size = {})
{
    auto w = std::make_unique<FrmWizTonvera>(d, 0, AeqChannel::Resources{}, source);
    if (size.isValid())
        w->resize(size);
    w->show();
    w->ShowWizardPage(FrmWizTonvera::PageAeq);
    return w;
}

// Types text into a box in place of what it held and commits it with Enter.
inline void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// A saved state as the test writes it: f fills the state the wizard restores.
class SavedState : public WizardStateSource
{
  public:
    explicit SavedState(std::function<void(WizardState&)> f) : f_(std::move(f)) {}
    void restore(WizardState& s) override { f_(s); }

  private:
    std::function<void(WizardState&)> f_;
};
