// Mapping between the wizard's state and its state files.
#include "correction/session/WizardStateFiles.h"

AeqStateFiles::StateData ToStateData(const WizardState& s)
{
    AeqStateFiles::StateData d;
    d.View.PlotViewCount = s.PlotViewCount + 1; // the files count plots, the wizard counts from 0
    d.Settings = DesignRequest(s);              // the files write what the rows hold from the rows
    d.ResetUnusedFilters = s.ResetUnusedFilters;
    d.TargetPeqRows = s.Rows.TargetPeqRows;
    d.TargetSegRows = s.Rows.TargetSegRows;
    d.PostPeqRows = s.Rows.PostPeqRows;
    d.CorrMagnRows = s.Rows.CorrMagnRows;
    d.CorrPhaseRows = s.Rows.CorrPhaseRows;
    d.SmoothMagnRows = s.Rows.SmoothMagnRows;
    d.SmoothPhaseRows = s.Rows.SmoothPhaseRows;
    d.TargetPresetEdited = s.TargetPresetEdited;
    d.TargetPresetIndex = s.TargetPresetIndex;
    d.TargetPresetName = s.TargetPresetName;
    d.PostPresetEdited = s.PostPresetEdited;
    d.PostPresetIndex = s.PostPresetIndex;
    d.PostPresetName = s.PostPresetName;
    return d;
}

void FromStateData(const AeqStateFiles::StateData& d, WizardState& s)
{
    // This is the inverse of the count shift in ToStateData; for example, a file count of 3 gives
    // the wizard's 2.
    s.PlotViewCount = d.View.PlotViewCount - 1;
    // The current IR window is copied before Settings is overwritten, so Aux1 to Aux4 and AuxInt
    // keep their present values while every other setting comes from the file.
    const aeq::IrWindowParams window = s.Settings.IrWindow;
    s.Settings = d.Settings;
    aeq::IrWindowParams& w = s.Settings.IrWindow;
    w.Aux1 = window.Aux1;
    w.Aux2 = window.Aux2;
    w.Aux3 = window.Aux3;
    w.Aux4 = window.Aux4;
    w.AuxInt = window.AuxInt;
    // The bands, segments, smoothing ranges and points come back in their rows alone.
    DropRowSettings(s.Settings);
    s.ResetUnusedFilters = d.ResetUnusedFilters;
    s.Rows.TargetPeqRows = d.TargetPeqRows;
    s.Rows.TargetSegRows = d.TargetSegRows;
    s.Rows.PostPeqRows = d.PostPeqRows;
    s.Rows.CorrMagnRows = d.CorrMagnRows;
    s.Rows.CorrPhaseRows = d.CorrPhaseRows;
    s.Rows.SmoothMagnRows = d.SmoothMagnRows;
    s.Rows.SmoothPhaseRows = d.SmoothPhaseRows;
    s.TargetPresetEdited = d.TargetPresetEdited;
    s.TargetPresetIndex = d.TargetPresetIndex;
    s.TargetPresetName = d.TargetPresetName;
    s.PostPresetEdited = d.PostPresetEdited;
    s.PostPresetIndex = d.PostPresetIndex;
    s.PostPresetName = d.PostPresetName;
}

void FileWizardStateSource::restore(WizardState& state)
{
    // Colours are read into a copy and taken only when ReadTraceColorFile reports success, so a
    // failed read keeps the current colours.
    AeqStateFiles::TraceColors colors = state.TraceColors;
    if (AeqStateFiles::ReadTraceColorFile(AeqStateFiles::TraceColorPath(folder_), colors))
        state.TraceColors = colors;
    // The data starts as the current state, so any group that ReadAll leaves unread keeps its
    // present value; an empty result from ReadAll leaves the state untouched.
    AeqStateFiles::StateData data = ToStateData(state);
    if (!AeqStateFiles::ReadAll(folder_, data).empty())
        FromStateData(data, state);
    // SessionName changes only when ReadExtra returns a name.
    if (const auto session = AeqStateFiles::ReadExtra(folder_))
        state.SessionName = *session;
}

bool SaveWizardState(const WizardState& state, const std::filesystem::path& aeqFolder, std::string* error,
                     const std::function<void()>& betweenFilesAndExtra)
{
    // When WriteAll fails, the function returns at once, so neither the callback nor the session
    // name file runs; the callback therefore always sees the state files written.
    if (!AeqStateFiles::WriteAll(aeqFolder, ToStateData(state), error))
        return false;
    if (betweenFilesAndExtra)
        betweenFilesAndExtra();
    // WriteExtra reports no reason, so the message is set here.
    if (!AeqStateFiles::WriteExtra(aeqFolder, state.SessionName)) {
        if (error)
            *error = "extra.tmp could not be written";
        return false;
    }
    return true;
}
