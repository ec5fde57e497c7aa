// Renders the measurement, microphone-test and sound-card panels to PNG files for checking by eye.
//
//   measure_gallery <folder> [scale]      (uses the offscreen platform when no display is set)
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "correction/audio/AsioHost.h"
#include "correction/audio/MeasureEngine.h"
#include "correction/audio/SimAudioDevice.h"
#include "correction/measure/AsioCardPanel.h"
#include "correction/measure/FrmMeasure.h"
#include "correction/measure/FrmTestMic.h"
#include "correction/measure/ModAEQAsio.h"
#include "tools/GalleryPlatform.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>

#include <cstdlib>

namespace {

// A card named as a sound server names its devices: longer than the card box.
class LongNameCard final : public audio::AudioBackend
{
  public:
    std::vector<audio::AudioDevice> Devices() override
    {
        return {{"system (JACK Audio Connection Kit)", {"capture_1"}, {"playback_1"}}};
    }
    bool CanOpen(std::size_t) override { return true; }
    std::unique_ptr<audio::AudioStream> Open(std::size_t, int, int, audio::DuplexCallback,
                                             std::string& error) override
    {
        error = "gallery";
        return nullptr;
    }
};

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const auto [folder, scale, suffix] = FolderAndScale(argc, argv);

    std::vector<std::unique_ptr<audio::AudioBackend>> backends;
    backends.push_back(std::make_unique<audio::SimAudioDevice>());
    audio::AsioHost host(std::move(backends));
    audio::MeasureEngine engine(host);
    const AsioChannels sim{0, 0, 0};

    FrmMeasure ready(1, 2, 0, engine, sim, {});
    ready.grab().save(folder + QStringLiteral("/measure-ready") + suffix);
    // The running look, set as a poll sets it.
    FrmMeasure running(1, 10, 1, engine, sim, {});
    running.UCBtnStart->eStatus(1, QStringLiteral("START"));
    running.UCBtnStart->eEnabled(false);
    running.LabelMsg->setText(QStringLiteral("Measuring IR...."));
    running.LabelMsg->show();
    running.LblPeakMis->setText(QStringLiteral("Peak Level = -14 dB"));
    running.LblPeakMis->show();
    running.ProgressBar2->setValue(40);
    running.ProgressBar2->show();
    running.grab().save(folder + QStringLiteral("/measure-running") + suffix);

    FrmTestMic mic(1, 2, engine, sim);
    mic.grab().save(folder + QStringLiteral("/mictest-ready") + suffix);
    mic.UCBtn[1]->eStatus(1, QStringLiteral("TEST"));
    mic.UCBtn[0]->eEnabled(false);
    mic.UCBtn[1]->eEnabled(false);
    mic.ImageMeter->setGeometry(ControlStyle::rect(600, 2400, FrmTestMic::MeterWidth(-12), 180));
    mic.ImageMeter->show();
    mic.PeakValueLbl->setText(QStringLiteral("-12 dBfs"));
    mic.PeakValueLbl->show();
    mic.MeasureStatusLbl->show();
    mic.ProgressBar1->setValue(60);
    mic.ProgressBar1->show();
    mic.grab().save(folder + QStringLiteral("/mictest-running") + suffix);

    ModAEQAsio::setHost(&host);
    AsioCardPanel empty(0);
    ModAEQAsio::FillAsioDrivers();
    empty.grab().save(folder + QStringLiteral("/asio-none") + suffix);
    ModAEQAsio::ComboClick(0);
    ModAEQAsio::MenuItemClick(0);
    ModAEQAsio::ComboClick(1);
    ModAEQAsio::MenuItemClick(1);
    empty.grab().save(folder + QStringLiteral("/asio-chosen") + suffix);

    std::vector<std::unique_ptr<audio::AudioBackend>> longNamed;
    longNamed.push_back(std::make_unique<LongNameCard>());
    audio::AsioHost longHost(std::move(longNamed));
    ModAEQAsio::setHost(&longHost);
    ModAEQAsio::state().reset();
    ModAEQAsio::FillAsioDrivers();
    ModAEQAsio::ComboClick(0);
    ModAEQAsio::MenuItemClick(0);
    empty.grab().save(folder + QStringLiteral("/asio-long-name") + suffix);
    ModAEQAsio::setHost(nullptr);
    return 0;
}
