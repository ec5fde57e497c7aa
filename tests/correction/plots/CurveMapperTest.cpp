// The curve-to-point mapper: placement agrees with the grid, coordinates are clamped, long curves thinned.
#include "correction/plots/CurveMapper.h"
#include "correction/plots/PlotGrid.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace CorrPlot;

TEST(CurveMapper, PlacesSamplesWhereTheGridReadsThem)
{
    // TIME: column (t - origin + shift) * scale, row zero - (y + shift) * scale; Lin samples at full
    // scale 1 reach the edges the grid labels +-1.
    const std::vector<double> t{0.0, 0.01, 0.02};
    const std::vector<double> y{1.0, 0.0, -1.0};
    MapArgs a;
    a.Kind = Time;
    a.XMode = Lin;
    a.X = t;
    a.Y = y;
    a.XScale = 1000.0 / 0.02; // 1000 px over 20 ms
    a.XOrigin = 0;
    a.XShift = 0.002;
    a.Width = 1000;
    a.YScale = 300 * 0.005;
    a.YZero = 150;
    const auto p = MapCurve(a);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].x, 100);
    EXPECT_EQ(p[0].y, 0);
    EXPECT_EQ(p[1].y, 150);
    EXPECT_EQ(p[2].y, 300);

    // Frequency: the grid's column for 1 kHz on a Log axis over 10..22000 Hz.
    PlotMapping m;
    GridInput in;
    in.Type = Magnitude;
    in.Width = 1000;
    in.Height = 300;
    in.Range = {10, 22000, 0, 0, -15, 15, 0};
    const auto grid = ComputeGrid(in, m);
    const std::vector<double> logf{3.0};
    const std::vector<double> db{0.0};
    MapArgs f;
    f.Kind = Magnitude;
    f.X = logf;
    f.Y = db;
    f.XScale = m.XPixelsPerValue;
    f.FreqOrigin = m.freqAxis(Log, m.PlotWidthPx).Origin;
    f.Width = 1000;
    f.YScale = m.YPixelsPerValue;
    f.YZero = m.YZeroRowPx;
    const auto q = MapCurve(f);
    EXPECT_EQ(q.at(0).x, static_cast<int>(grid.X[2].Pos)); // the "1K" line
    EXPECT_EQ(q.at(0).y, 150);
}

TEST(CurveMapper, ClampsAndUsesTheShorterArray)
{
    const std::vector<double> x{0, 1, 2, 3};
    const std::vector<double> y{1e300, -1e300, std::nan("")};
    MapArgs a;
    a.Kind = PhaseUnwrap;
    a.X = x;
    a.Y = y;
    a.XScale = 1;
    a.YScale = 500000;
    a.Width = 100;
    const auto p = MapCurve(a);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].y, -(1 << 20));
    EXPECT_EQ(p[1].y, 1 << 20);
    EXPECT_EQ(p[2].y, 0);
    EXPECT_TRUE(MapCurve(MapArgs{}).empty());
}

TEST(CurveMapper, ThinsToTheExtremesOfEachColumn)
{
    std::vector<double> x, y;
    for (int i = 0; i < 32769; ++i) {
        x.push_back(i / 32768.0);
        y.push_back(std::sin(i * 0.37) * 100);
    }
    MapArgs a;
    a.Kind = Magnitude;
    a.XMode = Lin;
    a.X = x;
    a.Y = y;
    a.XScale = 1000;
    a.Width = 1000;
    a.YScale = 1;
    a.YZero = 150;
    const auto thin = MapCurve(a);
    EXPECT_LE(thin.size(), 4u * 1001);
    a.Width = 0; // no picture width: every point
    const auto full = MapCurve(a);
    ASSERT_EQ(full.size(), x.size());
    auto span = [](const std::vector<MapPoint>& pts, int column) {
        int lo = 1 << 30, hi = -(1 << 30);
        for (const MapPoint& q : pts)
            if (q.x == column) {
                lo = std::min(lo, q.y);
                hi = std::max(hi, q.y);
            }
        return std::make_pair(lo, hi);
    };
    for (int column : {0, 1, 500, 999, 1000})
        EXPECT_EQ(span(thin, column), span(full, column)) << column; // each column keeps its swing
    EXPECT_EQ(thin.front().x, full.front().x);
    EXPECT_EQ(thin.back().y, full.back().y);
}
