// The wizard's four pages, in the order of their tool bar buttons.
#pragma once

namespace WizardPages {
enum Page : int { PageInfo = 0, PageIr = 1, PageAeq = 2, PageListen = 3 };
}
