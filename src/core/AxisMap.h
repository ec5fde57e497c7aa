// Value <-> pixel mappings of the plots' axes, one per axis kind (frequency, level, phase, time),
// shared by every plot and its handles. Plain data and pure functions; no rounding: callers round.
//
// Every kind has the same rule for a degenerate range: a reversed range (high below low) maps the
// other way round, mirrored; an empty or non-finite range has no scale, so every value sits on
// the axis origin (pixel 0, or the low value's row) and every pixel reads back as the low value.
// `valid()` tells the two apart for callers that stop drawing there.
#pragma once

namespace AxisMap {

// The logarithm of the frequency axes: a frequency of 0, below 0 or NaN counts as 1e-10 Hz, so
// it maps far left of any picture instead of failing.
double Log10Hz(double hz);

// Horizontal frequency axis, logarithmic or linear: column = (pos(f) - Origin) * PixelsPerUnit,
// pos(f) being log10 f (Log) or f in Hz (Lin).
struct FreqAxis
{
    bool Log = true;
    double Origin = 0;        // log10 of the lowest frequency (Log) or the lowest frequency in Hz (Lin)
    double PixelsPerUnit = 0; // per decade (Log) or per hertz (Lin); 0: no scale

    bool valid() const;
    // The axis coordinate of a frequency: log10 f on a Log axis, f on a Lin axis.
    double position(double hz) const { return Log ? Log10Hz(hz) : hz; }
    double toPixel(double hz) const { return (position(hz) - Origin) * PixelsPerUnit; }
    // The frequency at a column; the lowest frequency when there is no scale.
    double toFreq(double column) const;
};
// fmin..fmax over a picture `width` pixels wide.
FreqAxis FreqAxisOver(double fmin, double fmax, double width, bool log);

// Vertical level axis: `high` on row 0, `low` on row `height`; rows count down from the top.
struct LevelAxis
{
    double Low = 0;
    double High = 0;
    double Height = 0;

    bool valid() const;
    double toRow(double value) const;
    double toValue(double row) const;
    // The row of 0 and the pixels per unit, for callers that map many values as
    // row = ZeroRow - v * PixelsPerUnit.
    double zeroRow() const { return toRow(0.0); }
    double pixelsPerUnit() const;
};

// The phase axis: -180..+180 degrees over the picture, 0 in the middle.
inline LevelAxis PhaseAxis(double height)
{
    return LevelAxis{-180.0, 180.0, height};
}

// Horizontal time axis: Start seconds at column 0, shifted right by ShiftS seconds, PixelsPerSecond.
struct TimeAxis
{
    double Start = 0;
    double ShiftS = 0;
    double PixelsPerSecond = 0; // 0: no scale

    bool valid() const;
    double toPixel(double seconds) const { return (seconds - Start + ShiftS) * PixelsPerSecond; }
    // The time at a column; Start when there is no scale.
    double toTime(double column) const;
};
// start..stop seconds over a picture `width` pixels wide, shifted by shiftS seconds.
TimeAxis TimeAxisOver(double start, double stop, double width, double shiftS = 0);

} // namespace AxisMap
