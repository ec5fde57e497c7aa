// The one table of channels whose records are not known to match their amplifier.
#include "core/UnknownChannels.h"

UnknownChannelsTable& unknownChannels()
{
    static UnknownChannelsTable table;
    return table;
}
