#!/usr/bin/python3
# Audio for the Standalone's end-to-end run, without anything outside Python's own library.
#   make DIR N       writes N one-second mono tones, "tone_<hz>.wav" (every tenth one an AIFF),
#                    in ten subfolders; tone i has 100 + 3 i Hz, so each file is heard apart
#   tones FILE       prints, for each twentieth of a second of a recording, its time, level and
#                    pitch (from zero crossings: the player's output of a sine is a sine)
# Imported, Recording reads a recording while it is being written.
import warnings
warnings.simplefilter("ignore", DeprecationWarning)
import aifc  # noqa: E402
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


def pcm16_layout(raw):
    """(rate, channels, offset of the samples, their end) of a 16-bit WAV file's bytes. A recorder
    still running, or stopped by a signal, leaves its sizes unwritten: the data runs to the end."""
    if raw[:4] != b"RIFF" or raw[8:12] != b"WAVE":
        return None
    at, rate, channels, width = 12, 0, 1, 0
    while at + 8 <= len(raw):
        kind, size = raw[at:at + 4], struct.unpack("<I", raw[at + 4:at + 8])[0]
        if kind == b"fmt ":
            channels, rate = struct.unpack("<HI", raw[at + 10:at + 16])
            width = struct.unpack("<H", raw[at + 22:at + 24])[0] // 8
        elif kind == b"data":
            if width != 2:
                sys.exit("expected 16-bit samples")
            end = len(raw) if size == 0 or size == 0xFFFFFFFF or at + 8 + size > len(raw) else at + 8 + size
            return rate, channels, at + 8, end
        at += 8 + size + (size & 1)
    return None


class Recording:
    """A WAV file that a recorder is still writing: frames() is how far it got, blocks(start)
    the pitch of each block from that frame on."""

    def __init__(self, path):
        self.path, self.layout = path, None

    def _layout(self):
        if self.layout is None:
            with open(self.path, "rb") as f:
                layout = pcm16_layout(f.read(4096))
            if layout is not None and layout[0] > 0:
                self.layout = layout[:3]
        return self.layout

    def frames(self):
        try:
            layout = self._layout()
            if layout is None:
                return 0
            rate, channels, offset = layout
            return max(0, (os.path.getsize(self.path) - offset) // (2 * channels))
        except OSError:
            return 0

    def blocks(self, start):
        """(seconds, level, hz) of each whole block from frame `start` on."""
        layout = self._layout() if os.path.exists(self.path) else None
        if layout is None:
            return []
        rate, channels, offset = layout
        with open(self.path, "rb") as f:
            f.seek(offset + start * 2 * channels)
            data = f.read()
        data = data[:len(data) - len(data) % (2 * channels)]
        samples = struct.unpack("<%dh" % (len(data) // 2), data)[::channels]
        return [(start / rate + t, level, hz) for t, level, hz in measure(samples, rate)]


def measure(samples, rate):
    # Short blocks, so that some hold one tone alone even when two previews follow closely.
    hop = rate // 20
    out = []
    for start in range(0, len(samples) - hop + 1, hop):
        block = samples[start:start + hop]
        rms = math.sqrt(sum(s * s for s in block) / len(block)) / 32768
        # Measured between the first and the last crossing, so a tone that starts or ends
        # inside the block is not taken for a lower one; each crossing is placed between its two
        # samples, so that a block of a twentieth of a second tells tones 3 Hz apart.
        crossings = [i + a / (a - b) for i, (a, b) in enumerate(zip(block, block[1:])) if (a < 0) != (b < 0)]
        span = crossings[-1] - crossings[0] if len(crossings) > 1 else 0
        hz = (len(crossings) - 1) * rate / (2 * span) if span else 0
        out.append((start / rate, rms, hz))
    return out


def tones(path):
    for t, level, hz in Recording(path).blocks(0):
        print("%.2f %.4f %.0f" % (t, level, hz))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], int(sys.argv[3]))
    elif sys.argv[1] == "tones":
        tones(sys.argv[2])
