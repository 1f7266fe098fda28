#!/usr/bin/python3
# Audio for the Standalone's end-to-end run, without anything outside Python's own library.
#   make DIR N       writes N one-second mono tones, "tone_<hz>.wav" (every tenth one an AIFF),
#                    in ten subfolders; tone i has 100 + 3 i Hz, so each file is heard apart
#   tones FILE       prints, for each quarter second of a recording, its time, level and pitch
#                    (from zero crossings: the player's output of a sine is a sine)
import aifc
import math
import os
import struct
import sys
import wave

RATE = 16000


def tone_frames(hz, seconds=1.0, level=0.5):
    n = int(RATE * seconds)
    return [int(32767 * level * math.sin(2 * math.pi * hz * i / RATE)) for i in range(n)]


def make(folder, count):
    for i in range(count):
        hz = 100 + 3 * i
        sub = os.path.join(folder, "set%d" % (i % 10))
        os.makedirs(sub, exist_ok=True)
        frames = tone_frames(hz)
        if i % 10 == 9:
            with aifc.open(os.path.join(sub, "tone_%d.aiff" % hz), "wb") as f:
                f.setnchannels(1)
                f.setsampwidth(2)
                f.setframerate(RATE)
                f.writeframes(struct.pack(">%dh" % len(frames), *frames))
        else:
            with wave.open(os.path.join(sub, "tone_%d.wav" % hz), "wb") as f:
                f.setnchannels(1)
                f.setsampwidth(2)
                f.setframerate(RATE)
                f.writeframes(struct.pack("<%dh" % len(frames), *frames))


def tones(path):
    with wave.open(path, "rb") as f:
        rate, width, channels, n = f.getframerate(), f.getsampwidth(), f.getnchannels(), f.getnframes()
        raw = f.readframes(n)
    if width != 2:
        sys.exit("expected 16-bit samples")
    samples = struct.unpack("<%dh" % (len(raw) // 2), raw)[::channels]
    hop = rate // 4
    for start in range(0, len(samples) - hop, hop):
        block = samples[start:start + hop]
        rms = math.sqrt(sum(s * s for s in block) / len(block)) / 32768
        crossings = sum(1 for a, b in zip(block, block[1:]) if (a < 0) != (b < 0))
        hz = crossings * rate / (2 * len(block))
        print("%.2f %.4f %.0f" % (start / rate, rms, hz))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], int(sys.argv[3]))
    elif sys.argv[1] == "tones":
        tones(sys.argv[2])
