#!/usr/bin/env python3
# Loudness and brightness figures of 16-bit mono WAV files, for comparing the synthesized
# sounds:
#
#   python3 tools/synth/spectrum.py build/default/cooked/sounds/shock_0.wav ...
#
# prints per file: the RMS level and the peak (dBFS), the crest factor (peak over RMS, dB),
# the share of the energy above 2 kHz (through a 4th-order Butterworth high-pass, run round
# the loop so that the start does not count a filter's settling), the snaps a second (5 ms
# windows whose level above 2 kHz is twice the median window's, a run counted once), and the
# jump at the loop point (the step from the last sample to the first, against the largest
# step inside).
# Python 3 alone, no other package.
import math, struct, sys, wave


def samples(path):
    with wave.open(path, 'rb') as w:
        assert w.getsampwidth() == 2 and w.getnchannels() == 1, f'{path}: not 16-bit mono'
        rate, frames = w.getframerate(), w.readframes(w.getnframes())
    return rate, [v / 32768 for v in struct.unpack(f'<{len(frames) // 2}h', frames)]


def highpass(x, rate, hz):
    """A 4th-order Butterworth high-pass: two biquads, each run twice round the loop."""
    for q in (0.5412, 1.3066):
        w = 2 * math.pi * hz / rate
        alpha, cw = math.sin(w) / (2 * q), math.cos(w)
        b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
        a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
        b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
        y, x1, x2, y1, y2 = [0.0] * len(x), 0.0, 0.0, 0.0, 0.0
        for _ in range(2):
            for i, v in enumerate(x):
                out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
                x2, x1, y2, y1 = x1, v, y1, out
                y[i] = out
        x = y
    return x


def figures(path):
    rate, x = samples(path)
    energy = sum(v * v for v in x)
    rms = math.sqrt(energy / len(x))
    peak = max(abs(v) for v in x)
    bright = highpass(x, rate, 2000)
    high = sum(v * v for v in bright)
    w = rate // 200
    level = [math.sqrt(sum(v * v for v in bright[i:i + w]) / w) for i in range(0, len(bright) - w + 1, w)]
    median = sorted(level)[len(level) // 2]
    snaps = sum(1 for k, v in enumerate(level) if v > 2 * median and not (k and level[k - 1] > 2 * median))
    steps = max(abs(x[i] - x[i - 1]) for i in range(1, len(x)))
    return {'seconds': round(len(x) / rate, 3), 'rms_dbfs': round(20 * math.log10(rms), 1),
            'peak_dbfs': round(20 * math.log10(peak), 1), 'crest_db': round(20 * math.log10(peak / rms), 1),
            'above_2khz': round(high / energy, 3), 'snaps_per_s': round(snaps * rate / len(x), 1), 'loop_step': round(abs(x[0] - x[-1]) / steps, 3)}


if __name__ == '__main__':
    for p in sys.argv[1:]:
        print(p.rsplit('/', 1)[-1], figures(p))
