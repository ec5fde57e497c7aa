// Keeps the audio libraries' own diagnostics off the user's terminal while devices are probed:
// ALSA, JACK and PortAudio write dozens of lines to stderr for every card or server they do not find.
#pragma once

namespace audio {

// While one lives, whatever the process writes to stderr is dropped; it puts stderr back as it was.
class QuietStderr
{
  public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

} // namespace audio
