#!/usr/bin/env python3
"""Generates the game's music and sounds.

    tools/media/make_media.py            write resources/media/
    tools/media/make_media.py --check    regenerate in memory, compare with the
                                         committed files, verify every header;
                                         exit 1 on any difference or fault
    tools/media/make_media.py --out DIR  write into DIR instead
    tools/media/make_media.py --table    print each file's length and peak

resources/media/program/  the marches (Blue, Red, Green, Yellow, Theme .mid)
                          and the effects of the music folder (.wav)
resources/media/chime/    chime00..chime09.wav, the turn-start chimes
resources/media/fire/     fire00..fire16.wav, the battle scene's weapon fire

The sounds are PCM 16-bit mono 22050 Hz, faded in and out over a few
milliseconds so that no file starts or ends with a click, and scaled to a
peak below full scale. The marches are General MIDI, format 1, written byte
by byte. Same sources give the same bytes: no timestamps, fixed seeds only.
Needs python3-numpy (the committed bytes are those of Debian 12's numpy: the
filters go through its FFT).
"""

import argparse
import os
import random
import struct
import sys

try:
    import numpy as np
except ImportError:
    system = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(system) and os.path.exists(system):
        os.execv(system, [system] + sys.argv)
    sys.stderr.write("make_media: needs python3-numpy\n")
    sys.exit(2)

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
MEDIA = os.path.join(REPO, "resources", "media")

RATE = 22050

# ---------------------------------------------------------------------------
# Sound building blocks (float arrays at RATE, roughly within -1..1)


def seconds(n):
    return np.arange(int(round(n * RATE))) / RATE


def silence(duration):
    return np.zeros(int(round(duration * RATE)))


def noise(rng, duration):
    return rng.standard_normal(int(round(duration * RATE)))


def spectral(x, gain):
    """Filters x by the gain function of frequency (Hz), through the FFT."""
    n = len(x)
    size = 1
    while size < n:
        size *= 2
    spectrum = np.fft.rfft(x, size)
    freqs = np.fft.rfftfreq(size, 1.0 / RATE)
    return np.fft.irfft(spectrum * gain(freqs), size)[:n]


def lowpass(x, cutoff, order=2):
    return spectral(x, lambda f: 1.0 / (1.0 + (f / cutoff) ** (2 * order)) ** 0.5)


def highpass(x, cutoff, order=2):
    return spectral(x, lambda f: 1.0 / (1.0 + (cutoff / np.maximum(f, 1e-3)) ** (2 * order)) ** 0.5)


def bandpass(x, low, high):
    return highpass(lowpass(x, high), low)


def decay(duration, tau, attack=0.002):
    t = seconds(duration)
    env = np.exp(-t / tau)
    if attack > 0:
        env *= np.minimum(1.0, t / attack)
    return env


def swell(duration, rise, fall):
    t = seconds(duration)
    env = np.minimum(1.0, t / rise) * np.minimum(1.0, (duration - t) / fall)
    return np.clip(env, 0.0, 1.0)


def sweep(duration, f0, f1, curve=1.0):
    """Phase of a tone gliding from f0 to f1 (Hz)."""
    t = seconds(duration)
    frac = (t / duration) ** curve
    freq = f0 + (f1 - f0) * frac
    return 2 * np.pi * np.cumsum(freq) / RATE


def tone(freq, duration, partials=((1, 1.0),), phase=0.0):
    t = seconds(duration)
    out = np.zeros_like(t)
    for ratio, amp in partials:
        out += amp * np.sin(2 * np.pi * freq * ratio * t + phase)
    return out


def place(total, parts):
    """Mixes (start seconds, signal) pairs into a buffer total seconds long."""
    out = silence(total)
    for start, sig in parts:
        i = int(round(start * RATE))
        j = min(len(out), i + len(sig))
        out[i:j] += sig[: j - i]
    return out


