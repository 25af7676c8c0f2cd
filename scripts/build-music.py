#!/usr/bin/env python3
"""Writes the game's music as MIDI from the scores in data/music/scores.json, and renders each
with FluidSynth and a General MIDI soundfont into an Ogg Vorbis file.

A score is a tempo, a bar length, one chord per bar and its voices. A voice is either a written
line of notes ("A4:1.5 D5:0.5 r:1 C4+E4+G4:2": note or chord or rest, colon, beats) or a
pattern played over the chords:

  pad        the chord held through the bar          bass     the root, two per bar
  bass8      the root in eighths                     ostinato root-root-fifth-root-octave in eighths
  arp        the chord up and down in eighths        stabs    the chord on the off-beats
  timpani    root and fifth on beats 1 and 3         drums    lines of sixteenths per drum
                                                              ("x" hit, "o" accent, "." rest)

A bar may hold two chords ("F,G": half a bar each). A voice names its General MIDI program,
octave (patterns), velocity and the passes it plays in when the score repeats ("repeat": 2
plays the bars twice, "passes": [2] only the second time). A looping track is cut to its exact
length and the sound ringing past the end is folded over its start, so it repeats seamlessly.

Writes OUT/NAME.mid and OUT/NAME.ogg for every track and OUT/music.txt with each file's
length. Without fluidsynth, oggenc or the soundfont the MIDI files are still written, a warning
says what is missing, and the step succeeds without music.txt, so it runs again at the next
build (the game meanwhile plays no music).
"""
import argparse
import array
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

TPB = 480  # MIDI ticks per beat
NOTE_STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
QUALITIES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10), "maj7": (0, 4, 7, 11),
             "dim": (0, 3, 6), "sus4": (0, 5, 7), "sus2": (0, 2, 7), "5": (0, 7)}
DRUMS = {"kick": 36, "snare": 38, "rim": 37, "hat": 42, "openhat": 46, "crash": 49, "ride": 51,
         "tomlow": 45, "tommid": 47, "tomhigh": 50, "clap": 39}


class ScoreError(Exception):
    pass


def pitch_class(text):
    if not text or text[0] not in NOTE_STEPS:
        raise ScoreError(f"not a note name: {text!r}")
    pc = NOTE_STEPS[text[0]]
    rest = text[1:]
    while rest[:1] in ("#", "b"):
        pc += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return pc % 12, rest


def midi_note(text):
    """'A4' -> 69."""
    pc, rest = pitch_class(text)
    try:
        octave = int(rest)
    except ValueError:
        raise ScoreError(f"not a note: {text!r}") from None
    # B#/Cb move across the octave line with their letter.
    base = NOTE_STEPS[text[0]]
    shift = pc - base
    if shift > 6:
        shift -= 12
    if shift < -6:
        shift += 12
    n = (octave + 1) * 12 + base + shift
    if not 0 <= n <= 127:
        raise ScoreError(f"note out of range: {text!r}")
    return n


def parse_chord(text):
    """'F#m7/C#' -> (root pitch class, intervals, bass pitch class)."""
    main, _, bass = text.partition("/")
    root, quality = pitch_class(main)
    if quality not in QUALITIES:
        raise ScoreError(f"unknown chord quality in {text!r}")
    bass_pc = pitch_class(bass)[0] if bass else root
    return root, QUALITIES[quality], bass_pc


def parse_line(text):
    """'A4:1.5 r:1 C4+E4:2' -> [(notes, beats)]."""
    out = []
    for word in text.split():
        what, sep, beats = word.partition(":")
        if not sep:
            raise ScoreError(f"{word!r}: note:beats")
        try:
            b = float(beats)
        except ValueError:
            raise ScoreError(f"{word!r}: the beats are a number") from None
        if b <= 0:
            raise ScoreError(f"{word!r}: the beats are above 0")
        notes = [] if what == "r" else [midi_note(n) for n in what.split("+")]
        out.append((notes, b))
    return out


