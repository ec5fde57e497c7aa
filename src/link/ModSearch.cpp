// The one set of device search results.
#include "link/ModSearch.h"

namespace ModSearch {

SearchState& state()
{
    static SearchState s;
    return s;
}

} // namespace ModSearch
