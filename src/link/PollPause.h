// The three pause flags of the 100 ms status poll and a guard that holds one for a scope.
#pragma once

namespace ModPoll {

// While any flag is set the poll tick only re-arms its timer. Actions set the flag of what
// they touch: the windows being filled (Gui), exchanges with devices (Devices), the device
// table being changed by a connect, add or remove (Connect).
struct PollPauseFlags
{
    bool PollPauseGui = false;
    bool PollPauseDevices = false;
    bool PollPauseConnect = false;

    bool any() const { return PollPauseGui || PollPauseDevices || PollPauseConnect; }
    void reset() { *this = PollPauseFlags{}; }
};
PollPauseFlags& pollPause();

// Sets one flag for the life of the guard and puts back what it found, so nested actions
// (a connect inside a tile action) never release a pause their caller still holds.
class PauseGuard
{
  public:
    explicit PauseGuard(bool PollPauseFlags::*flag) : flag_(flag), before_(pollPause().*flag)
    {
        pollPause().*flag_ = true;
    }
    ~PauseGuard() { pollPause().*flag_ = before_; }
    PauseGuard(const PauseGuard&) = delete;
    PauseGuard& operator=(const PauseGuard&) = delete;

  private:
    bool PollPauseFlags::*flag_;
    bool before_;
};

} // namespace ModPoll
