// The shared answer of the confirmation dialogs and their "Don't ask me again" choices.
#include "controls/WarningState.h"

namespace Warning {

State& state()
{
    static State s;
    return s;
}

} // namespace Warning
