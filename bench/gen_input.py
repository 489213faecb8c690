#!/usr/bin/env python3
"""Writes an input for lossless: schema lines, an empty line, dependencies.

Families:
  textbook              five schemas over A..E and five dependencies (lossless)
  chain N               schemas {Ai, Ai+1} for i = 0..N-1 and the dependencies
                        Ai->Ai+1 for i = N-1 down to 1: every pass moves one
                        step, about N passes (lossless)
  wide R C F [--seed S] R random schemas of 2 to 6 of the attributes X0..X(C-1),
                        F random dependencies with 1 to 3 names on the left and
                        1 to 2 on the right, all of them attributes of some
                        schema
  slow N B R            built to be slow: the chain N, whose last attribute
                        feeds the pair P->Z, Q->Z over the schemas {AN,P},
                        {Q}, {P,Q}, {W,Z} (its passes never settle); B ballast
                        dependencies that can never write (right side within
                        the left, or a left side on W, which one row alone
                        holds); every chain dependency written R times in a
                        row, spelled differently (not lossless)
  arrows ROWS BYTES     ROWS schemas "Xi," (an attribute and the empty name),
                        then "->" lines (the empty name determines itself) up
                        to BYTES bytes of input
  long N F              long left sides: the schemas {0, Ai, Ai+1} of a chain
                        of N rows (every row holds 0, row 0 also X0..X(F-1)),
                        the chain's dependencies, then F dependencies
                        0,A1,...,AN->Xj: the chain writes one of their left
                        columns in every pass (lossless)
  steps N               many passes over two rows: row 0 holds A0..AN, row 1
                        A0 and Z, and Ai->Ai+1 listed from i = N-1 down to 0:
                        row 1 gains one "a" per pass, N passes (lossless; Z
                        keeps row 0 from being all "a" before the chase)
  huge ROWS ATTRS       a huge tableau from a small file: ROWS schemas, the
                        first holding all ATTRS attributes X0..X(ATTRS-1), the
                        others one each, and X0->X1 (row 0 is all "a" before
                        any pass: lossless)
  hostile KIND BYTES    inputs of about BYTES bytes aimed at lossless-explain's
                        --show parts and at lossless-normalize (KIND below)
  flip ROWS PAIRS       schemas A, B, ROWS times A,B, and C; PAIRS times the
                        pair A->C, B->C: the A,B rows flip their C symbol at
                        every dependency of the first passes, a small tableau
                        with ROWS * 2 * PAIRS writes a pass

Hostile kinds (N is chosen to fill BYTES):
  preservation  the chain schemas {Ai, Ai+1}, i < 1000, with Ai->Ai+1, then
                A0->A1000 repeated: every repeat is preserved in 1,000 steps
                and reaches 1,001 attributes
  pairs         the same chain, then distinct Ai,Aj->A1000 (i < j): no two
                alike, each preserved in up to 1,000 steps
  cover         1,000 attributes; dependencies of 100 random names on the
                left and one on the right, each left side a superset of the
                last one's (much to drop as extraneous or redundant)
  closure       Ai->Ai+1 over schemas of 1,000 attributes each: the closure
                of A0 adds one attribute per step, N steps
  keys          schemas of the pairs Ai<->Bi, 14 pairs each (16,384 keys a
                schema), names of 40 bytes
  synthesis     R of 100,000 attributes: A->B for 50,000 pairs of them (3NF:
                50,000 groups, a key of 50,000 attributes)
  bcnf          one schema of 100 attributes and random dependencies of 1 to 6
                names on the left (the BCNF decomposition runs into its limit)
  control       schemas and dependencies whose names are made of control
                bytes (every byte 1 to 31 but LF, and DEL)
  padding       a long name X in the first schema X,A, then the schemas A,B
                and X->B, A->X, X making half of BYTES: X heads a column
                and labels a row of every tableau
  long_steps    a long name X (half of BYTES) and the chain schemas {Ai, Ai+1},
                i < 1000, the first also holding X; A0->X, Ai->Ai+1, then
                A0->A1000 repeated: every repeat's preservation adds X in its
                first step and reaches it
  long_closures one schema of A0..A80 and a name X (most of BYTES); the
                chain Ai->Ai+1, A80->X, then every Ai->Aj, j > i + 1: each
                is redundant in the cover, its closure holding X
  schemas       2,000 schemas of two attributes each, no attribute in two
                (the chase writes nothing), and random dependencies over
                the 4,000 attributes, 1 to 3 names on the left and one on
                the right: every schema's projection meets most of F

Examples:
  gen_input.py textbook
  gen_input.py chain 1000 -o chain_1000.txt
  gen_input.py wide 5000 1000 5000 --seed 7 -o wide.txt
  gen_input.py slow 500 1000 2 -o slow.txt
  gen_input.py arrows 1000 1048576 -o arrows.txt
  gen_input.py long 1000 3 -o long.txt
  gen_input.py steps 60000 -o steps.txt
  gen_input.py huge 1000 100000 -o huge.txt
  gen_input.py flip 10 15000 -o flip.txt
"""

