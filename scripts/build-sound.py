#!/usr/bin/env python3
"""Synthesises the game's sound effects from the recipes in data/sound/effects.json.

Each effect is a list of layers mixed together; a layer is one tone or noise with its own
start, length, pitch sweep, envelope and filters:

  {"wave": "sine" | "square" | "triangle" | "saw" | "noise",
   "at": 0.0,             seconds from the effect's start
   "dur": 0.2,            seconds
   "freq": 440 | [from, to] | "A4",   Hz (a sweep is exponential), or a note name
   "notes": ["C5", "E5"], with "step": the layer again for each note, step seconds apart
   "repeat": [count, every],          the layer again count times, every seconds apart
   "gain": 0.5, "attack": 0.005, "release": 0.05,  linear ramps in and out
   "decay": 0.1,          exponential fall (time constant, seconds) after the attack
   "lowpass": 2000 | [from, to], "highpass": 200,  one-pole filters (Hz)
   "vibrato": [rate_hz, cents], "tremolo": [rate_hz, depth 0..1], "duty": 0.5 (square)}

An effect has "layers", and may have "level" (peak, 0..1, default 0.8), "length" (seconds; else
the end of its last layer) and "loop" (true: the end is cross-faded into the start, so the
effect repeats without a click, as the walk and engine sounds do).

Writes OUT/NAME.wav (22050 Hz, 16-bit mono) for every effect and OUT/effects.txt listing each
file with its length. Noise is seeded by the effect's name, so every build writes the same
files. A malformed recipe stops the step with one line naming the effect and the fault.
"""
import argparse
import json
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
WAVES = {"sine", "square", "triangle", "saw", "noise"}
NOTE_STEPS = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
LAYER_KEYS = {"wave", "at", "dur", "freq", "notes", "step", "repeat", "gain", "attack", "release",
              "decay", "lowpass", "highpass", "vibrato", "tremolo", "duty"}
EFFECT_KEYS = {"layers", "level", "length", "loop", "about"}


class RecipeError(Exception):
    pass


