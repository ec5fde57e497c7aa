// Keeps the audio libraries' own diagnostics off the user's terminal while the audio host lists the
// cards or runs a take: ALSA, JACK and PortAudio write dozens of lines to stderr for every card or
// server they do not find, and more for one lost mid-run. The host inherits the program's stderr
// and quietens only its own descriptor of it, so what the program writes meanwhile still reaches
// the terminal.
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