def note_freq(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


BRASS = tuple((k, 1.0 / k) for k in range(1, 9))
BELL = ((0.5, 0.35), (1.0, 1.0), (1.183, 0.45), (1.506, 0.4), (2.0, 0.5), (2.514, 0.25),
        (2.662, 0.2), (3.011, 0.15))


def brass_note(midi, duration, vibrato=0.0):
    t = seconds(duration)
    f = note_freq(midi)
    phase = 2 * np.pi * f * t + vibrato * np.sin(2 * np.pi * 5.5 * t)
    out = np.zeros_like(t)
    for k, amp in BRASS:
        # Upper partials bloom a little after the attack, as a horn does.
        bloom = 1.0 - np.exp(-t / (0.01 + 0.006 * k))
        out += amp * bloom * np.sin(k * phase)
    return out * swell(duration, 0.02, 0.06)


def bell_note(midi, duration):
    t = seconds(duration)
    f = note_freq(midi)
    out = np.zeros_like(t)
    for ratio, amp in BELL:
        tau = 0.9 / (0.6 + ratio)
        out += amp * np.exp(-t / tau) * np.sin(2 * np.pi * f * ratio * t)
    return out * np.minimum(1.0, t / 0.003)


# ---------------------------------------------------------------------------
# The sounds


def explosion(rng, duration, cutoff, tau, thump=55.0):
    body = lowpass(noise(rng, duration), cutoff) * decay(duration, tau, 0.004)
    low = np.sin(sweep(duration, thump, thump * 0.5)) * decay(duration, tau * 0.8, 0.004)
    crack = highpass(noise(rng, duration), 1500) * decay(duration, 0.03, 0.001)
    return body / np.max(np.abs(body)) + 0.8 * low + 0.25 * crack


def shot(rng, cutoff, tau, body_freq, duration=None, crack=0.5):
    duration = duration or max(0.12, tau * 6)
    burst = lowpass(noise(rng, duration), cutoff) * decay(duration, tau, 0.001)
    body = np.sin(sweep(duration, body_freq, body_freq * 0.6)) * decay(duration, tau * 1.5, 0.001)
    snap = highpass(noise(rng, duration), 2500) * decay(duration, 0.008, 0.0005)
    return burst / np.max(np.abs(burst)) + 0.6 * body + crack * snap


def burst(rng, count, rate, cutoff, tau, body_freq, tail=0.3):
    period = 1.0 / rate
    total = count * period + tail
    parts = [(k * period, shot(rng, cutoff, tau, body_freq) * (1.0 - 0.04 * k))
             for k in range(count)]
    return place(total, parts)


def whoosh(rng, duration, low, high, rise=0.05, fall=0.4):
    sig = noise(rng, duration)
    env = swell(duration, rise, fall)
    return bandpass(sig, low, high) * env


def sound_exp0(rng):
    return explosion(rng, 1.2, 700, 0.28)


def sound_exp1(rng):
    return explosion(rng, 1.6, 500, 0.42, 48.0)


def sound_exp2(rng):
    parts = [(0.0, explosion(rng, 1.0, 650, 0.22)), (0.28, 0.8 * explosion(rng, 1.0, 550, 0.24)),
             (0.55, 0.9 * explosion(rng, 1.1, 450, 0.3, 45.0))]
    return place(1.7, parts)


def sound_win(rng):
    # A bright fanfare: three short calls and a held chord.
    parts = []
    at = 0.0
    for midi, length in ((72, 0.14), (72, 0.14), (72, 0.14), (76, 0.3), (72, 0.16), (79, 1.1)):
        parts.append((at, brass_note(midi, length + 0.02)))
        at += length
    chord_at = at - 1.1
    for midi in (64, 67):
        parts.append((chord_at, 0.5 * brass_note(midi, 1.1)))
    return place(at + 0.15, parts)


def sound_lose(rng):
    # A falling, slowing line ending on a wavering low note.
    parts = []
    at = 0.0
    for midi, length, vib in ((67, 0.35, 0), (66, 0.35, 0), (65, 0.4, 0), (64, 1.3, 0.8)):
        parts.append((at, brass_note(midi - 12, length + 0.03, vib)))
        at += length
    return place(at + 0.1, parts)


def sound_button(rng):
    duration = 0.07
    blip = tone(1320, duration, ((1, 1.0), (2, 0.3))) * decay(duration, 0.015, 0.001)
    tick = highpass(noise(rng, duration), 3000) * decay(duration, 0.004, 0.0005)
    return blip + 0.4 * tick


def sound_bomb(rng):
    fall = 0.9
    whistle = np.sin(sweep(fall, 1700, 520, 1.4)) * swell(fall, 0.15, 0.02) * 0.5
    return place(2.1, [(0.0, whistle), (fall, explosion(rng, 1.2, 600, 0.3))])


def sound_footsteps(rng):
    parts = []
    for k in range(6):
        step = lowpass(noise(rng, 0.12), 900) * decay(0.12, 0.025, 0.002)
        kit = 0.15 * bandpass(noise(rng, 0.08), 3000, 6000) * decay(0.08, 0.02, 0.001)
        parts.append((0.05 + k * 0.26, step / np.max(np.abs(step)) * (0.9 if k % 2 else 1.0)))
        parts.append((0.08 + k * 0.26, kit))
    return place(1.75, parts)


def sound_tank(rng):
    duration = 1.9
    t = seconds(duration)
    engine_phase = sweep(duration, 42, 50)
    engine = sum(np.sin(k * engine_phase) / k for k in range(1, 12))
    engine *= 0.7 + 0.3 * np.sin(2 * np.pi * 7.0 * t)
    rumble = lowpass(noise(rng, duration), 250)
    rumble /= np.max(np.abs(rumble))
    clanks = place(duration, [(0.05 + k * 0.125, bandpass(noise(rng, 0.05), 1500, 4000) *
                               decay(0.05, 0.01, 0.001)) for k in range(15)])
    return (0.6 * engine + 0.5 * rumble + 0.25 * clanks) * swell(duration, 0.25, 0.45)


def sound_jet(rng):
    duration = 2.0
    roar = whoosh(rng, duration, 300, 2500, 0.6, 0.7)
    roar /= np.max(np.abs(roar))
    whine = 0.12 * np.sin(sweep(duration, 2100, 2500)) * swell(duration, 0.7, 0.7)
    return roar + whine


def sound_ship(rng):
    duration = 2.2
    horn = 0.6 * (tone(98, 1.3, BRASS[:6]) + 0.5 * tone(147, 1.3, BRASS[:4])) * swell(1.3, 0.08, 0.25)
    water = lowpass(noise(rng, duration), 600)
    water = water / np.max(np.abs(water)) * (0.5 + 0.2 * np.sin(2 * np.pi * 0.9 * seconds(duration)))
    return place(duration, [(0.1, horn / 3.0)]) + 0.35 * water * swell(duration, 0.3, 0.5)


def sound_helicopter(rng):
    duration = 1.9
    t = seconds(duration)
    chop = lowpass(noise(rng, duration), 700)
    chop /= np.max(np.abs(chop))
    gate = np.exp(-((t * 11.5) % 1.0) / 0.18)
    turbine = 0.1 * np.sin(sweep(duration, 1600, 1750))
    return (chop * gate + turbine) * swell(duration, 0.3, 0.45)


# The chimes: short bell motifs, one per ChimeSelect value.
CHIMES = [
    ((76, 0.0), (72, 0.45)),
    ((72, 0.0), (76, 0.35), (79, 0.7)),
    ((84, 0.0), (79, 0.3), (76, 0.6), (72, 0.9)),
    ((67, 0.0), (72, 0.5)),
    ((79, 0.0), (79, 0.25), (84, 0.5)),
    ((74, 0.0), (78, 0.3), (81, 0.6), (86, 0.9)),
    ((88, 0.0), (84, 0.2), (88, 0.4)),
    ((64, 0.0), (67, 0.4), (71, 0.8)),
    ((81, 0.0), (77, 0.35), (72, 0.7)),
    ((72, 0.0), (74, 0.2), (76, 0.4), (79, 0.6), (84, 0.8)),
]


def chime_sound(motif):
    def make(rng):
        tail = 1.2
        return place(motif[-1][1] + tail, [(at, bell_note(midi, tail)) for midi, at in motif])
    return make


def fire_rifle(rng):
    return place(0.5, [(0.0, shot(rng, 2500, 0.03, 180))])


def fire_mg(rng):
    return burst(rng, 7, 11, 2200, 0.022, 160)


def fire_hmg(rng):
    return burst(rng, 5, 7, 1500, 0.035, 110)


def fire_cannon(rng):
    return place(1.0, [(0.0, shot(rng, 1200, 0.09, 80, 0.9, crack=0.7))])


def fire_howitzer(rng):
    return place(1.5, [(0.0, explosion(rng, 1.4, 800, 0.3, 60.0))])


def fire_flak(rng):
    return burst(rng, 4, 5, 1800, 0.05, 120, 0.5)


def fire_rocket(rng):
    ignite = shot(rng, 2000, 0.04, 140)
    trail = whoosh(rng, 1.0, 500, 4000, 0.05, 0.6)
    return place(1.1, [(0.0, ignite), (0.03, 0.9 * trail / np.max(np.abs(trail)))])


def fire_missile(rng):
    duration = 1.3
    trail = whoosh(rng, duration, 800, 5000, 0.1, 0.5)
    trail /= np.max(np.abs(trail))
    rise = 0.25 * np.sin(sweep(duration, 500, 1400)) * swell(duration, 0.1, 0.5)
    return place(duration, [(0.0, shot(rng, 1800, 0.05, 120))]) + trail * 0.8 + rise


def fire_naval(rng):
    return place(1.8, [(0.0, shot(rng, 900, 0.16, 55, 1.7, crack=0.8))])


def fire_torpedo(rng):
    splash = lowpass(noise(rng, 0.5), 1800) * decay(0.5, 0.12, 0.01)
    bubbles = place(1.2, [(0.3 + 0.07 * k, 0.3 * np.sin(sweep(0.05, 600 + 40 * k, 900 + 40 * k)) *
                           decay(0.05, 0.015)) for k in range(10)])
    return place(1.2, [(0.0, splash / np.max(np.abs(splash)))]) + bubbles


def fire_aircraft_guns(rng):
    return burst(rng, 12, 20, 2800, 0.014, 200, 0.2)


def fire_bomb_drop(rng):
    fall = 0.7
    whistle = np.sin(sweep(fall, 1500, 700, 1.3)) * swell(fall, 0.1, 0.1)
    return 0.6 * whistle


def fire_mortar(rng):
    thunk = lowpass(noise(rng, 0.4), 500) * decay(0.4, 0.06, 0.002)
    pop = np.sin(sweep(0.4, 220, 90)) * decay(0.4, 0.05, 0.001)
    return thunk / np.max(np.abs(thunk)) + 0.8 * pop


def fire_flamethrower(rng):
    duration = 1.4
    roar = bandpass(noise(rng, duration), 150, 1800)
    roar /= np.max(np.abs(roar))
    flutter = 0.75 + 0.25 * np.sin(2 * np.pi * 9.0 * seconds(duration))
    return roar * flutter * swell(duration, 0.08, 0.4)


def fire_salvo(rng):
    parts = [(k * 0.16, fire_rocket(rng) * (1.0 - 0.1 * k)) for k in range(4)]
    return place(1.7, parts)


def fire_depth_charge(rng):
    boom = lowpass(noise(rng, 1.4), 220) * decay(1.4, 0.35, 0.05)
    low = np.sin(sweep(1.4, 45, 30)) * decay(1.4, 0.4, 0.05)
    return boom / np.max(np.abs(boom)) + low


def fire_sam(rng):
    duration = 1.5
    trail = whoosh(rng, duration, 1200, 6000, 0.04, 0.9)
    trail /= np.max(np.abs(trail))
    return place(duration, [(0.0, shot(rng, 2500, 0.03, 160))]) + 0.9 * trail


FIRES = [fire_rifle, fire_mg, fire_hmg, fire_cannon, fire_howitzer, fire_flak, fire_rocket,
         fire_missile, fire_naval, fire_torpedo, fire_aircraft_guns, fire_bomb_drop, fire_mortar,
         fire_flamethrower, fire_salvo, fire_depth_charge, fire_sam]

# (folder, file name, maker, peak dBFS)
SOUNDS = [
    ("program", "exp0.wav", sound_exp0, -3.0),
    ("program", "exp1.wav", sound_exp1, -2.0),
    ("program", "exp2.wav", sound_exp2, -3.0),
    ("program", "win.wav", sound_win, -4.0),
    ("program", "lose.wav", sound_lose, -4.0),
    ("program", "button.wav", sound_button, -9.0),
    ("program", "bomb.wav", sound_bomb, -3.0),
    ("program", "kvse00.wav", sound_footsteps, -8.0),
    ("program", "kvse01.wav", sound_tank, -6.0),
    ("program", "kvse02.wav", sound_jet, -6.0),
    ("program", "kvse03.wav", sound_ship, -6.0),
    ("program", "kvse04.wav", sound_helicopter, -6.0),
]
SOUNDS += [("chime", "chime%02d.wav" % n, chime_sound(m), -5.0) for n, m in enumerate(CHIMES)]
SOUNDS += [("fire", "fire%02d.wav" % n, f, -3.0) for n, f in enumerate(FIRES)]


def finish(x, peak_db):
    """Removes the offset, fades both ends and scales to the peak; int16."""
    x = np.asarray(x, dtype=np.float64)
    x = x - np.mean(x)
    fade_in = min(len(x) // 4, int(0.003 * RATE))
    fade_out = min(len(x) // 4, int(0.020 * RATE))
    x[:fade_in] *= np.linspace(0.0, 1.0, fade_in, endpoint=False)
    x[len(x) - fade_out:] *= np.linspace(1.0, 0.0, fade_out)
    peak = np.max(np.abs(x))
    target = 32767.0 * 10 ** (peak_db / 20.0)
    samples = np.round(x * (target / peak)).astype("<i2")
    samples[0] = 0
    samples[-1] = 0
    return samples


def wav_bytes(samples):
    data = samples.astype("<i2").tobytes()
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE" +
            b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) +
            data)


# ---------------------------------------------------------------------------
# The marches

TICKS = 480  # per quarter note
BAR = 2 * TICKS  # two-four time
EIGHTH = TICKS // 2
MAJOR = [0, 2, 4, 5, 7, 9, 11]
CHORDS = {"I": (0, 2, 4), "ii": (1, 3, 5), "IV": (3, 5, 0), "V": (4, 6, 1), "vi": (5, 0, 2),
          "V7": (4, 6, 1, 3)}
RHYTHMS = [(2, 2), (1, 1, 2), (2, 1, 1), (1, 1, 1, 1), (3, 1), (2, 2), (1, 1, 2)]

PHRASE_A = ["I", "I", "IV", "I", "V", "V7", "I", "V"]
PHRASE_A2 = ["I", "I", "IV", "I", "ii", "V7", "I", "I"]
PHRASE_B = ["IV", "IV", "I", "I", "ii", "V", "I", "V7"]
PHRASE_C = ["vi", "vi", "ii", "V", "I", "IV", "V7", "I"]

# name, seed, key (tonic MIDI of the melody), tempo (quarters a minute),
# melody program, counter program, bass program, form
MARCHES = [
    ("Blue.mid", 11, 72, 116, 56, 61, 58, "AABA"),     # trumpet, brass section, tuba
    ("Red.mid", 23, 65, 112, 60, 57, 58, "AABC"),      # French horn, trombone, tuba
    ("Green.mid", 37, 79, 120, 72, 71, 70, "ABAC"),    # piccolo, clarinet, bassoon
    ("Yellow.mid", 41, 70, 108, 57, 60, 58, "AACA"),   # trombone, French horn, tuba
    ("Theme.mid", 53, 74, 100, 61, 48, 58, "ABACA"),   # brass section, strings, tuba
]


def degree_pitch(tonic, degree):
    return tonic + 12 * (degree // 7) + MAJOR[degree % 7]


def nearest_chord_degree(target, chord, low, high):
    best = None
    for d in range(low, high + 1):
        if d % 7 in chord and (best is None or abs(d - target) < abs(best - target)):
            best = d
    return best


def compose_phrase(rng, chords, start, cadence_degree):
    """One eight-bar melody phrase: [(start tick, length, degree)], last degree."""
    notes = []
    prev = start
    for bar, name in enumerate(chords):
        chord = CHORDS[name]
        tick = bar * BAR
        if bar == len(chords) - 1:
            d = nearest_chord_degree(prev, (cadence_degree % 7,), 0, 11)
            notes.append((tick, BAR, d))
            prev = d
            continue
        rhythm = rng.choice(RHYTHMS)
        if bar == 3:
            rhythm = (2, 2)
        for k, eighths in enumerate(rhythm):
            if k == 0 or eighths >= 2:
                # A chord tone a step or a leap away: the tune keeps moving.
                near = [c for c in range(max(0, prev - 4), min(11, prev + 4) + 1)
                        if c % 7 in chord and c != prev]
                d = rng.choice(near) if near else prev
            else:
                d = min(11, max(0, prev + rng.choice((-1, 1))))
            notes.append((tick, eighths * EIGHTH, d))
            tick += eighths * EIGHTH
            prev = d
    return notes, prev


class Track:
    def __init__(self):
        self.events = []  # (tick, order, bytes)

    def add(self, tick, data, order=1):
        self.events.append((tick, order, bytes(data)))

    def note(self, channel, tick, length, pitch, velocity):
        self.add(tick, (0x90 | channel, pitch, velocity), 1)
        self.add(tick + length, (0x80 | channel, pitch, 0), 0)

    def encode(self):
        out = bytearray()
        now = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            out += varlen(tick - now) + data
            now = tick
        out += varlen(0) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(out)) + bytes(out)


def varlen(value):
    chunks = [value & 0x7F]
    value >>= 7
    while value:
        chunks.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(chunks))