def note_freq(name):
    """'A4' -> 440.0; sharps with '#', flats with 'b' ('F#3', 'Bb2')."""
    if not isinstance(name, str) or len(name) < 2 or name[0] not in NOTE_STEPS:
        raise RecipeError(f"not a note: {name!r}")
    step = NOTE_STEPS[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        step, rest = step + 1, rest[1:]
    elif rest[0] == "b":
        step, rest = step - 1, rest[1:]
    try:
        octave = int(rest)
    except ValueError:
        raise RecipeError(f"not a note: {name!r}") from None
    return 440.0 * 2 ** ((step + (octave - 4) * 12) / 12)


def as_pair(v, what):
    if isinstance(v, (int, float)):
        return float(v), float(v)
    if isinstance(v, str):
        f = note_freq(v)
        return f, f
    if isinstance(v, list) and len(v) == 2:
        a, b = (note_freq(x) if isinstance(x, str) else x for x in v)
        if all(isinstance(x, (int, float)) for x in (a, b)):
            return float(a), float(b)
    raise RecipeError(f"{what}: a number, a note or [from, to]")


def number(layer, key, default, lo=None, hi=None):
    v = layer.get(key, default)
    if not isinstance(v, (int, float)) or isinstance(v, bool):
        raise RecipeError(f"{key}: a number")
    if (lo is not None and v < lo) or (hi is not None and v > hi):
        raise RecipeError(f"{key}: {v} is outside {lo}..{hi}")
    return float(v)


def expand(layer):
    """A layer with notes or repeat becomes several plain layers."""
    unknown = set(layer) - LAYER_KEYS
    if unknown:
        raise RecipeError(f"unknown layer key {sorted(unknown)[0]!r}")
    out = [dict(layer)]
    if "notes" in layer:
        notes = layer["notes"]
        if not isinstance(notes, list) or not notes:
            raise RecipeError("notes: a list of note names")
        step = number(layer, "step", number(layer, "dur", 0.1))
        out = []
        for i, n in enumerate(notes):
            one = {k: v for k, v in layer.items() if k not in ("notes", "step")}
            one["freq"] = n
            one["at"] = number(layer, "at", 0) + i * step
            out.append(one)
    if "repeat" in layer:
        rep = layer["repeat"]
        if not (isinstance(rep, list) and len(rep) == 2 and isinstance(rep[0], int) and rep[0] >= 1
                and isinstance(rep[1], (int, float)) and rep[1] >= 0):
            raise RecipeError("repeat: [count, every seconds]")
        more = []
        for one in out:
            for i in range(rep[0]):
                r = {k: v for k, v in one.items() if k != "repeat"}
                r["at"] = number(one, "at", 0) + i * rep[1]
                more.append(r)
        out = more
    return out


def render_layer(layer, buf, rng):
    kind = layer.get("wave", "sine")
    if kind not in WAVES:
        raise RecipeError(f"wave: one of {', '.join(sorted(WAVES))}")
    at = number(layer, "at", 0, 0, 30)
    dur = number(layer, "dur", 0.1, 0.001, 30)
    f0, f1 = as_pair(layer.get("freq", 440), "freq") if kind != "noise" else (0.0, 0.0)
    gain = number(layer, "gain", 0.5, 0, 4)
    attack = number(layer, "attack", 0.005, 0, 30)
    release = number(layer, "release", 0.02, 0, 30)
    decay = number(layer, "decay", 0, 0, 30)
    duty = number(layer, "duty", 0.5, 0.01, 0.99)
    lp = as_pair(layer["lowpass"], "lowpass") if "lowpass" in layer else None
    hp = number(layer, "highpass", 0, 0, RATE / 2)
    vib = layer.get("vibrato", [0, 0])
    trem = layer.get("tremolo", [0, 0])
    for name, v in (("vibrato", vib), ("tremolo", trem)):
        if not (isinstance(v, list) and len(v) == 2 and all(isinstance(x, (int, float)) for x in v)):
            raise RecipeError(f"{name}: [rate Hz, depth]")
    start = int(at * RATE)
    n = max(1, int(dur * RATE))
    need = start + n
    if len(buf) < need:
        buf.extend([0.0] * (need - len(buf)))
    phase = 0.0
    lp_state = hp_state = hp_prev = 0.0
    for i in range(n):
        t = i / RATE
        frac = i / n
        f = f0 * (f1 / f0) ** frac if f0 > 0 and f1 > 0 else f0 + (f1 - f0) * frac
        if vib[1]:
            f *= 2 ** (vib[1] * math.sin(2 * math.pi * vib[0] * t) / 1200)
        phase = (phase + f / RATE) % 1.0
        if kind == "sine":
            s = math.sin(2 * math.pi * phase)
        elif kind == "square":
            s = 1.0 if phase < duty else -1.0
        elif kind == "triangle":
            s = 4 * phase - 1 if phase < 0.5 else 3 - 4 * phase
        elif kind == "saw":
            s = 2 * phase - 1
        else:
            s = rng.uniform(-1, 1)
        if lp:
            cut = lp[0] * (lp[1] / lp[0]) ** frac if lp[0] > 0 and lp[1] > 0 else lp[0]
            a = 1 - math.exp(-2 * math.pi * cut / RATE)
            lp_state += a * (s - lp_state)
            s = lp_state
        if hp > 0:
            a = 1 / (1 + 2 * math.pi * hp / RATE)
            hp_state = a * (hp_state + s - hp_prev)
            hp_prev = s
            s = hp_state
        env = 1.0
        if attack > 0 and t < attack:
            env = t / attack
        elif decay > 0:
            env = math.exp(-(t - attack) / decay)
        left = dur - t
        if release > 0 and left < release:
            env *= max(0.0, left / release)
        if trem[1]:
            env *= 1 - trem[1] * (0.5 + 0.5 * math.sin(2 * math.pi * trem[0] * t))
        buf[start + i] += gain * env * s


def render_effect(name, recipe):
    if not isinstance(recipe, dict):
        raise RecipeError("an effect is an object with layers")
    unknown = set(recipe) - EFFECT_KEYS
    if unknown:
        raise RecipeError(f"unknown key {sorted(unknown)[0]!r}")
    layers = recipe.get("layers")
    if not isinstance(layers, list) or not layers:
        raise RecipeError("layers: a list of one or more layers")
    rng = random.Random(name)
    buf = []
    for i, layer in enumerate(layers):
        if not isinstance(layer, dict):
            raise RecipeError(f"layer {i + 1}: an object")
        try:
            for one in expand(layer):
                render_layer(one, buf, rng)
        except RecipeError as e:
            raise RecipeError(f"layer {i + 1}: {e}") from None
    length = number(recipe, "length", len(buf) / RATE, 0.01, 30)
    total = int(length * RATE)
    if recipe.get("loop"):
        # The tail past the length is folded back over the start with a cross-fade.
        fade = min(int(0.08 * RATE), total // 4)
        buf.extend([0.0] * max(0, total + fade - len(buf)))
        for i in range(fade):
            w = i / fade
            buf[i] = buf[i] * w + buf[total + i] * (1 - w)
    buf = (buf + [0.0] * total)[:total]
    peak = max((abs(s) for s in buf), default=0)
    level = number(recipe, "level", 0.8, 0.01, 1)
    scale = level / peak if peak > 0 else 0
    return [s * scale for s in buf]


def write_wav(path, samples):
    tmp = path + ".tmp"
    with wave.open(tmp, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))
    os.replace(tmp, path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--recipes", required=True, help="data/sound/effects.json")
    ap.add_argument("--out", required=True, help="folder the WAV files go to")
    args = ap.parse_args()
    try:
        with open(args.recipes, encoding="utf-8") as f:
            recipes = json.load(f)
    except (OSError, json.JSONDecodeError) as e:
        print(f"build-sound: {args.recipes}: {e}", file=sys.stderr)
        return 2
    effects = recipes.get("effects") if isinstance(recipes, dict) else None
    if not isinstance(effects, dict) or not effects:
        print(f"build-sound: {args.recipes}: needs an object \"effects\" of named recipes", file=sys.stderr)
        return 2
    os.makedirs(args.out, exist_ok=True)
    listing = []
    for name, recipe in effects.items():
        if not name.replace("_", "").isalnum():
            print(f"build-sound: {args.recipes}: {name!r}: a name is letters, digits and _", file=sys.stderr)
            return 2
        try:
            samples = render_effect(name, recipe)
        except RecipeError as e:
            print(f"build-sound: {args.recipes}: {name}: {e}", file=sys.stderr)
            return 2
        write_wav(os.path.join(args.out, name + ".wav"), samples)
        listing.append(f"{name}.wav {len(samples) / RATE:.2f}s")
    # An effect whose recipe is gone leaves with it.
    for old in os.listdir(args.out):
        if old.endswith(".wav") and old[:-4] not in effects:
            os.remove(os.path.join(args.out, old))
    with open(os.path.join(args.out, "effects.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(listing) + "\n")
    print(f"build-sound: {len(listing)} effects in {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
