// The FIR information frame: built once, filled from the device image.
#include "device/FirInfoPanel.h"

#include "core/CaptionTables.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/ModCommon.h"
#include "device/FrmXRA8Layout.h"
#include "device/FrmXRA8Parts.h"

#include <QString>

#include <string>

using EditParts::MakeCaption;
using EditParts::MakePanel;

namespace {

// A two-byte value, high byte first, as its decimal text.
QString Number(int high, int low)
{
    // Each byte is masked to its low eight bits before joining, so high 0x01 and low 0x2C give 256
    // + 44 = 300, shown as "300".
    return QString::number(((high & 0xFF) << 8) | (low & 0xFF));
}

} // namespace

FirInfoPanel::FirInfoPanel(QWidget* parent)
{
    frame_ = MakePanel(parent, QStringLiteral("FIR"), 30, 810, 3045, 4185);
    // Titles and values share rows 300 layout units apart from 240, so row 7 (latency) sits at 240
    // + 2100 = 2340; titles fill the column at 90 and values the column at 1320.
    static const char* const titles[9] = {"Name", "Type",     "Freq L [Hz]",  "Freq H [Hz]", "Taps",
                                          "Win",  "Att [dB]", "Latency [ms]", "Enable"};
    for (int i = 0; i < 9; ++i)
        titles_[static_cast<std::size_t>(i)] =
            MakeCaption(frame_, QString::fromLatin1(titles[i]), 90, 240 + 300 * i, 1200, 255);
    for (int i = 0; i < ValueCount; ++i)
        values_[static_cast<std::size_t>(i)] =
            MakeCaption(frame_, QStringLiteral("--"), 1320, 240 + 300 * i, 1530, 255, 0xFFFFFF);
    frame_->hide();
}

void FirInfoPanel::show(int device, int channel)
{
    namespace O = ImageOffset;
    const DeviceImage& im = ModVar::ImageOf(device);
    // Output channels 8..15 map to offsets 0..7 in each per-output table of the image.
    const int o = channel - 8;
    const int type = im[O::FirDesignType + o];
    // Each frequency's high byte sits at its table offset and its low byte eight entries later.
    const QString upper = Number(im[O::FirLowPassFreq + o], im[O::FirLowPassFreq + 8 + o]);
    const QString lower = Number(im[O::FirHighPassFreq + o], im[O::FirHighPassFreq + 8 + o]);
    const QString taps = Number(im[O::OutputFirLengthHigh + o], im[O::OutputFirLengthLow + o]);
    const QString window = QString::fromStdString(
        std::string(CaptionTables::CaptionAt(CaptionTables::FirWindowTypeNames, im[O::FirWindow + o])));
    // The attenuation is shown as the stored byte plus 21, so a byte of 39 reads "60".
    const QString att = QString::number(im[O::FirDesignAttenuation + o] + 21);
    const QString dash = QStringLiteral("--");
    values_[0]->setText(QString::fromStdString(ModVar::GetFirName(device, channel)));
    values_[1]->setText(QString::fromStdString(
        std::string(CaptionTables::CaptionAt(CaptionTables::FirDesignTypeNames, type))));
    // Band edges, taps, window and attenuation by design type (0 low pass, 1 high pass, 2 band
    // pass, 4 external); an unknown type leaves them as they were.
    const std::array<QString, 5> byType[] = {
        {dash, upper, taps, window, att},
        {lower, dash, taps, window, att},
        {lower, upper, taps, window, att},
    };
    // Types 0..2 index byType directly and type 4 shows only the taps; any other type writes none
    // of these five values, while name, type and latency are rewritten for every type.
    if (type >= 0 && type <= 2) {
        for (int i = 0; i < 5; ++i)
            values_[static_cast<std::size_t>(2 + i)]->setText(byType[type][static_cast<std::size_t>(i)]);
    } else if (type == 4) {
        const std::array<QString, 5> external{dash, dash, taps, dash, dash};
        for (int i = 0; i < 5; ++i)
            values_[static_cast<std::size_t>(2 + i)]->setText(external[static_cast<std::size_t>(i)]);
    }
    values_[7]->setText(QString::fromStdString(EditLayout::LatencyText(
        im[O::OutputFirData1 + o], im[O::OutputFirData2 + o], ModCommon::DecimalComma)));
}

void FirInfoPanel::placeValues(int left, int width)
{
    // Only captions whose left edge or width differ are placed again; their top and height are
    // kept.
    for (EditParts::Caption* l : values_) {
        EditLayout::TwipRect g = EditParts::PlaceOf(l);
        if (g.left != left || g.width != width) {
            g.left = left;
            g.width = width;
            EditParts::Place(l, g);
        }
    }
}
