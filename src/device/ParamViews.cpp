// The single set of parameter view hooks.
#include "device/ParamViews.h"

namespace ModFunc {

ParamViews& paramViews()
{
    static ParamViews views;
    return views;
}

} // namespace ModFunc
