// The correction wizard's model: its state as plain data, each fact once. Panels, grids, handles
// and plots read it and send their edits to it; an edit changes the model, which tells its views.
#pragma once

#include "correction/engine/AeqParams.h"
#include "correction/engine/Design.h"
#include "correction/model/AxisRanges.h"
#include "correction/model/CorrectionShow.h"
#include "correction/model/GridRows.h"
#include "correction/model/ModelListeners.h"
#include "correction/model/TraceColours.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The wizard's saved state: the design request and the view settings that bring the wizard back
// as it was.
struct WizardState
{
    aeq::AeqSettings Settings;
    int PlotViewCount = 2; // plots shown per page, minus one
    bool ResetUnusedFilters = false;
    bool TargetPresetEdited = false;
    int TargetPresetIndex = 0;
    std::string TargetPresetName = "FLAT";
    bool PostPresetEdited = false;
    int PostPresetIndex = 0;
    std::string PostPresetName = "FLAT";
    std::string SessionName;
    // The AEQ page's grid rows, kept with the design they show.
    GridRowTables Rows;
    // Plot trace colours in use.
    TraceColour::List TraceColors = TraceColour::Defaults;
};

// The engine's request from a state: its settings with every row-backed part read from its rows,
// that part's one home (the target's segments and bands, the post EQ's bands, both smoothings and
// both sets of correction points). Built when a request is sent or a file is written, never kept.
aeq::AeqSettings DesignRequest(const WizardState& state);
// Empties what the rows hold out of settings: what a caller brings along of it is not kept.
void DropRowSettings(aeq::AeqSettings& s);
// The FIR options as the page can show them, a rule the model keeps at every edit: without a phase
// correction, the minimum phase option rules out linear phase and automatic latency, and linear
// phase rules out automatic latency.
void HoldFirToPhase(aeq::AeqSettings& s);

// The design on the AEQ page: the engine's answers to the request the state holds (its Settings).
struct CurrentDesign
{
    // The engine's latest answer as delivered: the groups that changed, or its refusal.
    std::shared_ptr<const aeq::DesignResult> Latest;
    // Every group of the latest design, what a correction file keeps.
    std::shared_ptr<const aeq::DesignResult> Whole;
    // The latest design went into the channel from this wizard.
    bool InChannel = false;
    // The automatic IR windows (the Auto* fields) and correction ranges (AutoLowFreq, AutoHighFreq;
    // 0 magnitude, 1 phase) the latest design found; the engine's starting values before the
    // first. Kept through a refusal; no input of a design.
    aeq::IrWindowParams FoundWindow;
    std::array<aeq::CorrectionParams, 2> FoundRanges;
    // The automatic correction points the latest design found (0 magnitude, 1 phase); one empty
    // point before the first.
    std::array<std::vector<aeq::CorrectionPointParams>, 2> FoundPoints{
        std::vector<aeq::CorrectionPointParams>{{0, 0, 0}},
        std::vector<aeq::CorrectionPointParams>{{0, 0, 0}}};

    // The first and last time (s) of the response the designs are made from; -0.2 to 1 s before
    // the first design.
    std::array<double, 2> irTimeRange() const
    {
        if (Whole && Whole->Ir && !Whole->Ir->TimeAxis.empty())
            return {Whole->Ir->TimeAxis.front(), Whole->Ir->TimeAxis.back()};
        return {-0.2, 1.0};
    }
    // The latest answer when it is a design, not a refusal: what the views show.
    const aeq::DesignResult* answer() const
    {
        return Latest && Latest->Error.empty() ? Latest.get() : nullptr;
    }
    // The sample the IR cut window is centred on, which the window keeps 2 ms inside it: the
    // latest design's; the main peak (0) before the first design and after a refusal.
    long windowCentreSample() const
    {
        const aeq::DesignResult* r = answer();
        return r ? r->WindowCentreSample : 0;
    }
    // The same instant in seconds.
    double windowCentre() const { return static_cast<double>(windowCentreSample()) / aeq::kSampleRate; }
    // The filters of the latest design (taps, bands, latency, curves); none before the first
    // design and after a refusal.
    const aeq::CorrectionGroup* correction() const
    {
        return Latest && Latest->Correction ? &*Latest->Correction : nullptr;
    }
};

// What a STORE put into a channel: the design as it was stored and the result whose filters went
// out. Kept apart from the design the AEQ page goes on editing, so the channel's correction can
// still be listed and verified after the page has moved on.
struct StoredCorrection
{
    int Device = 0;
    int Channel = -1;
    WizardState State;
    std::shared_ptr<const aeq::DesignResult> Result;
    CorrPlot::AxisRanges Ranges; // of the calculation plots at the store
    CorrectionShow Show;
    // The correction file written from it at the store, what the record on disk keeps. A record
    // brought back from the disk at a later opening holds this alone (no State or Result).
    std::vector<std::uint8_t> File;
};

class WizardModel
{
  public:
    // Which grid's rows, e.g. &GridRowTables::TargetPeqRows.
    using RowTable = GridRowTable GridRowTables::*;

