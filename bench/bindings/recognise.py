"""A phrase through the Python package, as a game recognises one: the vocabulary opened, every
phrase of the file recognised once to warm up, then ROUNDS times over, timed. Prints the
nanoseconds a phrase took; fails when one was not recognised.

Usage: recognise.py DICTIONARY PHRASES ROUNDS TEMPLATE..."""
import sys
import time

import veltron


def main() -> int:
    dictionary, phrases_path, rounds, *templates = sys.argv[1:]
    with open(phrases_path, encoding="utf-8") as file:
        phrases = file.read().splitlines()
    with veltron.open(templates, dictionary=dictionary) as r:
        recognise = r.recognise
        if any(recognise(phrase).outcome != veltron.Outcome.RECOGNISED for phrase in phrases):
            print("a phrase was not recognised", file=sys.stderr)
            return 1
        start = time.perf_counter_ns()
        for _ in range(int(rounds)):
            for phrase in phrases:
                recognise(phrase)
        took = time.perf_counter_ns() - start
    print(took / (int(rounds) * len(phrases)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
