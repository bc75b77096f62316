#!/usr/bin/env python3
"""Makes the game's two music loops into assets/sounds/ (mono, 11025 Hz, 8-bit WAVE, small
enough to commit): menu_music.wav, a calm arpeggio over a bass line, and gameplay_music.wav, a
low pad that swells and fades, quiet under the shots. Each loop ends where it starts, so it
plays seamlessly. The files are committed; run this only to change them."""
import math
import os
import struct
import wave

RATE = 11025
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")


def note(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def pluck(freq, t, length):
    """A soft plucked tone: a sine with its octave, struck and dying away to nothing by the
    end of `length`, so the next note starts without a click."""
    if t < 0.0 or t >= length:
        return 0.0
    envelope = min(1.0, t / 0.01) * (1.0 - t / length) ** 2
    return envelope * (math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(4 * math.pi * freq * t))


def menu_sample(t):
    beat = 0.25  # seconds per arpeggio step: the 8 s loop holds 32 of them
    chords = [(57, [69, 72, 76]), (53, [65, 69, 72]), (48, [67, 72, 76]), (55, [67, 71, 74])]
    bar = int(t // 2.0) % 4
    bass, tones = chords[bar]
    step = int(t // beat)
    in_step = t - step * beat
    pattern = [0, 1, 2, 1]
    melody = pluck(note(tones[pattern[step % 4]]), in_step, beat)
    low = pluck(note(bass - 12), t % 2.0, 2.0)
    return 0.35 * melody + 0.45 * low


def gameplay_sample(t, length):
    """Two low tones an eighth of a hertz apart (one beat over the loop) and a fifth, breathing
    over the loop; every tone makes whole periods in it."""
    swell = 0.55 + 0.45 * math.sin(2 * math.pi * t / length - math.pi / 2)
    root = note(45)
    tone = (math.sin(2 * math.pi * root * t) + math.sin(2 * math.pi * (root + 1.0 / length) * t) +
            0.5 * math.sin(2 * math.pi * root * 1.5 * t) + 0.25 * math.sin(2 * math.pi * root * 2.0 * t))
    return 0.22 * swell * tone


def write(name, length, sample):
    frames = int(length * RATE)
    data = bytearray()
    for i in range(frames):
        value = max(-1.0, min(1.0, sample(i / RATE)))
        data.append(int(round(128 + 127 * value)))
    with wave.open(os.path.join(OUT, name), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(1)
        out.setframerate(RATE)
        out.writeframes(bytes(data))
    print(name, frames / RATE, "s")


def main():
    os.makedirs(OUT, exist_ok=True)
    write("menu_music.wav", 8.0, menu_sample)
    length = 8.0
    write("gameplay_music.wav", length, lambda t: gameplay_sample(t, length))


if __name__ == "__main__":
    main()