    // What an edit changed. Settings: the design request (every edit of it asks for a new design).
    // Rows: a grid's rows, which the grid showing them and the plots' handles follow; an edit of
    // rows that changes the request (DesignRequest reads it from them) also tells Settings, after
    // Rows.
    // The record of a store tells nobody: the views read it when they are shown.
    enum class Part { Show, Design, Colours, Settings, Rows };
    // For Rows: a whole table, or more than one of its rows.
    static constexpr int AllRows = -1;
    struct Change
    {
        Part What = Part::Show;
        // Rows: the table edited; none when every table may have changed (a whole state loaded).
        RowTable Table = nullptr;
        // Rows: the one row that changed (a drag step, a typed row), or AllRows.
        int Row = AllRows;
        // Rows: only which row is selected changed (the rows' Selected flags and the table's
        // Changed); no value, and no row came or went.
        bool SelectionOnly = false;
        friend bool operator==(const Change&, const Change&) = default;
    };

    WizardModel() = default;
    explicit WizardModel(WizardState state);
    WizardModel(const WizardModel&) = delete;
    WizardModel& operator=(const WizardModel&) = delete;

    // The saved state, read only: every change goes through the operations below.
    const WizardState& state() const { return state_; }

    // --- the design request (each tells the views: Settings) ---
    // The settings as kept: what the rows hold is not among them (the rows are its home), so the
    // bands, the target's segments, both smoothings and both sets of points here hold nothing.
    const aeq::AeqSettings& settings() const { return state_.Settings; }
    // The engine's request: the settings with the rows' parts read from them, built when it is sent.
    aeq::AeqSettings request() const;
    void setIrWindow(const aeq::IrWindowParams& p);
    // The target's on flag, level and kind (its segments and bands are its rows').
    void setTarget(const aeq::TargetParams& p);
    // side 0 magnitude, 1 phase; the points are the rows'. AutoPoints turned on fills that side's
    // automatic rows with the points the design found (Rows, then Settings).
    void setCorrection(int side, const aeq::CorrectionParams& p);
    // Held to the phase correction (HoldFirToPhase), as setCorrection and load are.
    void setFir(const aeq::FirParams& p);
    void setIir(const aeq::IirParams& p);
    void setMode(int mode);
    void setCorrectionType(int type);
    void setMaxBoost(double db);
    // A whole state at once (a restore, a loaded correction or project): tells Settings, and Rows
    // (every table) when the rows differ.
    void load(WizardState state);

    // --- the page's own choices (saved with the state; no view follows them) ---
    void setPlotViewCount(int count) { state_.PlotViewCount = count; }
    void setResetUnusedFilters(bool on) { state_.ResetUnusedFilters = on; }
    // The target's (post false) or post EQ's preset choice.
    void setPreset(bool post, int index, const std::string& name, bool edited);
    void setSessionName(const std::string& name) { state_.SessionName = name; }

    // --- the grids' rows (each edit tells Rows) ---
    const GridRowTables& rows() const { return state_.Rows; }
    using RowEdit = std::function<void(GridRowTable&)>;
    // One grid's rows edited (a typed cell, a drag, a selection, an added or removed row). The
    // table is only written for the length of the call, so no view keeps a writable hold on it.
    // Tells Rows with what the edit changed, then Settings when the request changed with it; an
    // edit that changes nothing tells nobody.
    void editRows(RowTable which, const RowEdit& edit);

    // --- SHOW ---
    const CorrectionShow& show() const { return show_; }
    // Lights or darkens one side's SHOW (0 magnitude, 1 phase); tells the views when it changed.
    void setShow(int side, bool on);

    // --- trace colours ---
    // The user trace colours every plot family draws with.
    const TraceColour::List& traceColours() const { return state_.TraceColors; }
    // New trace colours; tells the views when any changed.
    void setTraceColours(const TraceColour::List& colours);

    // --- the design ---
    const CurrentDesign& design() const { return design_; }
    // The engine's answer to the latest request; a design that is not a refusal is no longer the
    // one in the channel. What the design found is taken whole before any view is told: its
    // automatic windows and ranges, and the automatic points of a correction whose AutoPoints is
    // on into that correction's automatic rows (Rows, for each table that changed, then Design).
    void takeDesign(std::shared_ptr<const aeq::DesignResult> result);

    // --- what the channel holds ---
    // The correction last stored into a channel from this wizard, if any.
    const std::optional<StoredCorrection>& stored() const { return stored_; }
    // The record of a store that went through.
    void setStored(StoredCorrection record);
    // The latest design went into device's channel: recorded with the state, the whole design,
    // the calculation plots' ranges and SHOW as they are now.
    void storeDesign(int device, int channel, const CorrPlot::AxisRanges& ranges);
    // The channel no longer holds what this wizard stored (a store of another file).
    void forgetStored();

    // --- views ---
    using Subscription = ModelListeners<Change>::Subscription;
    // The view is told of every edit while it keeps the subscription.
    [[nodiscard]] Subscription listen(ModelListeners<Change>::Listener listener)
    {
        return listeners_.add(std::move(listener));
    }

  private:
    // The side's automatic rows from the points the design found; the change they made, if any.
    std::optional<Change> showFoundPoints(int side);

    WizardState state_;
    CorrectionShow show_;
    CurrentDesign design_;
    std::optional<StoredCorrection> stored_;
    ModelListeners<Change> listeners_;
};