class Track:
    def __init__(self, channel, program):
        self.channel, self.program = channel, program
        self.events = []  # (tick, order, bytes)

    def note(self, tick, length, note, velocity):
        velocity = max(1, min(127, int(velocity)))
        self.events.append((tick, 1, bytes([0x90 | self.channel, note, velocity])))
        self.events.append((tick + max(1, length), 0, bytes([0x80 | self.channel, note, 0])))

    def chunk(self, name):
        data = bytearray()
        data += b"\x00\xff\x03" + vlq(len(name)) + name.encode()
        if self.channel != 9:
            data += b"\x00" + bytes([0xC0 | self.channel, self.program])
        data += b"\x00" + bytes([0xB0 | self.channel, 91, 50])  # reverb
        last = 0
        for tick, _, ev in sorted(self.events, key=lambda e: (e[0], e[1])):
            data += vlq(tick - last) + ev
            last = tick
        data += b"\x00\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def voiced(root_pc, octave):
    return (octave + 1) * 12 + root_pc


def play_pattern(track, kind, voice, bar_chords, bar_tick, bar_beats):
    """One bar of a pattern voice; bar_chords is a list of (root, intervals, bass)."""
    octave = voice.get("octave", 3)
    vel = voice.get("velocity", 80)
    span = bar_beats * TPB // len(bar_chords)
    eighth = TPB // 2
    for k, (root, ivs, bass) in enumerate(bar_chords):
        t0 = bar_tick + k * span
        base = voiced(root, octave)
        low = voiced(bass, octave)
        if kind == "pad":
            for iv in ivs:
                track.note(t0, span - 10, base + iv, vel)
        elif kind == "bass":
            for j in range(0, span, 2 * TPB):
                track.note(t0 + j, min(2 * TPB, span - j) - 20, low if j == 0 else base, vel)
        elif kind == "bass8":
            for j in range(0, span, eighth):
                track.note(t0 + j, eighth - 40, low, vel + (12 if j % TPB == 0 else 0))
        elif kind == "ostinato":
            shape = [0, 0, 7, 0, 12, 0, 7, 0]
            for i, j in enumerate(range(0, span, eighth)):
                track.note(t0 + j, eighth - 60, low + shape[i % 8], vel + (15 if i % 4 == 0 else 0))
        elif kind == "arp":
            tones = [base + iv for iv in ivs] + [base + 12]
            order = tones + tones[-2:0:-1]
            for i, j in enumerate(range(0, span, eighth)):
                track.note(t0 + j, eighth * 2, order[i % len(order)], vel - (0 if i % 2 == 0 else 10))
        elif kind == "stabs":
            for j in range(eighth, span, TPB):
                for iv in ivs:
                    track.note(t0 + j, eighth - 80, base + iv, vel)
        elif kind == "timpani":
            for j in range(0, span, 2 * TPB):
                track.note(t0 + j, TPB, low if (j // (2 * TPB)) % 2 == 0 else low + 7 - 12, vel)
        else:
            raise ScoreError(f"unknown pattern {kind!r}")


def play_drums(track, voice, bar_tick, bar_beats, bar_index):
    lines = voice.get("lines")
    if not isinstance(lines, dict) or not lines:
        raise ScoreError("drums: needs \"lines\" of sixteenths per drum")
    sixteenth = TPB // 4
    vel = voice.get("velocity", 90)
    every = voice.get("crashEvery", 0)
    for drum, line in lines.items():
        if drum not in DRUMS:
            raise ScoreError(f"unknown drum {drum!r} (one of {', '.join(DRUMS)})")
        if len(line) != bar_beats * 4:
            raise ScoreError(f"drums: {drum}: {len(line)} sixteenths in a bar of {bar_beats * 4}")
        for i, c in enumerate(line):
            if c in "xo":
                track.note(bar_tick + i * sixteenth, sixteenth, DRUMS[drum], vel + (20 if c == "o" else 0))
    if every and bar_index % every == 0:
        track.note(bar_tick, TPB, DRUMS["crash"], vel + 10)


def compose(name, score):
    """The MIDI file of one score, and its length in seconds."""
    tempo = score.get("tempo")
    beats = score.get("beats", 4)
    if not isinstance(tempo, (int, float)) or not 30 <= tempo <= 300:
        raise ScoreError("tempo: beats a minute, 30..300")
    chords_text = score.get("chords", "")
    bars = [[parse_chord(c) for c in bar.split(",")] for bar in chords_text.split()]
    if not bars:
        raise ScoreError("chords: one chord (or two, \"F,G\") per bar")
    repeat = score.get("repeat", 1)
    voices = score.get("voices")
    if not isinstance(voices, list) or not voices:
        raise ScoreError("voices: a list")
    bar_ticks = beats * TPB
    pass_ticks = len(bars) * bar_ticks
    tracks = []
    for vi, voice in enumerate(voices):
        try:
            channel = 9 if voice.get("pattern") == "drums" else voice.get("channel", vi if vi < 9 else vi + 1)
            track = Track(channel, voice.get("program", 0))
            passes = voice.get("passes", list(range(1, repeat + 1)))
            for p in range(repeat):
                if p + 1 not in passes:
                    continue
                start = p * pass_ticks
                if "notes" in voice:
                    line = parse_line(voice["notes"])
                    total = sum(b for _, b in line)
                    if abs(total - len(bars) * beats) > 1e-6:
                        raise ScoreError(f"notes: {total:g} beats for {len(bars)} bars of {beats}")
                    t = 0.0
                    shift = 12 * voice.get("octave", 0)
                    for notes, b in line:
                        tick = start + int(round(t * TPB))
                        length = int(round(b * TPB * voice.get("legato", 0.92)))
                        accent = 10 if abs(t % beats) < 1e-6 else 0
                        for n in notes:
                            track.note(tick, length, n + shift, voice.get("velocity", 90) + accent)
                        t += b
                elif voice.get("pattern") == "drums":
                    for bi in range(len(bars)):
                        play_drums(track, voice, start + bi * bar_ticks, beats, bi)
                elif "pattern" in voice:
                    for bi, bar in enumerate(bars):
                        play_pattern(track, voice["pattern"], voice, bar, start + bi * bar_ticks, beats)
                else:
                    raise ScoreError("a voice has \"notes\" or a \"pattern\"")
            tracks.append(track.chunk(voice.get("name", f"voice{vi + 1}")))
        except ScoreError as e:
            raise ScoreError(f"voice {vi + 1}: {e}") from None
    us = int(60_000_000 / tempo)
    meta = bytearray(b"\x00\xff\x51\x03" + us.to_bytes(3, "big"))
    meta += b"\x00\xff\x58\x04" + bytes([beats, 2, 24, 8])
    end_tick = repeat * pass_ticks
    meta += vlq(end_tick) + b"\xff\x2f\x00"
    head = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks) + 1, TPB)
    midi = head + b"MTrk" + struct.pack(">I", len(meta)) + bytes(meta) + b"".join(tracks)
    return midi, end_tick / TPB * 60 / tempo


