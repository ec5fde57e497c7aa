// Ordering, geometry and tool-tip rules of the plots' trace selectors.
#include "correction/plots/UCTraceSelRules.h"

#include <array>
#include <utility>

namespace TraceSel {

// Each pass lowers order[k] by one and gives the old value to the entry that held the new one.
// Example: {2,0,1} with k = 0 becomes {1,0,2} and then {0,1,2}. A zero or negative order[k]
// changes nothing.
void SelectTrace(std::vector<int>& order, int k)
{
    if (k < 0 || k >= int(order.size()))
        return;
    while (order[std::size_t(k)] > 0) {
        const int old = order[std::size_t(k)];
        const int now = old - 1;
        order[std::size_t(k)] = now;
        for (std::size_t i = 0; i < order.size(); ++i)
            if (int(i) != k && order[i] == now)
                order[i] = old;
    }
}

// The lookup is an exact, case-sensitive match. Every family other than Verify, Listen included,
// uses the calculation table.
std::string ToolTip(Family family, std::string_view name)
{
    using Pair = std::pair<std::string_view, std::string_view>;
    static constexpr std::array<Pair, 10> calc{{
        {"IR", "IR"},
        {"IR-C", "IR Cut"},
        {"IR-C Win", "IR Cut Window"},
        {"AEQ", "AEQ"},
        {"IR-C Equalized", "IR Cut Equalized"},
        {"IR-CS Equalized", "IR Cut Smooth Equalized"},
        {"IR-CS", "IR Cut Smooth"},
        {"Target", "Target"},
        {"PostEQ", "PostEQ"},
        {"Target + PostEQ", "Target + PostEQ"},
    }};
    static constexpr std::array<Pair, 6> verify{{
        {"IR-C Before", "IR Cut Before"},
        {"IR-C After", "IR Cut After"},
        {"IR-C Equalized", "IR Cut Equalized"},
        {"IR-CS Equalized", "IR Cut Smooth Equalized"},
        {"IR-CS Before", "IR Cut Smooth Before"},
        {"IR-CS After", "IR Cut Smooth After"},
    }};
    // A Verify name missing from its table gives an empty string even when the calculation table
    // has it.
    if (family == Family::Verify) {
        for (const auto& [n, tip] : verify)
            if (n == name)
                return std::string(tip);
        return {};
    }
    for (const auto& [n, tip] : calc)
        if (n == name)
            return std::string(tip);
    return {};
}

} // namespace TraceSel
