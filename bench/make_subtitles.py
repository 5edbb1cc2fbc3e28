#!/usr/bin/env python3
"""Writes a deterministic subtitle file for the benchmarks.

    make_subtitles.py OUTPUT [--lines N] [--seed S]

Lines look like MicroDVD subtitles ("{1025}{1090}Good evening."), end in CR LF
and average about 50 bytes, so 1,000,000 lines make about 50 MB. The same
seed always gives the same bytes, and a shorter file is a prefix of a longer
one. bench/subtitle_text.hpp generates the same text in memory.
"""
import argparse
import sys

# Spoken lines of varied length, a few with accents so the text is not pure ASCII.
PHRASES = [
    "Yes.",
    "No!",
    "Why?",
    "Hello?",
    "Come on.",
    "Let's go.",
    "Thank you.",
    "Très bien.",
    "Good evening.",
    "I don't know.",
    "What happened?",
    "Where were you?",
    "Nobody told me.",
    "Where's the key?",
    "Où est-il passé ?",
    "Get in the car. Now.",
    "- Are you sure? - Absolutely.",
    "Don't tell anyone what you saw.",
    "You should have called me first.",
    "We have to leave before sunrise.",
    "The train leaves at seven o'clock.",
    "I was out all night looking for you.",
    "Il faut partir avant que la nuit tombe.",
    "I never thought I'd say this, but I missed this old place.",
    "If we don't find him by tomorrow, the whole plan falls apart.",
    "She said she'd be here at nine, but nobody has seen her since.",
    "Ladies and gentlemen, please welcome our guest of honour tonight!",
    "Listen to me. Whatever happens, you stay right here, understood?",
    "I've read the report twice and it still doesn't make any sense.",
    "You can't just walk in here after ten years and expect a welcome.",
    "Captain, we're picking up a signal from the other side of the moon.",
    "Je ne sais pas ce qu'il voulait dire, mais ça ne me plaît pas.",
]
PHRASE_BYTES = [p.encode("utf-8") for p in PHRASES]

MASK64 = (1 << 64) - 1
FILM_START = 1000
FILM_END = 180000  # two hours at 25 frames per second; frame numbers then restart


class Generator:
    """A 64-bit LCG (Knuth's MMIX constants); tiny, and easy to mirror in C++."""

    def __init__(self, seed: int) -> None:
        self.state = seed & MASK64
        self.frame = FILM_START

    def below(self, n: int) -> int:
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & MASK64
        return (self.state >> 33) % n

    def phrase(self) -> bytes:
        return PHRASE_BYTES[self.below(len(PHRASE_BYTES))]

    def line(self) -> bytes:
        start = self.frame + self.below(40)
        end = start + 30 + self.below(120)
        self.frame = end
        if self.frame > FILM_END:
            self.frame = FILM_START + self.below(500)
        frames = b"{%d}{%d}" % (start, end)
        kind = self.below(100)
        if kind < 70:
            return frames + self.phrase()
        if kind < 85:  # two rows on screen
            return frames + self.phrase() + b"|" + self.phrase()
        if kind < 91:  # a style tag after the frames stays in the text
            return frames + b"{y:i}" + self.phrase()
        if kind < 94:
            return self.phrase()
        if kind < 97:
            return self.phrase() + b"|" + self.phrase()
        return frames  # an empty subtitle


def write(path: str, lines: int, seed: int) -> None:
    gen = Generator(seed)
    with open(path, "wb") as out:
        done = 0
        while done < lines:
            batch = min(65536, lines - done)
            out.write(b"".join(gen.line() + b"\r\n" for _ in range(batch)))
            done += batch


def main() -> int:
    parser = argparse.ArgumentParser(description="Write a deterministic subtitle file.")
    parser.add_argument("output")
    parser.add_argument("--lines", type=int, default=1_000_000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if args.lines < 0:
        parser.error("--lines must not be negative")
    write(args.output, args.lines, args.seed)
    return 0


if __name__ == "__main__":
    sys.exit(main())