def fold_loop(path, seconds, loop=True):
    """Cuts a WAV to seconds and mixes what rings on past that over its start; a cue that
    does not loop keeps its last chord ringing for a while and then fades out."""
    with wave.open(path, "rb") as w:
        params = w.getparams()
        frames = w.readframes(w.getnframes())
    if params.sampwidth != 2:
        return
    pcm = array.array("h", frames)
    ch = params.nchannels
    if not loop:
        keep = int((seconds + 2.5) * params.framerate) * ch
        fade = int(1.0 * params.framerate) * ch
        pcm = pcm[:keep]
        for i in range(max(0, len(pcm) - fade), len(pcm)):
            pcm[i] = int(pcm[i] * (len(pcm) - i) / fade)
        with wave.open(path, "wb") as w:
            w.setparams(params)
            w.writeframes(pcm.tobytes())
        return
    total = int(seconds * params.framerate) * ch
    if len(pcm) < total:
        pcm.extend([0] * (total - len(pcm)))
    tail = pcm[total:]
    body = pcm[:total]
    for i in range(min(len(tail), total)):
        body[i] = max(-32768, min(32767, body[i] + tail[i]))
    with wave.open(path, "wb") as w:
        w.setparams(params)
        w.writeframes(body.tobytes())


def peak_of(path):
    with wave.open(path, "rb") as w:
        pcm = array.array("h", w.readframes(w.getnframes()))
    return max((abs(v) for v in pcm), default=0) / 32768


