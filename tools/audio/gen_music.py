#!/usr/bin/env python3
"""Synthesises the gentle looping background tune. Usage: gen_music.py ASSETS_DIR
(writes ASSETS_DIR/audio/bgm.wav, 22050 Hz mono 16-bit, 24 s, loops seamlessly)."""
import math
import os
import struct
import sys
import wave

RATE = 22050
BPM = 80
BEAT = 60.0 / BPM
BARS = 8
LENGTH = int(RATE * BEAT * 4 * BARS)

# C - G - Am - F, twice; chords as MIDI notes.
CHORDS = [(48, 60, 64, 67), (43, 59, 62, 67), (45, 60, 64, 69), (41, 60, 65, 69)] * 2
# Melody: (bar, beat, midi note, beats long); a simple tune over the chords.
MELODY = [(0, 0, 72, 1), (0, 1, 76, 1), (0, 2, 79, 1.5), (0, 3.5, 77, 0.5),
          (1, 0, 74, 1.5), (1, 1.5, 76, 0.5), (1, 2, 74, 2),
          (2, 0, 72, 1), (2, 1, 76, 1), (2, 2, 81, 1.5), (2, 3.5, 79, 0.5),
          (3, 0, 77, 1), (3, 1, 76, 1), (3, 2, 72, 2),
          (4, 0, 79, 1), (4, 1, 76, 0.5), (4, 1.5, 79, 0.5), (4, 2, 84, 2),
          (5, 0, 83, 1), (5, 1, 79, 1), (5, 2, 74, 2),
          (6, 0, 76, 1), (6, 1, 79, 1), (6, 2, 81, 1), (6, 3, 84, 1),
          (7, 0, 81, 1), (7, 1, 77, 1), (7, 2, 72, 2)]


def freq(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


def add_note(buf, start, midi, dur, amp, attack, decay, harmonics):
    """Adds one enveloped note; the tail wraps round so the loop has no seam."""
    f = freq(midi)
    n = int((dur + decay * 4) * RATE)
    s0 = int(start * RATE)
    a = max(1, int(attack * RATE))
    w = 2 * math.pi * f / RATE
    for i in range(n):
        t = i / RATE
        env = (i / a if i < a else 1.0) * math.exp(-max(0.0, t - attack) / decay)
        if t > dur:  # soft release after the held part
            env *= math.exp(-(t - dur) / (decay * 0.5))
        if env < 1e-4 and i > a:
            break
        v = 0.0
        for k, ha in harmonics:
            v += ha * math.sin(w * k * i)
        buf[(s0 + i) % LENGTH] += amp * env * v


def render():
    buf = [0.0] * LENGTH
    bar_len = BEAT * 4
    for b, chord in enumerate(CHORDS):
        t0 = b * bar_len
        # warm pad: the three upper chord notes held for the bar
        for m in chord[1:]:
            add_note(buf, t0, m, bar_len * 0.9, 0.05, 0.6, 2.5, ((1, 1.0), (2, 0.15)))
        # bass on beats 1 and 3
        add_note(buf, t0, chord[0], BEAT * 1.6, 0.16, 0.02, 0.8, ((1, 1.0), (2, 0.3)))
        add_note(buf, t0 + 2 * BEAT, chord[0] + 12 if chord[0] < 44 else chord[0], BEAT * 1.6, 0.12, 0.02, 0.8,
                 ((1, 1.0), (2, 0.3)))
        # music-box arpeggio in eighths
        arp = [chord[1], chord[2], chord[3], chord[2] + 12, chord[3], chord[2], chord[1] + 12, chord[3]]
        for k, m in enumerate(arp):
            add_note(buf, t0 + k * BEAT / 2, m + 12, BEAT * 0.4, 0.045, 0.005, 0.35,
                     ((1, 1.0), (3, 0.12), (4, 0.05)))
    for bar, beat, m, beats in MELODY:
        add_note(buf, (bar * 4 + beat) * BEAT, m, beats * BEAT * 0.85, 0.11, 0.03, 0.9,
                 ((1, 1.0), (2, 0.25), (3, 0.08)))
    peak = max(abs(v) for v in buf) or 1.0
    gain = 0.7 / peak
    # gentle low-pass to round the edges, run twice round the loop so it stays seamless
    y = 0.0
    out = [0.0] * LENGTH
    for _ in range(2):
        for i, v in enumerate(buf):
            y += 0.35 * (v - y)
            out[i] = y
    return [max(-1.0, min(1.0, v * gain)) for v in out]


def write(assets_dir):
    os.makedirs(os.path.join(assets_dir, "audio"), exist_ok=True)
    fname = os.path.join(assets_dir, "audio", "bgm.wav")
    samples = render()
    with wave.open(fname, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(v * 32767)) for v in samples))
    print("%s: %.1f s" % (fname, LENGTH / RATE))


if __name__ == "__main__":
    # An option word ("--help") is a mistyped command, not a folder to write into.
    if len(sys.argv) != 2 or sys.argv[1].startswith("-"):
        sys.stderr.write("usage: gen_music.py ASSETS_DIR\n")
        sys.exit(2)
    write(sys.argv[1])
