#!/usr/bin/env python3
"""A small Gin Rummy engine for the engine protocol (protocol/ENGINE.md).

It keeps its own hand from the host's lines and plays plainly: it takes the
upcard when the card melds with two of its cards, throws its highest card
that is in no meld, and knocks as soon as the rules allow. Try it with

    ginrummy-tool duel --a "ext:python3 tools/engines/simple_engine.py" --b classic --games 100
"""
import sys

FACES = {"a": 1, "j": 11, "q": 12, "k": 13}
KNOCK_LIMIT = 10


def parse(card):
    face, suit = card.split(",")[:2]
    rank = FACES.get(face) or int(face)
    return rank, suit


def value(card):
    return min(parse(card)[0], 10)


def grouped_deadwood(hand):
    """The rules' reading of a computer's seat: whole runs first, then sets."""
    cards = {parse(c): c for c in hand}
    in_runs = set()
    for suit in "cshd":
        ranks = sorted(r for r, s in cards if s == suit)
        block = []
        for rank in ranks + [None]:
            if block and (rank is None or rank != block[-1] + 1):
                if len(block) >= 3:
                    in_runs.update((r, suit) for r in block)
                block = []
            if rank is not None:
                block.append(rank)
    rest = [key for key in cards if key not in in_runs]
    counts = {}
    for rank, _ in rest:
        counts[rank] = counts.get(rank, 0) + 1
    return [cards[key] for key in rest if counts[key[0]] < 3]


def melds_with(hand, card):
    rank, suit = parse(card)
    keys = {parse(c) for c in hand}
    if sum(1 for r, s in keys if r == rank and s != suit) >= 2:
        return True
    has = lambda r: (r, suit) in keys
    return (has(rank - 1) and (has(rank - 2) or has(rank + 1))) or (has(rank + 1) and has(rank + 2))


def knock_count(deadwood):
    if not deadwood:
        return 0
    highest = max(deadwood, key=lambda c: parse(c)[0])
    return sum(value(c) for c in deadwood) - value(highest)


def main():
    seat, hand, pile, just_taken = 0, [], [], None

    def say(line):
        sys.stdout.write(line + "\n")
        sys.stdout.flush()

    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        command, args = words[0], words[1:]
        if command == "ginrummy":
            say("id name simple_engine.py")
            say("ginrummy ok")
        elif command == "newgame":
            seat = int(args[0])
        elif command == "round":
            hand, pile, just_taken = [], [], None
        elif command == "hand":
            hand = list(args)
        elif command == "upcard":
            pile.append(args[0])
        elif command == "took":
            pile.pop()
            if int(args[0]) == seat:
                hand.append(args[1])
                just_taken = args[1]
        elif command == "drew" and int(args[0]) == seat:
            hand.append(args[1])
        elif command == "discarded":
            pile.append(args[1])
            if int(args[0]) == seat:
                hand.remove(args[1])
                just_taken = None
        elif command == "go":
            kind = args[0]
            if kind in ("pick", "draw"):
                if pile and melds_with(hand, pile[-1]):
                    say("take")
                else:
                    say("pass" if kind == "pick" else "stock")
            elif kind == "stock":
                say("stock")
            else:
                deadwood = grouped_deadwood(hand)
                if not deadwood:
                    say("knock")
                    continue
                if knock_count(deadwood) <= KNOCK_LIMIT:
                    # The knock card may be any card; the highest deadwood goes.
                    say("knock " + max(deadwood, key=value))
                    continue
                choices = [c for c in deadwood if c != just_taken] or [c for c in hand if c != just_taken]
                say("discard " + max(choices, key=value))
        elif command == "quit":
            break


if __name__ == "__main__":
    main()
