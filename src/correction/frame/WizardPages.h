// The wizard's four pages, in the order of their tool bar buttons, and the stack of three plots a
// page shows.
#pragma once

#include "correction/kit/FamilyPlots.h"

namespace WizardPages {
enum Page : int { PageInfo = 0, PageIr = 1, PageAeq = 2, PageListen = 3 };
}