import argparse
import random
import sys


def textbook():
    schemas = [["A", "D"], ["A", "B"], ["B", "E"], ["C", "D", "E"], ["A", "E"]]
    deps = [(["A"], ["C"]), (["B"], ["C"]), (["C"], ["D"]),
            (["D", "E"], ["C"]), (["C", "E"], ["A"])]
    return schemas, deps


def chain(n):
    schemas = [["A%d" % i, "A%d" % (i + 1)] for i in range(n)]
    deps = [(["A%d" % i], ["A%d" % (i + 1)]) for i in range(n - 1, 0, -1)]
    return schemas, deps


def wide(rows, columns, dep_count, seed):
    rng = random.Random(seed)
    names = ["X%d" % c for c in range(columns)]
    schemas = []
    for _ in range(rows):
        size = rng.randint(2, min(6, columns))
        schemas.append(sorted(rng.sample(names, size),
                              key=lambda s: int(s[1:])))
    # Dependencies name only attributes that some schema has.
    used = sorted({name for schema in schemas for name in schema},
                  key=lambda s: int(s[1:]))
    deps = []
    for _ in range(dep_count):
        left = rng.sample(used, min(rng.randint(1, 3), len(used)))
        rest = [name for name in used if name not in left] or used
        right = rng.sample(rest, min(rng.randint(1, 2), len(rest)))
        deps.append((left, right))
    return schemas, deps


def slow(n, ballast, repeats):
    a = ["A%d" % i for i in range(n + 1)]
    schemas = [[a[i], a[i + 1]] for i in range(n)]
    # Each pass the chain gives "a" in its last attribute, and so in P, to
    # one more row: the class of P grows and its first row moves, so the
    # tableau never repeats before the chain is done.
    schemas += [[a[n], "P"], ["Q"], ["P", "Q"], ["W", "Z"]]
    spellings = [
        lambda l, r: ([l], [r]),
        lambda l, r: ([l, l], [r]),
        lambda l, r: ([l], [r, l]),
        lambda l, r: ([l], [r, r]),
    ]
    deps = [([a[n]], ["P"])]
    for i in range(n - 1, 0, -1):
        for k in range(repeats):
            deps.append(spellings[k % len(spellings)](a[i], a[i + 1]))
    deps += [(["P"], ["Z"]), (["Q"], ["Z"])]
    # Ballast, spread evenly among the dependencies above.
    extra = []
    for k in range(ballast):
        i = 1 + k * 7919 % n
        if k % 2 == 0:
            extra.append(([a[i], a[i - 1]], [a[i]]))
        else:
            extra.append((["W"], [a[i]]))
    merged = []
    step = len(deps) / (ballast + 1) if ballast else 0
    j = 0
    for k, dep in enumerate(deps):
        merged.append(dep)
        while j < ballast and (j + 1) * step <= k + 1:
            merged.append(extra[j])
            j += 1
    merged += extra[j:]
    return schemas, merged


