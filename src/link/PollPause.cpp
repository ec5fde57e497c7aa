// The one set of poll pause flags.
#include "link/PollPause.h"

namespace ModPoll {

PollPauseFlags& pollPause()
{
    static PollPauseFlags flags;
    return flags;
}

} // namespace ModPoll
