#!/usr/bin/env python3
"""Writes the regression corpus of the correction readers: for each reader, damaged forms of its
good fixture (cut at several places, bytes flipped, a count or length made huge or negative,
bytes added). The files are checked in under tests/fixtures/correction/corpus/<reader>/ and
replayed by DamagedCorpus.RegressionCorpus; the same seed always writes the same files. A file
the fuzzers find later is added to its reader's folder by hand."""
import os
import random
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures")

# reader folder -> good fixture
READERS = {
    "aeq": "correction/room_good.aeq",
    "air": "ir/room.air",
    "irw": "ir/pulse.irw",
    "txt": "ir/smaart.txt",
    "target": "correction/target-preset_good.txt",
    "post": "correction/post-preset_good.txt",
    "state-Device": "correction/state-Device_good.tmp",
    "state-Param": "correction/state-Param_good.tmp",
    "state-IrCutParam": "correction/state-IrCutParam_good.tmp",
    "state-AeqFir": "correction/state-AeqFir_good.tmp",
    "state-AeqIir": "correction/state-AeqIir_good.tmp",
    "state-Peq": "correction/state-Peq_good.tmp",
    "state-PostPeq": "correction/state-PostPeq_good.tmp",
    "state-MagnCorr": "correction/state-MagnCorr_good.tmp",
    "state-PhaseCorr": "correction/state-PhaseCorr_good.tmp",
    "state-SmoothMagn": "correction/state-SmoothMagn_good.tmp",
    "state-SmoothPhase": "correction/state-SmoothPhase_good.tmp",
    "TraceColor": "correction/TraceColor_good.tmp",
    "extra": "correction/extra_good.tmp",
}


def mutations(good, rng):
    n = len(good)
    out = []
    for frac in (0.0, 0.1, 0.5, 0.9):
        cut = int(n * frac)
        out.append((f"cut-{cut}", good[:cut]))
    out.append(("cut-last", good[:-1]))
    for k in range(6):
        b = bytearray(good)
        for _ in range(1 + k):
            i = rng.randrange(n)
            b[i] ^= 1 << rng.randrange(8)
        out.append((f"flip-{k}", bytes(b)))
    for k in range(4):
        b = bytearray(good)
        i = rng.randrange(max(1, n - 4))
        b[i:i + 4] = struct.pack("<i", rng.choice([-1, 0x7FFFFFFF, -0x80000000, 0x10000]))
        out.append((f"count-{k}", bytes(b)))
    for k in range(2):
        b = bytearray(good)
        i = rng.randrange(max(1, n - 8))
        b[i:i + 8] = struct.pack("<d", rng.choice([float("nan"), float("inf"), -1e308, 1e300]))
        out.append((f"double-{k}", bytes(b)))
    out.append(("added", good + bytes(rng.randrange(256) for _ in range(37))))
    out.append(("doubled", good + good))
    return out


def main():
    rng = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 47)
    for reader, fixture in READERS.items():
        with open(os.path.join(ROOT, fixture), "rb") as f:
            good = f.read()
        folder = os.path.join(ROOT, "correction", "corpus", reader)
        os.makedirs(folder, exist_ok=True)
        ext = os.path.splitext(fixture)[1]
        for name, data in mutations(good, rng):
            with open(os.path.join(folder, name + ext), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