def arrows(rows, size):
    schemas = [["X%d" % i, ""] for i in range(rows)]
    head = len(render(schemas, []))
    deps = [([""], [""])] * max(0, (size - head) // 3)
    return schemas, deps


def long_left(n, f):
    a = ["A%d" % i for i in range(n + 1)]
    x = ["X%d" % j for j in range(f)]
    schemas = [["0", a[i], a[i + 1]] + (x if i == 0 else []) for i in range(n)]
    deps = [([a[i]], [a[i + 1]]) for i in range(n - 1, 0, -1)]
    deps += [(["0"] + a[1:], [x[j]]) for j in range(f)]
    return schemas, deps


def steps(n):
    a = ["A%d" % i for i in range(n + 1)]
    schemas = [a, [a[0], "Z"]]
    deps = [([a[i]], [a[i + 1]]) for i in range(n - 1, -1, -1)]
    return schemas, deps


def huge(rows, attrs):
    x = ["X%d" % j for j in range(attrs)]
    schemas = [x] + [[x[i % attrs]] for i in range(1, rows)]
    return schemas, [([x[0]], [x[1 % attrs]])]
def hostile(kind, size):
    if kind == "preservation":
        n = 1000
        a = ["A%d" % i for i in range(n + 1)]
        schemas = [[a[i], a[i + 1]] for i in range(n)]
        deps = [([a[i]], [a[i + 1]]) for i in range(n)]
        head = len(render(schemas, deps))
        line = len("%s->%s\n" % (a[0], a[n]))
        deps += [([a[0]], [a[n]])] * max(0, (size - head) // line)
        return schemas, deps
    if kind == "pairs":
        n = 1000
        a = ["A%d" % i for i in range(n + 1)]
        schemas = [[a[i], a[i + 1]] for i in range(n)]
        deps = [([a[i]], [a[i + 1]]) for i in range(n)]
        used = len(render(schemas, deps))
        for i in range(n):
            for j in range(i + 1, n):
                used += len("%s,%s->%s\n" % (a[i], a[j], a[n]))
                if used > size:
                    return schemas, deps
                deps.append(([a[i], a[j]], [a[n]]))
        return schemas, deps
    if kind == "cover":
        rng = random.Random(1)
        names = ["C%d" % i for i in range(1000)]
        schemas = [names[i:i + 10] for i in range(0, len(names), 10)]
        deps, used = [], len(render(schemas, []))
        left = set(rng.sample(names, 100))
        while True:
            left.add(rng.choice(names))
            right = rng.choice(names)
            dep = (sorted(left, key=lambda s: int(s[1:])), [right])
            used += len(",".join(dep[0])) + len(right) + 3
            if used > size:
                return schemas, deps
            deps.append(dep)
            if len(left) > 150:
                left = set(rng.sample(names, 100))
    if kind == "closure":
        n = max(1, size // 24)
        a = ["A%d" % i for i in range(n + 1)]
        # Schemas of 1,000 attributes: a tableau small enough to explain.
        schemas = [a[i:i + 1000] for i in range(0, n + 1, 1000)]
        return schemas, [([a[i]], [a[i + 1]]) for i in range(n)]
    if kind == "keys":
        pad = "k" * 32
        per, schemas, deps, used, k = 14, [], [], 0, 0
        while True:
            pairs = [("A%d%s" % (k + i, pad), "B%d%s" % (k + i, pad)) for i in range(per)]
            cost = sum(3 * (len(x) + len(y)) + 8 for x, y in pairs)
            if used + cost > size:
                return schemas, deps
            used += cost
            schemas.append([x for pair in pairs for x in pair])
            deps += [([x], [y]) for x, y in pairs] + [([y], [x]) for x, y in pairs]
            k += per
    if kind == "synthesis":
        # Three-letter names, to fit 100,000 of them in under 1 MB.
        n = 50000
        digits = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
        names = [digits[i // 3844] + digits[i // 62 % 62] + digits[i % 62] for i in range(2 * n)]
        a, b = names[:n], names[n:]
        schemas = [a[i:i + 1000] + b[i:i + 1000] for i in range(0, n, 1000)]
        return schemas, [([a[i]], [b[i]]) for i in range(n)]
    if kind == "bcnf":
        rng = random.Random(1)
        names = ["X%d" % i for i in range(100)]
        deps, used = [], len(render([names], []))
        while True:
            left = rng.sample(names, rng.randint(1, 6))
            right = rng.choice([x for x in names if x not in left])
            used += len(",".join(left)) + len(right) + 3
            if used > size or len(deps) >= 150:
                return [names], deps
            deps.append((left, [right]))
    if kind == "control":
        bytes_ = [c for c in range(1, 32) if c != 10] + [127]
        names = []
        for i in range(max(2, size // 400)):
            names.append("".join(chr(bytes_[(i + k) % len(bytes_)]) for k in range(6)) + "%d" % i)
        schemas = [names[i:i + 40] for i in range(0, len(names), 40)]
        deps = [([names[i]], [names[i + 1]]) for i in range(len(names) - 1)]
        return schemas, deps
    if kind == "padding":
        # X is written three times: half of BYTES in all.
        x = "X" * max(33, size // 6)
        rows = max(1, (size - 3 * len(x)) // 4)
        return [[x, "A"]] + [["A", "B"]] * rows, [(["A"], [x]), ([x], ["B"])]
    if kind == "long_steps":
        n = 1000
        x = "X" * max(33, size // 4)  # written twice
        a = ["A%d" % i for i in range(n + 1)]
        schemas = [[x, a[0], a[1]]] + [[a[i], a[i + 1]] for i in range(1, n)]
        deps = [([a[0]], [x])] + [([a[i]], [a[i + 1]]) for i in range(n)]
        head = len(render(schemas, deps))
        line = len("%s->%s\n" % (a[0], a[n]))
        deps += [([a[0]], [a[n]])] * max(0, (size - head) // line)
        return schemas, deps
    if kind == "long_closures":
        n = 80  # 3,160 redundant dependencies: within the cover's work limit
        a = ["A%d" % i for i in range(n + 1)]
        deps = [([a[i]], [a[i + 1]]) for i in range(n)]
        deps += [([a[i]], [a[j]]) for i in range(n) for j in range(i + 2, n + 1)]
        used = len(render([a], deps))
        x = "X" * max(33, (size - used - 12) // 2)  # written twice
        deps.insert(n, ([a[n]], [x]))
        return [a + [x]], deps
    if kind == "schemas":
        rng = random.Random(1)
        names = ["X%d" % i for i in range(4000)]
        schemas = [names[i:i + 2] for i in range(0, len(names), 2)]
        deps, used = [], len(render(schemas, []))
        while True:
            left = rng.sample(names, rng.randint(1, 3))
            right = rng.choice(names)
            used += len(",".join(left)) + len(right) + 3
            if used > size:
                return schemas, deps
            deps.append((left, [right]))
    raise ValueError(kind)


HOSTILE_KINDS = ["preservation", "pairs", "cover", "closure", "keys", "synthesis", "bcnf", "control",
                 "padding", "long_steps", "long_closures", "schemas"]


def flip(rows, pairs):
    schemas = [["A"], ["B"]] + [["A", "B"]] * rows + [["C"]]
    deps = [(["A"], ["C"]), (["B"], ["C"])] * pairs
    return schemas, deps


def render(schemas, deps):
    lines = [",".join(schema) for schema in schemas]
    lines.append("")
    lines.extend(",".join(left) + "->" + ",".join(right)
                 for left, right in deps)
    return "\n".join(lines) + "\n"


def main(argv):
    common = argparse.ArgumentParser(add_help=False)
    common.add_argument("-o", "--output",
                        help="file to write (default: standard output)")
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    families = parser.add_subparsers(dest="family", required=True)
    families.add_parser("textbook", parents=[common])
    p = families.add_parser("chain", parents=[common])
    p.add_argument("n", type=int)
    p = families.add_parser("wide", parents=[common])
    p.add_argument("rows", type=int)
    p.add_argument("columns", type=int)
    p.add_argument("deps", type=int)
    p.add_argument("--seed", type=int, default=1)
    p = families.add_parser("slow", parents=[common])
    p.add_argument("n", type=int)
    p.add_argument("ballast", type=int)
    p.add_argument("repeats", type=int)
    p = families.add_parser("arrows", parents=[common])
    p.add_argument("rows", type=int)
    p.add_argument("bytes", type=int)
    p = families.add_parser("long", parents=[common])
    p.add_argument("n", type=int)
    p.add_argument("f", type=int)
    p = families.add_parser("steps", parents=[common])
    p.add_argument("n", type=int)
    p = families.add_parser("huge", parents=[common])
    p.add_argument("rows", type=int)
    p.add_argument("attrs", type=int)
    p = families.add_parser("hostile", parents=[common])
    p.add_argument("kind", choices=HOSTILE_KINDS)
    p.add_argument("bytes", type=int)
    p = families.add_parser("flip", parents=[common])
    p.add_argument("rows", type=int)
    p.add_argument("pairs", type=int)
    args = parser.parse_args(argv)

    if args.family == "textbook":
        schemas, deps = textbook()
    elif args.family == "chain":
        if args.n < 1:
            parser.error("chain needs n >= 1")
        schemas, deps = chain(args.n)
    elif args.family == "slow":
        if args.n < 1 or args.ballast < 0 or args.repeats < 1:
            parser.error("slow needs n >= 1, ballast >= 0, repeats >= 1")
        schemas, deps = slow(args.n, args.ballast, args.repeats)
    elif args.family == "long":
        if args.n < 1 or args.f < 1:
            parser.error("long needs n >= 1, f >= 1")
        schemas, deps = long_left(args.n, args.f)
    elif args.family == "steps":
        if args.n < 1:
            parser.error("steps needs n >= 1")
        schemas, deps = steps(args.n)
    elif args.family == "huge":
        if args.rows < 1 or args.attrs < 1:
            parser.error("huge needs rows >= 1, attrs >= 1")
        schemas, deps = huge(args.rows, args.attrs)
    elif args.family == "hostile":
        schemas, deps = hostile(args.kind, args.bytes)
    elif args.family == "arrows":
        if args.rows < 1 or args.bytes < 0:
            parser.error("arrows needs rows >= 1, bytes >= 0")
        schemas, deps = arrows(args.rows, args.bytes)
    elif args.family == "flip":
        if args.rows < 0 or args.pairs < 0:
            parser.error("flip needs rows >= 0, pairs >= 0")
        schemas, deps = flip(args.rows, args.pairs)
    else:
        if args.rows < 1 or args.columns < 2 or args.deps < 0:
            parser.error("wide needs rows >= 1, columns >= 2, deps >= 0")
        schemas, deps = wide(args.rows, args.columns, args.deps, args.seed)

    text = render(schemas, deps)
    if args.output:
        with open(args.output, "w", newline="\n") as f:
            f.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main(sys.argv[1:])