def meta(kind, data):
    return bytes((0xFF, kind)) + varlen(len(data)) + data


def compose_march(name, seed, tonic, tempo, melody_program, counter_program, bass_program, form):
    rng = random.Random(seed)
    phrases = {
        "A": compose_phrase(rng, PHRASE_A, 4, 4)[0],
        "B": compose_phrase(rng, PHRASE_B, 7, 1)[0],
        "C": compose_phrase(rng, PHRASE_C, 5, 7)[0],
    }
    # The final A closes on the tonic.
    closing = compose_phrase(random.Random(seed), PHRASE_A2, 4, 7)[0]
    plan = [(p, PHRASE_A if p == "A" else PHRASE_B if p == "B" else PHRASE_C) for p in form]

    conductor, melody, counter, bass, drums = Track(), Track(), Track(), Track(), Track()
    conductor.add(0, meta(0x03, name[:-4].encode("ascii") + b" March"))
    conductor.add(0, meta(0x58, bytes((2, 2, 24, 8))))
    conductor.add(0, meta(0x51, struct.pack(">I", 60000000 // tempo)[1:]))
    for channel, program, track in ((0, melody_program, melody), (1, counter_program, counter),
                                    (2, bass_program, bass)):
        track.add(0, (0xC0 | channel, program))
        track.add(0, (0xB0 | channel, 7, 100))
        track.add(0, (0xB0 | channel, 10, (64, 40, 80)[channel]))
    drums.add(0, (0xB9, 7, 90))

    bass_tonic = tonic - 24 - (12 if tonic >= 76 else 0)
    counter_tonic = tonic - 12

    def accompany(bar_tick, chord_name, phrase_start):
        chord = CHORDS[chord_name]
        root = chord[0]
        bass.note(2, bar_tick, TICKS - 40, degree_pitch(bass_tonic, root), 92)
        bass.note(2, bar_tick + TICKS, TICKS - 40, degree_pitch(bass_tonic, (root + 4) % 7), 84)
        for beat in range(2):
            at = bar_tick + beat * TICKS + EIGHTH
            for d in chord[:3]:
                counter.note(1, at, EIGHTH - 30, degree_pitch(counter_tonic, d), 62)
        drums.note(9, bar_tick, EIGHTH, 36, 96)
        drums.note(9, bar_tick + TICKS, EIGHTH, 36, 80)
        drums.note(9, bar_tick + EIGHTH, EIGHTH // 2, 38, 70)
        drums.note(9, bar_tick + TICKS + EIGHTH, EIGHTH // 2, 38, 76)
        if phrase_start:
            drums.note(9, bar_tick, TICKS, 49, 90)

    # Introduction: two bars of snare roll over a held dominant.
    tick = 0
    for k in range(16):
        drums.note(9, k * (BAR // 8), BAR // 8 - 10, 38, 50 + 3 * k)
    for d in (4, 6, 8):
        counter.note(1, 0, 2 * BAR - 60, degree_pitch(counter_tonic, d), 70)
    bass.note(2, 0, 2 * BAR - 60, degree_pitch(bass_tonic, 4), 90)
    tick = 2 * BAR

    for index, (key, chords) in enumerate(plan):
        notes = closing if index == len(plan) - 1 and key == "A" else phrases[key]
        if index == len(plan) - 1 and key == "A":
            chords = PHRASE_A2
        for start, length, degree in notes:
            melody.note(0, tick + start, length - 30, degree_pitch(tonic, degree), 100)
        for bar, chord_name in enumerate(chords):
            accompany(tick + bar * BAR, chord_name, bar == 0)
        tick += 8 * BAR

    # Ending: the tonic chord held for a bar, a cymbal, then half a bar's rest
    # before the sequencer reports the end (and the piece starts again).
    melody.note(0, tick, BAR - 60, degree_pitch(tonic, 7), 100)
    for d in (0, 2, 4, 7):
        counter.note(1, tick, BAR - 60, degree_pitch(counter_tonic, d), 72)
    bass.note(2, tick, BAR - 60, degree_pitch(bass_tonic, 0), 96)
    drums.note(9, tick, BAR, 49, 100)
    drums.note(9, tick, EIGHTH, 36, 110)
    tick += BAR + TICKS
    conductor.add(tick, meta(0x01, b""), 0)

    tracks = [conductor, melody, counter, bass, drums]
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TICKS)
    return header + b"".join(t.encode() for t in tracks)


# ---------------------------------------------------------------------------
# Checking


def parse_wav(data):
    """(channels, rate, bits, samples as int16 array) or raises ValueError."""
    if len(data) < 44 or data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not RIFF/WAVE")
    if struct.unpack("<I", data[4:8])[0] != len(data) - 8:
        raise ValueError("RIFF size")
    pos = 12
    fmt = None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif cid == b"data":
            if not fmt:
                raise ValueError("data before fmt")
            return fmt[1], fmt[2], fmt[5], np.frombuffer(body, dtype="<i2")
        pos += 8 + size + (size & 1)
    raise ValueError("no data chunk")


def midi_length_seconds(data):
    """Length of a format-1 file in seconds (the tempo map of track 0)."""
    if data[:4] != b"MThd":
        raise ValueError("not MThd")
    _, fmt, count, division = struct.unpack(">IHHH", data[4:14])
    pos = 14
    tempo_changes = []
    end_tick = 0
    for track in range(count):
        if data[pos:pos + 4] != b"MTrk":
            raise ValueError("not MTrk")
        size = struct.unpack(">I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        pos += 8 + size
        i = tick = 0
        status = 0
        while i < len(body):
            delta = 0
            while True:
                b = body[i]
                i += 1
                delta = (delta << 7) | (b & 0x7F)
                if b < 0x80:
                    break
            tick += delta
            b = body[i]
            if b == 0xFF:
                kind = body[i + 1]
                length = body[i + 2]
                if kind == 0x51:
                    tempo_changes.append((tick, int.from_bytes(body[i + 3:i + 6], "big")))
                i += 3 + length
            else:
                if b & 0x80:
                    status = b
                    i += 1
                i += 1 if (status & 0xF0) in (0xC0, 0xD0) else 2
        end_tick = max(end_tick, tick)
    tempo = 500000
    seconds_total = 0.0
    last = 0
    for tick, value in sorted(tempo_changes):
        seconds_total += (tick - last) * tempo / 1e6 / division
        tempo, last = value, tick
    seconds_total += (end_tick - last) * tempo / 1e6 / division
    return seconds_total


def build():
    """{relative path: bytes} of every file."""
    files = {}
    for name, seed, tonic, tempo, mp, cp, bp, form in MARCHES:
        files["program/" + name] = compose_march(name, seed, tonic, tempo, mp, cp, bp, form)
    for index, (folder, name, maker, peak_db) in enumerate(SOUNDS):
        rng = np.random.default_rng(1000 + index)
        files[folder + "/" + name] = wav_bytes(finish(maker(rng), peak_db))
    return files


def verify(files):
    faults = []
    for path, data in sorted(files.items()):
        try:
            if path.endswith(".wav"):
                channels, rate, bits, samples = parse_wav(data)
                if (channels, rate, bits) != (1, RATE, 16):
                    faults.append("%s: format %s" % (path, (channels, rate, bits)))
                if np.max(np.abs(samples.astype(np.int32))) >= 32767:
                    faults.append("%s: clipped" % path)
                if samples[0] != 0 or samples[-1] != 0:
                    faults.append("%s: ends not silent" % path)
            else:
                length = midi_length_seconds(data)
                if not 30.0 <= length <= 60.0:
                    faults.append("%s: %.1f s" % (path, length))
        except (ValueError, IndexError, struct.error) as error:
            faults.append("%s: %s" % (path, error))
    return faults


def table(files):
    rows = []
    for path, data in sorted(files.items()):
        if path.endswith(".wav"):
            _, _, _, samples = parse_wav(data)
            peak = np.max(np.abs(samples.astype(np.int32))) / 32768.0
            rows.append((path, len(samples) / RATE, "%.1f dBFS" % (20 * np.log10(peak))))
        else:
            rows.append((path, midi_length_seconds(data), "MIDI"))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--table", action="store_true")
    parser.add_argument("--out", default=MEDIA)
    args = parser.parse_args()
    files = build()
    faults = verify(files)
    if args.table:
        for path, length, peak in table(files):
            print("| %s | %.2f s | %s |" % (path, length, peak))
    if args.check:
        for path, data in sorted(files.items()):
            target = os.path.join(args.out, path)
            if not os.path.exists(target):
                faults.append("%s: missing" % path)
            else:
                with open(target, "rb") as f:
                    if f.read() != data:
                        faults.append("%s: differs from the generator's output" % path)
        for fault in faults:
            print("make_media: " + fault, file=sys.stderr)
        return 1 if faults else 0
    if faults:
        for fault in faults:
            print("make_media: " + fault, file=sys.stderr)
        return 1
    if not args.table:
        for path, data in files.items():
            target = os.path.join(args.out, path)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