def render(mid, ogg, soundfont, seconds, loop, quality):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "out.wav")
        subprocess.run(["fluidsynth", "-ni", "-q", "-F", wav, "-T", "wav", "-r", "44100", "-g", "0.6",
                        soundfont, mid], check=True, stdout=subprocess.DEVNULL)
        fold_loop(wav, seconds, loop)
        peak = peak_of(wav)
        with wave.open(wav, "rb") as w:
            length = w.getnframes() / w.getframerate()
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "-o", ogg + ".tmp", wav], check=True)
        os.replace(ogg + ".tmp", ogg)
    return length, peak


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--scores", required=True, help="data/music/scores.json")
    ap.add_argument("--out", required=True, help="folder the MIDI and OGG files go to")
    ap.add_argument("--soundfont", default="/usr/share/sounds/sf2/FluidR3_GM.sf2")
    ap.add_argument("--quality", type=int, default=4, help="oggenc quality")
    args = ap.parse_args()
    try:
        with open(args.scores, encoding="utf-8") as f:
            scores = json.load(f).get("tracks")
    except (OSError, json.JSONDecodeError, AttributeError) as e:
        print(f"build-music: {args.scores}: {e}", file=sys.stderr)
        return 2
    if not isinstance(scores, dict) or not scores:
        print(f"build-music: {args.scores}: needs an object \"tracks\" of named scores", file=sys.stderr)
        return 2
    os.makedirs(args.out, exist_ok=True)
    missing = [t for t in ("fluidsynth", "oggenc") if not shutil.which(t)]
    if not os.path.isfile(args.soundfont):
        missing.append(args.soundfont)
    if missing:
        print(f"build-music: warning: {', '.join(missing)} missing (scripts/install-deps.sh): "
              "the MIDI files are written, the game plays no music", file=sys.stderr)
    listing = []
    for name, score in scores.items():
        try:
            midi, seconds = compose(name, score)
        except (ScoreError, TypeError, ValueError) as e:
            print(f"build-music: {args.scores}: {name}: {e}", file=sys.stderr)
            return 2
        mid = os.path.join(args.out, name + ".mid")
        with open(mid, "wb") as f:
            f.write(midi)
        if missing:
            listing.append(f"{name}.mid {seconds:.1f}s")
            continue
        loop = bool(score.get("loop", True))
        try:
            length, peak = render(mid, os.path.join(args.out, name + ".ogg"), args.soundfont, seconds, loop,
                                  args.quality)
        except (subprocess.CalledProcessError, OSError) as e:
            print(f"build-music: {name}: rendering failed: {e}", file=sys.stderr)
            return 1
        listing.append(f"{name}.ogg {length:.1f}s{' loop' if loop else ''} peak {peak:.2f}")
    # A track whose score is gone leaves with it.
    for old in os.listdir(args.out):
        stem, ext = os.path.splitext(old)
        if ext in (".mid", ".ogg") and stem not in scores:
            os.remove(os.path.join(args.out, old))
    # The listing is the step's output: without it (nothing rendered) the step runs again at the
    # next build, once the missing tools may be there.
    listing_path = os.path.join(args.out, "music.txt")
    if missing:
        if os.path.exists(listing_path):
            os.remove(listing_path)
        print(f"build-music: {len(listing)} scores written as MIDI in {args.out}")
        return 0
    with open(listing_path, "w", encoding="utf-8") as f:
        f.write("\n".join(listing) + "\n")
    print(f"build-music: {len(listing)} tracks in {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
