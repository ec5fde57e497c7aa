// The COPY window: side, source, destinations and blocks of a channel copy.
#pragma once

#include "programs/ModCopyChannel.h"

#include <QDialog>

#include <array>

class UCButton;

namespace ModFunc {

// The window's choices, kept from one opening to the next for the life of the program.
struct CopyWindowState
{
    int CopySide = 0; // 0 inputs, 1 outputs
    int SourceChannel = 0;
    std::array<bool, 8> DestinationMarks{};
    CopyBlocks CopyBlocksInput{};
    CopyBlocks CopyBlocksOutput{};
    void reset() { *this = CopyWindowState{}; }
};
CopyWindowState& copyWindowState();

// A selected output block guarded by a lock the user cannot pass.
bool OutputBlocksLocked(int device, const CopyBlocks& blocks);

} // namespace ModFunc

class FrmCopyCh : public QDialog
{
    Q_OBJECT
  public:
    explicit FrmCopyCh(int device, QWidget* parent = nullptr);

    std::array<UCButton*, 2> LabelSelInpOut{};
    std::array<UCButton*, 8> LabelSrc{};
    std::array<UCButton*, 8> LabelDest{};
    std::array<UCButton*, 10> LabelfCopy{};
    UCButton* ButtonCopy = nullptr;
    UCButton* ButtonCancel = nullptr;

    void SelectSide(int side);
    void SelectSource(int channel);
    void ToggleDestination(int channel);
    void ToggleBlock(int block);
    void Copy();

  private:
    void ShowDestination(int channel);
    void ShowBlockSelection(int block);
    int SideCount() const;
    ModFunc::CopyBlocks& Blocks();

    const int device_;
    const int model_;
};
