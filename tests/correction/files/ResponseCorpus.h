// The damaged and the accepted response files of the fixtures, with the reason each refusal gives:
// read by the reader's tests and by the wizard's import alike.
#pragma once

namespace ResponseCorpus {

struct Case
{
    const char* file;   // under tests/fixtures/correction/damaged/
    const char* reason; // nullptr: accepted, holding the four points of AcceptedFrequencies
};

inline constexpr Case Cases[] = {
    {"ir-blank-frequency.txt", "line 4: frequency 20 Hz is not above line 3's 20 Hz"},
    {"ir-nan-cell.txt", "line 2: level \"nan\" is not a number"},
    {"ir-inf.air", "point 3: level inf is not a finite number"},
    {"ir-scaled-1e300.air", "point 1: level 6000 dB is outside -300..300 dB"},
    {"ir-huge-samples.irw", "sample 2: 4e+302 is outside -1000..1000"},
    {"ir-empty.txt", "the file is empty"},
    {"ir-empty.irw", "the file is empty"},
    {"ir-empty.air", "the file is empty"},
    {"ir-comments-spaces-lf.txt", nullptr},
    {"ir-semicolon-comma.txt", nullptr},
    {"ir-comma-separated.txt", nullptr},
};

inline constexpr double AcceptedFrequencies[] = {20, 40.5, 80, 160};

} // namespace ResponseCorpus
