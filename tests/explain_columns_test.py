#!/usr/bin/env python3
"""lossless-explain --columns input against the default column order, on
generated inputs: every answer (the chase, its tableaux and counterexample,
closures, cover, keys, normal forms, preservation) is the one of sorted
columns with the columns renamed, and every column index in the JSON names
the attribute beside it.

  explain_columns_test.py --tool PATH [--inputs N] [--seed S]
"""

import argparse
import json
import random
import subprocess
import sys
import tempfile
import os

# The parts besides the chase: every list of strings in them is a set of
# attribute names, written in column order.
PROPERTY_KEYS = ("closures", "cover", "keys", "normal_forms", "preservation",
                 "projections")


def random_input(rng):
    """A few schemas over a few one- or two-letter names, each schema line
    in a random order, and a few dependencies; every name in a schema."""
    pool = ["A", "B", "C", "D", "E", "F", "G", "Ab", "Ba"]
    names = rng.sample(pool, rng.randint(2, len(pool)))
    schemas = []
    for _ in range(rng.randint(1, 5)):
        schemas.append(rng.sample(names, rng.randint(1, min(4, len(names)))))
    used = sorted({n for s in schemas for n in s})
    deps = []
    for _ in range(rng.randint(0, 6)):
        left = [rng.choice(used) for _ in range(rng.randint(1, 3))]
        right = [rng.choice(used) for _ in range(rng.randint(1, 2))]
        deps.append(",".join(left) + "->" + ",".join(right))
    text = "\n".join(",".join(s) for s in schemas) + "\n\n" + "\n".join(deps) + "\n"
    closures = [",".join(rng.sample(used, rng.randint(1, min(2, len(used)))))
                for _ in range(rng.randint(0, 2))]
    return text, closures


def run(tool, path, closures, columns):
    args = [tool, "--format", "json", "--show", "all", "--columns", columns]
    for c in closures:
        args += ["--closure", c]
    done = subprocess.run(args + [path], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=60)
    if done.returncode != 0:
        raise AssertionError("status %d: %s" % (done.returncode, done.stderr))
    return json.loads(done.stdout.decode("utf-8"))


def check_columns(doc, problems):
    """Every column index beside a name indexes that name in attributes;
    schemas and every name list of the properties are in column order."""
    attributes = doc["attributes"]
    column = {name: c for c, name in enumerate(attributes)}
    for names, columns in zip(doc["schemas"], doc["schema_columns"]):
        if [attributes[c] for c in columns] != names:
            problems.append("schema_columns %s for %s" % (columns, names))
        if columns != sorted(columns):
            problems.append("schema_columns %s not ascending" % columns)
    for d in doc["dependencies"]:
        for side in ("left", "right"):
            if [attributes[c] for c in d[side + "_columns"]] != d[side]:
                problems.append("%s_columns %s for %s" % (side, d[side + "_columns"], d[side]))

    def walk(value, where):
        if isinstance(value, dict):
            for key, inner in value.items():
                walk(inner, where + "." + key)
        elif isinstance(value, list):
            if value and all(isinstance(v, str) and "->" in v for v in value):
                # Dependencies written X->Y: each side in column order.
                for text in value:
                    for side in text.split("->"):
                        places = [column[v] for v in side.split(",")] if side else []
                        if places != sorted(places):
                            problems.append("%s %s not in column order" % (where, text))
            elif value and all(isinstance(v, str) for v in value):
                places = [column[v] for v in value]
                if places != sorted(places):
                    problems.append("%s %s not in column order" % (where, value))
            for inner in value:
                walk(inner, where)

    for key in PROPERTY_KEYS:
        walk(doc.get(key), key)


