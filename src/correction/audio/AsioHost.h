// The sound-card enumerator the wizard talks to: the simulated device "SIM" first, then PortAudio's.
#pragma once

#include "correction/audio/AudioBackend.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace audio {

class AsioHost
{
  public:
    // SIM and the PortAudio devices.
    AsioHost();
    // The given back ends, listed in this order.
    explicit AsioHost(std::vector<std::unique_ptr<AudioBackend>> backends);
    ~AsioHost();

    // The one host of the program, created on first use.
    static AsioHost& instance();

    // Driver indexes stay valid for the names of the last call.
    std::vector<std::string> DriverNames();
    // Why the last DriverNames lacks cards that a back end could not list; empty when none failed.
    std::string ListingFailure();
    bool OpenDriver(int driver);
    int InputCount(int driver);
    std::vector<std::string> InputNames(int driver);
    int OutputCount(int driver);
    std::vector<std::string> OutputNames(int driver);
    // 0 when the driver's settings window was shown, -1 when it has none here.
    int ControlPanel(int driver);

    std::unique_ptr<AudioStream> OpenStream(int driver, int input, int output, std::shared_ptr<Take> take,
                                            std::string& error);

  private:
    struct Entry
    {
        AudioBackend* backend;
        std::size_t index; // within the back end
        AudioDevice device;
    };
    const Entry* entry(int driver) const;

    std::mutex mutex_;
    std::vector<std::unique_ptr<AudioBackend>> backends_;
    std::vector<Entry> entries_;
    std::string failure_;
};

} // namespace audio
