// Bringing a stored correction back to the AEQ page: the wizard's state, its response file and its
// origin, and the engine.
#pragma once

#include "correction/state/AeqLoadEdit.h"

#include <filesystem>
#include <string>

class AeqEngine;
class WizardModel;

// The whole load: when the response's name differs from currentIrName asks "IR Changed. do you want
// to contine?" (No: nothing changes, false). Then applies the design, writes the response to
// Tmp\Ir.tmp under aeqFolder, loads the state into the model (whose settings the engine is asked
// to design by the model's listener) and hands the response to the engine when one is given;
// currentIrName takes the loaded name.
bool LoadEdit(const AeqStateFiles::StateData& loaded, const AeqCorrectionFile::IrBlock& ir,
              WizardModel& model, std::string& currentIrName, const LoadEditContext& ctx,
              const std::filesystem::path& aeqFolder, AeqEngine* engine);