def renamed(doc, written):
    """`doc` (sorted columns) with its columns renamed to those of
    `written`: what `written` must be."""
    attributes = doc["attributes"]
    at = [written["attributes"].index(name) for name in attributes]
    place = {name: c for c, name in enumerate(written["attributes"])}

    def cell(symbol, c):
        # "b" with the row the symbol started in and its column.
        if symbol == "a":
            return symbol
        row = symbol[1:len(symbol) - len(str(c))]
        return "b%s%d" % (row, at[c])

    def row(cells):
        out = [None] * len(cells)
        for c, symbol in enumerate(cells):
            out[at[c]] = cell(symbol, c)
        return out

    def tableau(rows):
        return None if rows is None else [row(r) for r in rows]

    def write(w):
        w = dict(w)
        w["from"], w["to"] = cell(w["from"], w["column"]), cell(w["to"], w["column"])
        w["column"] = at[w["column"]]
        return w

    def dependency_text(text):
        # "X->Y": each side's names in column order.
        left, right = text.split("->")
        return "->".join(",".join(sorted(side.split(","), key=lambda n: place[n]))
                         if side else "" for side in (left, right))

    def names(value):
        if isinstance(value, dict):
            return {key: names(inner) for key, inner in value.items()}
        if isinstance(value, list):
            if value and all(isinstance(v, str) and "->" in v for v in value):
                return [dependency_text(v) for v in value]
            if value and all(isinstance(v, str) for v in value):
                return sorted(value, key=lambda n: place[n])
            return [names(inner) for inner in value]
        return value

    out = dict(doc)
    out["attributes"] = written["attributes"]
    out["schemas"] = [sorted(s, key=lambda n: place[n]) for s in doc["schemas"]]
    out["schema_columns"] = [sorted(at[c] for c in s) for s in doc["schema_columns"]]
    out["dependencies"] = [dict(d, left_columns=[at[c] for c in d["left_columns"]],
                                right_columns=[at[c] for c in d["right_columns"]])
                           for d in doc["dependencies"]]
    out["initial"] = tableau(doc["initial"])
    out["final"] = tableau(doc["final"])
    out["passes"] = [dict(p, writes=[write(w) for w in p["writes"]],
                          tableau=tableau(p.get("tableau")))
                     for p in doc["passes"]]
    out["finish"] = [write(w) for w in doc["finish"]]
    example = doc["counterexample"]
    if example is not None:
        example = dict(example)
        example["relation"] = tableau(example["relation"])
        example["tuple"] = row(example["tuple"])
        projections = []
        for schema, tuples in zip(doc["schema_columns"], example["projections"]):
            order = sorted(range(len(schema)), key=lambda k: at[schema[k]])
            projections.append([[cell(t[k], schema[k]) for k in order] for t in tuples])
        example["projections"] = projections
        values = []
        for v in example["values"]:
            moved = [None] * len(v)
            for c, number in enumerate(v):
                moved[at[c]] = number
            values.append(moved)
        example["values"] = values
        example["join"] = tableau(example["join"])
        out["counterexample"] = example
    for key in PROPERTY_KEYS:
        if key in doc:
            out[key] = names(doc[key])
    return out


def join_as_set(doc):
    """The join's tuples, each with whether the relation lacks it: its
    tuples are in the order of their cells column by column, which another
    column order changes."""
    example = doc.get("counterexample")
    if not example or example["join"] is None:
        return None
    extra = set(example["join_extra"])
    return sorted((t, i in extra) for i, t in enumerate(example["join"]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--tool", required=True)
    parser.add_argument("--inputs", type=int, default=150)
    parser.add_argument("--seed", type=int, default=1)
    options = parser.parse_args()
    rng = random.Random(options.seed)
    failed = 0
    with tempfile.TemporaryDirectory(prefix="lossless-columns-") as work:
        path = os.path.join(work, "input.txt")
        for k in range(options.inputs):
            text, closures = random_input(rng)
            with open(path, "w") as f:
                f.write(text)
            problems = []
            try:
                by_name = run(options.tool, path, closures, "sorted")
                written = run(options.tool, path, closures, "input")
                check_columns(by_name, problems)
                check_columns(written, problems)
                expected = renamed(by_name, written)
                if join_as_set(expected) != join_as_set(written):
                    problems.append("the joins differ")
                for doc in (expected, written):
                    if doc.get("counterexample"):
                        doc["counterexample"] = dict(doc["counterexample"], join=None,
                                                     join_extra=None)
                for key in sorted(set(expected) | set(written)):
                    if expected.get(key) != written.get(key):
                        problems.append("%s: %s, renamed from sorted %s" % (
                            key, json.dumps(written.get(key))[:300],
                            json.dumps(expected.get(key))[:300]))
            except (AssertionError, ValueError, KeyError, IndexError, TypeError) as error:
                problems.append("%s: %s" % (type(error).__name__, error))
            if problems:
                failed += 1
                print("input %d, --closure %s:\n%s" % (k, closures, text))
                for p in problems:
                    print("  " + p)
    print("%d passed, %d failed" % (options.inputs - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
