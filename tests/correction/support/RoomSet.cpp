// Shoebox rooms by the image-source method, with absorption in three bands.
#include "tests/correction/support/RoomSet.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <utility>

namespace synth {

namespace {

constexpr double kSoundSpeed = 343.0;

// The image positions along one axis, as distances to the receiver's coordinate, and how many
// walls each image's path has met.
struct AxisImages
{
    std::vector<double> d;
    std::vector<int> walls;
};

AxisImages Axis(double length, double source, double receiver, double reach)
{
    AxisImages a;
    const int m = static_cast<int>(std::ceil(reach / (2 * length))) + 1;
    for (int i = -m; i <= m; ++i)
        for (int p = 0; p <= 1; ++p) {
            const double x = (1 - 2 * p) * source + 2 * i * length;
            const double d = x - receiver;
            if (std::fabs(d) > reach)
                continue;
            a.d.push_back(d);
            a.walls.push_back(std::abs(i - p) + std::abs(i));
        }
    return a;
}

// Adds an impulse of gain g at fractional sample t: a short windowed sinc for the early sound,
// where the delay's precision shows in the response, linear interpolation for the dense rest.
void Deposit(std::vector<double>& x, double t, double g, bool early)
{
    const long n = static_cast<long>(std::floor(t));
    const double frac = t - static_cast<double>(n);
    const long len = static_cast<long>(x.size());
    if (!early) {
        if (n >= 0 && n + 1 < len) {
            x[n] += g * (1 - frac);
            x[n + 1] += g * frac;
        }
        return;
    }
    constexpr int half = 12;
    for (int k = -half + 1; k <= half; ++k) {
        const long i = n + k;
        if (i < 0 || i >= len)
            continue;
        const double u = k - frac;
        const double sinc = std::fabs(u) < 1e-12 ? 1.0 : std::sin(M_PI * u) / (M_PI * u);
        const double win = 0.5 + 0.5 * std::cos(M_PI * u / half);
        x[i] += g * sinc * win;
    }
}

// The room's response at one receiver, before the loudspeaker. The direct sound arrives at
// kLeadIn with gain 1 when refDistance is 0; otherwise every path of length r arrives
// (r - refDistance) later than kLeadIn, plus delaySamples, with gain refDistance / r, so that two
// sources heard at one receiver (or one source at several) keep their true times and levels.
std::vector<double> RoomResponse(const ShoeboxRoom& room, const Point3& receiver, int length,
                                 double maxSeconds, double refDistance = 0, double delaySamples = 0)
{
    double r0 = 0;
    for (int i = 0; i < 3; ++i)
        r0 += (room.Source[i] - receiver[i]) * (room.Source[i] - receiver[i]);
    r0 = std::max(std::sqrt(r0), 0.1);
    const double rRef = refDistance > 0 ? refDistance : r0;
    const double reach = r0 + kSoundSpeed * maxSeconds;
    const AxisImages ax = Axis(room.Size[0], room.Source[0], receiver[0], reach);
    const AxisImages ay = Axis(room.Size[1], room.Source[1], receiver[1], reach);
    const AxisImages az = Axis(room.Size[2], room.Source[2], receiver[2], reach);
    int most = 0;
    for (const AxisImages* a : {&ax, &ay, &az})
        for (int w : a->walls)
            most = std::max(most, w);
    most *= 3;
    // Reflection factors per band, as powers of the number of walls met.
    std::array<std::vector<double>, 3> power;
    for (int b = 0; b < 3; ++b) {
        const double beta = std::sqrt(std::clamp(1.0 - room.Absorption[b], 0.0, 1.0));
        power[b].resize(most + 1);
        power[b][0] = 1.0;
        for (int n = 1; n <= most; ++n)
            power[b][n] = power[b][n - 1] * beta;
    }
    // The middle band in full; the low and high bands as their difference from it, so the direct
    // sound passes the band split untouched.
    std::vector<double> mid(length, 0.0), low(length, 0.0), high(length, 0.0);
    const double samplesPerMetre = kRate / kSoundSpeed;
    const double fadeFrom = r0 + 0.85 * kSoundSpeed * maxSeconds;
    const double earlyUpTo = r0 + kSoundSpeed * 0.01;
    const double reach2 = reach * reach;
    for (std::size_t i = 0; i < ax.d.size(); ++i) {
        const double x2 = ax.d[i] * ax.d[i];
        for (std::size_t j = 0; j < ay.d.size(); ++j) {
            const double xy2 = x2 + ay.d[j] * ay.d[j];
            if (xy2 > reach2)
                continue;
            for (std::size_t k = 0; k < az.d.size(); ++k) {
                const double r2 = xy2 + az.d[k] * az.d[k];
                if (r2 > reach2)
                    continue;
                const double r = std::max(std::sqrt(r2), 0.1);
                const int walls = ax.walls[i] + ay.walls[j] + az.walls[k];
                double g = rRef / r * (walls == 0 ? room.DirectGain : 1.0);
                if (r > fadeFrom)
                    g *= 0.5 + 0.5 * std::cos(M_PI * (r - fadeFrom) / (reach - fadeFrom));
                const double t = kLeadIn + delaySamples + (r - rRef) * samplesPerMetre;
                const bool early = r < earlyUpTo;
                const double m = g * power[1][walls];
                Deposit(mid, t, m, early);
                if (walls > 0) {
                    Deposit(low, t, g * power[0][walls] - m, early);
                    Deposit(high, t, g * power[2][walls] - m, early);
                }
            }
        }
    }
    LinkwitzRileyLowpass(250, low);
    std::vector<double> highLow = high;
    LinkwitzRileyLowpass(2000, highLow);
    for (int n = 0; n < length; ++n)
        mid[n] += low[n] + high[n] - highLow[n];
    return mid;
}

// The measurement at the seat, at `second` and at the points around the seat, each response
// made by responseAt; all scaled by the seat's peak, the seat's with noiseDb of noise as measured.
RoomMeasurement Measure(const std::string& name, const Point3& listener, const Point3& second, double noiseDb,
                        const std::function<std::vector<double>(const Point3&)>& responseAt)
{
    RoomMeasurement m;
    m.Name = name;
    m.Ir = responseAt(listener);
    m.IrSecond = responseAt(second);
    // A head moved 10-30 cm: sideways, forwards, up and back, never in the room's symmetry.
    constexpr Point3 kAround[] = {{-0.06, -0.08, 0.0}, {0.0, 0.16, 0.12}, {-0.24, 0.0, -0.18}};
    m.Around.push_back(m.IrSecond);
    for (const Point3& d : kAround) {
        Point3 p = listener;
        for (int i = 0; i < 3; ++i)
            p[i] += d[i];
        m.Around.push_back(responseAt(p));
    }
    std::swap(m.Around[0], m.Around[1]); // 10 cm first
    double peak = 0;
    for (double v : m.Ir)
        peak = std::max(peak, std::fabs(v));
    if (peak > 0) {
        for (std::vector<double>* x : {&m.Ir, &m.IrSecond})
            for (double& v : *x)
                v /= peak;
        for (std::vector<double>& x : m.Around)
            for (double& v : x)
                v /= peak;
    }
    m.Measured = m.Ir;
    if (noiseDb < 0) {
        std::mt19937 gen(17);
        std::normal_distribution<double> noise(0.0, std::pow(10.0, noiseDb / 20));
        for (double& v : m.Measured)
            v += noise(gen);
    }
    return m;
}

double Distance(const Point3& a, const Point3& b)
{
    double d = 0;
    for (int i = 0; i < 3; ++i)
        d += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(d);
}

} // namespace

RoomMeasurement MeasureShoebox(const ShoeboxRoom& room, int length, double maxSeconds)
{
    Point3 second = room.Listener;
    for (int i = 0; i < 3; ++i)
        second[i] += room.Offset[i];
    return Measure(room.Name, room.Listener, second, room.NoiseDb, [&](const Point3& p) {
        return ThroughLoudspeaker(room.Speaker, RoomResponse(room, p, length, maxSeconds));
    });
}

RoomMeasurement MeasureSubwooferRoom(const SubwooferRoom& room, int length, double maxSeconds)
{
    const double satDistance = Distance(room.Satellite, room.Listener);
    const double subDistance = Distance(room.Subwoofer, room.Listener);
    // Both paths on one clock and one level scale (the farther source's distance to the seat); the
    // nearer one delayed, as a set-up delay does, so that both arrive together at the seat.
    const double reference = std::max(satDistance, subDistance);
    const double samplesPerMetre = kRate / kSoundSpeed;
    // Then in phase at the crossover, as set up by ear or by a meter: the two direct sounds' phases
    // there (the boxes' own roll-offs shift them) brought together by the smaller delay of either.
    const double w = 2 * M_PI * room.CrossoverHz / kRate;
    const auto phaseAt = [&](const Loudspeaker& speaker, bool low) {
        std::vector<double> x(kRate / 2, 0.0);
        x[kLeadIn] = 1;
        x = ThroughLoudspeaker(speaker, x);
        low ? LinkwitzRileyLowpass(room.CrossoverHz, x) : LinkwitzRileyHighpass(room.CrossoverHz, x);
        std::complex<double> sum;
        for (std::size_t n = 0; n < x.size(); ++n)
            sum += x[n] * std::polar(1.0, -w * static_cast<double>(n));
        return std::arg(sum);
    };
    const double lag =
        std::fmod(phaseAt(room.SubwooferSpeaker, true) - phaseAt(room.SatelliteSpeaker, false) + 4 * M_PI,
                  2 * M_PI) /
        w; // samples the subwoofer is to be delayed by
    const double period = kRate / room.CrossoverHz;
    const double alignSub = lag <= period / 2 ? lag : 0, alignSat = lag <= period / 2 ? 0 : period - lag;
    const double satDelay = (reference - satDistance) * samplesPerMetre + alignSat;
    const double subDelay =
        (reference - subDistance) * samplesPerMetre + alignSub + room.SubDelayMs * kRate / 1000;
    const double subGain = (room.SubInverted ? -1.0 : 1.0) * std::pow(10.0, room.SubGainDb / 20);
    ShoeboxRoom satRoom{room.Name, room.Size,       room.Satellite,       room.Listener,
                        {},        room.Absorption, room.SatelliteSpeaker};
    ShoeboxRoom subRoom = satRoom;
    subRoom.Source = room.Subwoofer;
    subRoom.Speaker = room.SubwooferSpeaker;
    Point3 second = room.Listener;
    for (int i = 0; i < 3; ++i)
        second[i] += room.Offset[i];
    return Measure(room.Name, room.Listener, second, 0.0, [&](const Point3& p) {
        std::vector<double> sat = ThroughLoudspeaker(
            room.SatelliteSpeaker, RoomResponse(satRoom, p, length, maxSeconds, reference, satDelay));
        LinkwitzRileyHighpass(room.CrossoverHz, sat);
        std::vector<double> sub = ThroughLoudspeaker(
            room.SubwooferSpeaker, RoomResponse(subRoom, p, length, maxSeconds, reference, subDelay));
        LinkwitzRileyLowpass(room.CrossoverHz, sub);
        for (std::size_t n = 0; n < sat.size(); ++n)
            sat[n] += subGain * sub[n];
        return sat;
    });
}

std::vector<ShoeboxRoom> ShoeboxRooms()
{
    Loudspeaker closed;
    Loudspeaker vented;
    vented.Vented = true;
    vented.BoxHz = 45;
    vented.CrossoverHz = 2500;
    vented.BaffleStepHz = 380;
    Loudspeaker small;
    small.BoxHz = 70;
    small.BoxQ = 0.9;
    small.CrossoverHz = 2800;
    small.BaffleStepHz = 600;
    Loudspeaker office; // a small sealed box rolling off at 100 Hz
    office.BoxHz = 100;
    office.BoxQ = 0.7;
    office.CrossoverHz = 3000;
    office.BaffleStepHz = 700;
    Loudspeaker ported = vented; // a port whose pipe resonates in the midrange
    ported.BoxHz = 40;
    ported.PortResonanceHz = 650;
    Loudspeaker offAxis; // heard 30 degrees off its axis: the treble falls early
    offAxis.TopHz = 9000;
    offAxis.TweeterGainDb = -3.0;
    Loudspeaker stepped = vented; // rolling off at 42 Hz, the baffle step lowering all under 400 Hz
    stepped.BoxHz = 42;
    stepped.BaffleStepHz = 450;
    stepped.TweeterGainDb = 1.5;
    Loudspeaker tiny = office; // a small sealed box
    tiny.BoxHz = 85;
    tiny.BaffleStepHz = 800;
    const Point3 beside{0.12, 0.09, 0.0}; // 15 cm: a head moved sideways and forwards
    return {
        {"small room",
         {3.4, 2.9, 2.4},
         {0.45, 0.7, 1.0},
         {2.6, 1.5, 1.1},
         beside,
         {0.10, 0.25, 0.35},
         closed},
        {"small, vented",
         {3.4, 2.9, 2.4},
         {0.5, 2.2, 1.0},
         {2.4, 1.2, 1.15},
         beside,
         {0.12, 0.3, 0.4},
         vented},
        {"living room", {5.6, 4.1, 2.6}, {0.6, 1.0, 1.0}, {3.8, 2.2, 1.1}, beside, {0.15, 0.3, 0.4}, vented},
        {"living, seat by wall",
         {5.6, 4.1, 2.6},
         {0.6, 3.1, 1.0},
         {5.25, 1.8, 1.1},
         beside,
         {0.15, 0.3, 0.4},
         closed},
        {"large room", {9.5, 6.8, 3.2}, {1.0, 2.0, 1.2}, {6.0, 3.9, 1.2}, beside, {0.12, 0.25, 0.35}, vented},
        {"large, live",
         {9.5, 6.8, 3.2},
         {1.0, 4.5, 1.2},
         {5.5, 3.0, 1.2},
         beside,
         {0.07, 0.12, 0.18},
         closed},
        {"treated studio",
         {5.2, 4.0, 2.9},
         {0.8, 1.4, 1.2},
         {2.9, 2.0, 1.2},
         beside,
         {0.35, 0.6, 0.7},
         closed},
        {"corner speaker",
         {4.2, 3.5, 2.5},
         {0.25, 0.3, 0.4},
         {2.9, 2.0, 1.1},
         beside,
         {0.12, 0.3, 0.4},
         vented},
        {"bedroom, small box",
         {3.9, 3.1, 2.5},
         {0.4, 0.8, 1.1},
         {3.0, 1.9, 0.9},
         beside,
         {0.2, 0.4, 0.5},
         small},
        {"long room", {7.5, 3.6, 2.6}, {0.5, 1.1, 1.0}, {4.6, 1.7, 1.1}, beside, {0.13, 0.28, 0.38}, closed},
        {"loft, corner", {6.5, 5.5, 3.8}, {0.3, 5.2, 0.5}, {3.9, 3.0, 1.2}, beside, {0.1, 0.2, 0.3}, vented},
        {"den, small box",
         {4.7, 3.9, 2.7},
         {0.9, 0.6, 1.3},
         {3.5, 2.4, 1.0},
         beside,
         {0.18, 0.35, 0.45},
         small},
        {"office, small sealed",
         {3.3, 2.7, 2.6},
         {0.35, 0.9, 1.05},
         {1.4, 1.25, 1.15},
         beside,
         {0.15, 0.3, 0.4},
         office},
        {"vented, port resonance",
         {4.8, 3.7, 2.6},
         {0.7, 1.0, 1.0},
         {3.4, 2.0, 1.1},
         beside,
         {0.14, 0.3, 0.4},
         ported},
        {"hall 14 x 9 m",
         {14.0, 9.0, 5.0},
         {1.2, 3.0, 1.6},
         {8.5, 5.1, 1.2},
         beside,
         {0.12, 0.22, 0.3},
         vented},
        {"off the room's axis",
         {5.9, 4.4, 2.7},
         {0.9, 0.55, 1.0},
         {3.6, 3.1, 1.1},
         beside,
         {0.14, 0.3, 0.4},
         offAxis},
        {"corner reflection",
         {4.6, 3.8, 2.6},
         {0.22, 0.2, 1.0},
         {3.0, 2.2, 1.1},
         beside,
         {0.12, 0.25, 0.35},
         closed,
         0.45},
        {"dead room, baffle step",
         {5.0, 4.2, 2.7},
         {1.2, 1.4, 1.0},
         {3.6, 2.3, 1.1},
         beside,
         {0.85, 0.85, 0.9},
         stepped,
         1.0,
         -55.0},
        {"dead studio, baffle step",
         {4.4, 3.6, 2.6},
         {1.1, 1.2, 1.1},
         {3.1, 1.9, 1.05},
         beside,
         {0.7, 0.8, 0.85},
         stepped,
         1.0,
         -50.0},
        {"near-square, wall 0.5 m",
         {4.5, 4.3, 2.6},
         {0.5, 1.6, 1.0},
         {3.0, 2.5, 1.1},
         beside,
         {0.15, 0.3, 0.4},
         closed},
        {"narrow, two walls",
         {6.2, 2.6, 2.5},
         {0.4, 0.35, 1.0},
         {3.9, 1.15, 1.1},
         beside,
         {0.14, 0.3, 0.4},
         vented},
        {"office 2.8 x 2.4, corner",
         {2.8, 2.4, 2.5},
         {0.3, 0.3, 1.05},
         {1.75, 1.35, 1.1},
         beside,
         {0.2, 0.4, 0.5},
         tiny},
    };
}

std::vector<SubwooferRoom> SubwooferRooms()
{
    Loudspeaker satellite; // a small sealed box
    satellite.BoxHz = 75;
    satellite.BoxQ = 0.8;
    satellite.CrossoverHz = 2800;
    satellite.BaffleStepHz = 650;
    Loudspeaker subwoofer; // a vented box tuned to 25 Hz
    subwoofer.Vented = true;
    subwoofer.BoxHz = 25;
    subwoofer.BaffleStepHz = 300;
    const Point3 beside{0.12, 0.09, 0.0};
    const auto halfPeriodMs = [](double hz) { return 500.0 / hz; };
    std::vector<SubwooferRoom> rooms = {
        {"sub corner 80 Hz, in phase",
         {5.2, 4.0, 2.6},
         {0.7, 1.1, 1.05},
         {0.25, 0.25, 0.3},
         {3.3, 1.85, 1.1},
         beside,
         {0.15, 0.3, 0.4},
         80},
        {"sub corner 90 Hz, inverted",
         {4.6, 3.6, 2.5},
         {0.6, 1.0, 1.0},
         {0.3, 3.3, 0.3},
         {2.9, 1.7, 1.1},
         beside,
         {0.14, 0.3, 0.4},
         90},
        {"sub wall 60 Hz, late",
         {6.0, 4.5, 2.7},
         {0.8, 1.3, 1.1},
         {2.2, 0.3, 0.3},
         {3.9, 2.0, 1.1},
         beside,
         {0.13, 0.28, 0.38},
         60},
        {"sub wall 120 Hz, in phase",
         {4.2, 3.4, 2.5},
         {0.55, 0.9, 1.05},
         {0.3, 1.5, 0.3},
         {2.7, 1.6, 1.1},
         beside,
         {0.18, 0.35, 0.45},
         120},
        {"sub wall 90 Hz, in phase",
         {5.0, 3.9, 2.6},
         {0.7, 1.0, 1.05},
         {0.3, 2.4, 0.3},
         {3.2, 1.75, 1.1},
         beside,
         {0.15, 0.3, 0.4},
         90},
        {"sub corner 110 Hz, late",
         {5.6, 4.2, 2.6},
         {0.75, 1.15, 1.05},
         {0.3, 0.3, 0.3},
         {3.6, 2.0, 1.1},
         beside,
         {0.15, 0.3, 0.4},
         110},
    };
    for (SubwooferRoom& r : rooms) {
        r.SatelliteSpeaker = satellite;
        r.SubwooferSpeaker = subwoofer;
    }
    rooms[1].SubInverted = true;
    rooms[1].SubGainDb = 2;
    rooms[2].SubDelayMs = halfPeriodMs(60);
    rooms[2].SubGainDb = 1;
    rooms[3].SubGainDb = 3;
    rooms[5].SubDelayMs = halfPeriodMs(110);
    rooms[5].SubGainDb = 2;
    return rooms;
}

std::vector<RoomMeasurement> SubwooferRoomSet(int length)
{
    std::vector<RoomMeasurement> set;
    for (const SubwooferRoom& room : SubwooferRooms())
        set.push_back(MeasureSubwooferRoom(room, length));
    return set;
}

std::vector<RoomMeasurement> RoomSet(int length)
{
    std::vector<RoomMeasurement> set;
    for (const ShoeboxRoom& room : ShoeboxRooms())
        set.push_back(MeasureShoebox(room, length));
    return set;
}

} // namespace synth
