// The sound-card enumerator the wizard talks to: the simulated device "SIM" first, then PortAudio's.
#include "correction/audio/AsioHost.h"

#include "correction/audio/PortAudioBackend.h"
#include "correction/audio/SimAudioDevice.h"

namespace audio {

// SIM is added first, so its devices take the lowest driver indexes.
AsioHost::AsioHost()
{
    backends_.push_back(std::make_unique<SimAudioDevice>());
    backends_.push_back(std::make_unique<PortAudioBackend>());
}

AsioHost::AsioHost(std::vector<std::unique_ptr<AudioBackend>> backends) : backends_(std::move(backends)) {}

AsioHost::~AsioHost() = default;

// A function-local static, built on the first call with the default back ends.
AsioHost& AsioHost::instance()
{
    static AsioHost host;
    return host;
}

// Rebuilds the flat driver list in back-end order, then device-index order, so driver n is the
// n-th name returned. The back ends' failure messages are joined with newlines.
std::vector<std::string> AsioHost::DriverNames()
{
    std::lock_guard lock(mutex_);
    // Because the list is cleared first, an index taken from an earlier call now refers to the new
    // list.
    entries_.clear();
    failure_.clear();
    for (auto& b : backends_) {
        const auto devices = b->Devices();
        for (std::size_t i = 0; i < devices.size(); ++i)
            entries_.push_back({b.get(), i, devices[i]});
        if (const std::string why = b->ListingFailure(); !why.empty())
            failure_ += (failure_.empty() ? "" : "\n") + why;
    }
    std::vector<std::string> names;
    for (const auto& e : entries_)
        names.push_back(e.device.name);
    return names;
}

std::string AsioHost::ListingFailure()
{
    std::lock_guard lock(mutex_);
    return failure_;
}

// A negative or out-of-range index gives nullptr. Every caller here already holds the mutex.
const AsioHost::Entry* AsioHost::entry(int driver) const
{
    return driver >= 0 && static_cast<std::size_t>(driver) < entries_.size()
               ? &entries_[static_cast<std::size_t>(driver)]
               : nullptr;
}

bool AsioHost::OpenDriver(int driver)
{
    std::lock_guard lock(mutex_);
    const Entry* e = entry(driver);
    return e && e->backend->CanOpen(e->index);
}

int AsioHost::InputCount(int driver)
{
    std::lock_guard lock(mutex_);
    const Entry* e = entry(driver);
    // Counts and names come from the listing DriverNames kept, not from a fresh query. An unknown
    // driver gives 0 or an empty list.
    return e ? static_cast<int>(e->device.inputs.size()) : 0;
}

std::vector<std::string> AsioHost::InputNames(int driver)
{
    std::lock_guard lock(mutex_);
    const Entry* e = entry(driver);
    return e ? e->device.inputs : std::vector<std::string>{};
}

int AsioHost::OutputCount(int driver)
{
    std::lock_guard lock(mutex_);
    const Entry* e = entry(driver);
    return e ? static_cast<int>(e->device.outputs.size()) : 0;
}

std::vector<std::string> AsioHost::OutputNames(int driver)
{
    std::lock_guard lock(mutex_);
    const Entry* e = entry(driver);
    return e ? e->device.outputs : std::vector<std::string>{};
}

int AsioHost::ControlPanel(int driver)
{
    std::lock_guard lock(mutex_);
    const Entry* e = entry(driver);
    // The back end's true or false becomes 0 or -1, and an unknown driver also gives -1.
    return e && e->backend->ControlPanel(e->index) ? 0 : -1;
}

std::unique_ptr<AudioStream> AsioHost::OpenStream(int driver, int input, int output,
                                                  std::shared_ptr<Take> take, std::string& error)
{
    std::lock_guard lock(mutex_);
    const Entry* e = entry(driver);
    if (!e) {
        error = "No such sound card";
        return nullptr;
    }
    // The take goes to the back end, which opens and starts the stream or sets the error.
    return e->backend->Open(e->index, input, output, std::move(take), error);
}

} // namespace audio
