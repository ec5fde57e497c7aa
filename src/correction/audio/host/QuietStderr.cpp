// Dropping stderr while the audio libraries probe for devices.
#include "correction/audio/host/QuietStderr.h"

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace audio {

// stderr is flushed first so that text already buffered still reaches the real stderr. If
// /dev/null cannot be opened or the copy fails, saved_ stays negative and the destructor does
// nothing.
QuietStderr::QuietStderr()
{
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0)
        return;
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0)
        ::dup2(null, STDERR_FILENO);
    ::close(null);
}

QuietStderr::~QuietStderr()
{
    if (saved_ < 0)
        return;
    // Flushing before the restore drops text written while quiet, instead of letting it surface
    // afterwards.
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
}

} // namespace audio
