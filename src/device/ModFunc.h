// The device parameter layer: every block's view-and-send, linked and auto-update procedures.
#pragma once

#include "device/ModFuncAeq.h"
#include "device/ModFuncCommon.h"
#include "device/ModFuncDelay.h"
#include "device/ModFuncDevice.h"
#include "device/ModFuncDynamics.h"
#include "device/ModFuncEdits.h"
#include "device/ModFuncGain.h"
#include "device/ModFuncOutput.h"
#include "device/ModFuncPeq.h"
#include "device/ModFuncSwitches.h"
#include "device/ModFuncXover.h"
#include "device/ParamViews.h"
