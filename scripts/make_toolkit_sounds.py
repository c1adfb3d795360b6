#!/usr/bin/python3
"""Writes the program's eleven notification sounds into resources/sounds/ as short tones.

Our own simple sounds: 8 kHz, 8-bit mono PCM, each a few notes. Run it again after a change; the
WAV files are kept in the repository.
"""
import math
import wave
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "resources" / "sounds"
RATE = 8000

# name: list of (frequency in Hz, 0 for a pause; milliseconds)
SOUNDS = {
    "StorePoint.wav": [(1320, 60), (0, 20), (1760, 80)],
    "Success.wav": [(880, 80), (1320, 120)],
    "Warning.wav": [(660, 150), (0, 50), (660, 150)],
    "Error.wav": [(330, 250), (220, 250)],
    "Button.wav": [(2000, 25)],
    "Ready.wav": [(1100, 100), (1650, 100)],
    "Attention.wav": [(990, 100), (0, 40), (990, 100), (0, 40), (990, 100)],
    "Spoken_losttarget.wav": [(440, 120), (370, 120), (311, 200)],
    "Cut.wav": [(520, 120)],
    "Fill.wav": [(780, 120)],
    "OnGrade.wav": [(1040, 60), (0, 30), (1040, 60)],
}


def samples(notes):
    for frequency, ms in notes:
        count = RATE * ms // 1000
        for i in range(count):
            if frequency == 0:
                yield 128
                continue
            envelope = min(1.0, i / 40, (count - i) / 40)  # no clicks at the ends
            yield int(128 + 90 * envelope * math.sin(2 * math.pi * frequency * i / RATE))


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, notes in SOUNDS.items():
        with wave.open(str(OUT / name), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(1)
            out.setframerate(RATE)
            out.writeframes(bytes(samples(notes)))


if __name__ == "__main__":
    main()
