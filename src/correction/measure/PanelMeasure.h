// The IR page's MEASURE and IMPORT/EXPORT panels: measurement, microphone test, response import
// and export, and the name of the response in use.
#pragma once

#include "correction/measure/MeasureButtons.h"
#include "correction/measure/ModIrImportExport.h"

#include <QWidget>

#include <array>
#include <functional>

class AeqEngine;
class QLabel;
class UCButton;

class PanelMeasure : public QWidget
{
    Q_OBJECT
  public:
    // newIr runs after the engine was handed a measured or imported response. The import and export
    // controls go into importParent when one is given.
    PanelMeasure(int device, int channel, AeqEngine& engine, audio::MeasureEngine& measure,
                 std::function<void()> newIr, QWidget* parent = nullptr, QWidget* importParent = nullptr);

    static constexpr double Width = 3735;
    static constexpr double Height = 1140;

    // The caption and tool tip of the response label.
    void setIrName(const QString& name);
    QString irName() const { return import_.CurrentIrName; }
    // The response the wizard opened with, by the name its file keeps: a measurement not yet
    // exported comes back with its mark, so that IMPORT still asks before replacing it.
    void showLastIr(const QString& name);

    std::array<UCButton*, 2> UCBtnAsio{};  // MEASURE, MIC TEST
    std::array<UCButton*, 2> ImageBtnIr{}; // IMPORT, EXPORT
    QLabel* LabelImportExportIR = nullptr;

  private:
    void importClick();
    void exportClick();

    AeqEngine& engine_;
    std::function<void()> newIr_;
    MeasureButtons::MeasureContext ctx_;
    ModIrImportExport::IrImportState import_;
};
