#!/usr/bin/env bash
# The LaTeX output of lossless-explain and lossless-normalize compiles with
# plain pdflatex, and no box sticks out of the page: the worked examples,
# and names full of TeX's special characters; the chase alone and with
# every other part (--show all); the normalisation into 3NF and into BCNF;
# textbook exercises, random decompositions of their sizes and the same
# with Greek names (tests/latex/latex_inputs.py).
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v pdflatex >/dev/null; then
  apt-get update && apt-get install -y texlive-latex-base texlive-latex-recommended
fi

cmake -S . -B build-latex -DBUILD_TESTING=OFF
cmake --build build-latex -j2 --target lossless-explain lossless-normalize lossless-exercise

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/*.txt "$work/"
python3 tests/latex/latex_inputs.py "$work/sets"
# Every character that TeX treats specially, ligatures, accented letters,
# a character no T1 font has, and a byte that is not UTF-8.
printf 'A\\x,{y}$&#%%_^~<>|"-`'"'"'--,B\nC\xc3\xa9\xc5\x91,D\xe2\x98\xba\xff\n\nA\\x,{y}$&#%%_^~<>|"-`'"'"'--->C\xc3\xa9\xc5\x91\n' \
  > "$work/special.txt"

cd "$work"
# Each input twice: the chase alone, and every part with a closure.
for input in *.txt; do
  cp "$input" "${input%.txt}_all.show"
done
# Compiles NAME.tex, the fragment, in a document of its own; with a second
# argument, no box may stick out of the page either (lossless-explain's).
compile() {
  local name=$1 within=${2:-}
  printf '%s\n' '\documentclass{article}' '\usepackage[T1]{fontenc}' \
    '\begin{document}' "\\input{$name}" '\end{document}' > "doc_$name.tex"
  if ! pdflatex -interaction=nonstopmode -halt-on-error "doc_$name.tex" > /dev/null; then
    tail -20 "doc_$name.log"
    echo "latex: $name.tex does not compile"
    exit 1
  fi
  if grep -q 'Missing character' "doc_$name.log"; then
    grep 'Missing character' "doc_$name.log"
    echo "latex: $name.tex has characters the fonts lack"
    exit 1
  fi
  if [[ -n $within ]] && grep -q 'Overfull' "doc_$name.log"; then
    grep -A2 'Overfull' "doc_$name.log"
    echo "latex: $name.tex has an overfull box"
    exit 1
  fi
  echo "latex: $name.tex compiles${within:+ with no overfull box}"
}
build="$OLDPWD/build-latex"
for input in *.txt *.show; do
  name=${input%.*}
  if [[ $input == *.show ]]; then
    "$build/lossless-explain" --format latex --show all \
      --closure "$(head -n 1 "$input" | tr -d '\r')" "$input" > "$name.tex"
    compile "$name" within
  else
    "$build/lossless-explain" --format latex "$input" > "$name.tex"
    compile "$name" within
    for target in 3nf bcnf; do
      "$build/lossless-normalize" --to $target --format latex "$input" > "${name}_$target.tex"
      compile "${name}_$target"
    done
  fi
done
# Exam keys: whole documents of several inputs, textbook exercises of 6 and
# 10 attributes, numbered from 1 and in input column order too; a tableau of
# 120 rows, set in pieces; lossy inputs of 20 and 40 attributes, too wide
# for the page in any size, set in pieces of columns; the counterexamples
# with values and every part. No box may stick out of the page.
for i in $(seq 1 60); do printf 'A,B\nB,C\n'; done > long.txt
printf '\nB->C\n' >> long.txt
# Schemas of four names, each sharing one with the next; a dependency on
# every other name.
for n in 20 40; do
  for ((i = 0; i < n; i += 3)); do
    row=""
    for ((k = i; k < i + 4 && k < n; ++k)); do row+="${row:+,}Attr$k"; done
    echo "$row"
  done > "wide$n.txt"
  echo >> "wide$n.txt"
  for ((i = 0; i + 1 < n; i += 2)); do echo "Attr$i->Attr$((i + 1))"; done >> "wide$n.txt"
done
keys=(textbook_emp_proj.txt textbook_emp_proj_lossy.txt ten_attributes.txt textbook_lossless.txt
      wide20.txt wide40.txt)
for numbering in "" "--number-from 1 --columns input" "--values --show all"; do
  # shellcheck disable=SC2086
  "$OLDPWD/build-latex/lossless-explain" --format latex --standalone $numbering "${keys[@]}" long.txt \
    > key.tex
  if ! pdflatex -interaction=nonstopmode -halt-on-error key.tex > /dev/null; then
    tail -20 key.log
    echo "latex: the exam key ($numbering) does not compile"
    exit 1
  fi
  if grep -q 'Overfull' key.log; then
    grep -A2 'Overfull' key.log
    echo "latex: the exam key ($numbering) has an overfull box"
    exit 1
  fi
  echo "latex: the exam key ($numbering) compiles with no overfull box"
done
# The textbook exercises, the random decompositions and the Greek names:
# one document of each set, every part, and the chase numbered from 1 in
# input column order.
for set in textbook generated greek; do
  for parts in "--show all --values" "--show chase --number-from 1 --columns input"; do
    # shellcheck disable=SC2086
    "$build/lossless-explain" --format latex --standalone $parts sets/$set/*.txt > "set_$set.tex" \
      2> /dev/null
    if ! pdflatex -interaction=nonstopmode -halt-on-error "set_$set.tex" > /dev/null; then
      tail -20 "set_$set.log"
      echo "latex: the $set inputs ($parts) do not compile"
      exit 1
    fi
    if grep -q 'Overfull' "set_$set.log"; then
      grep -A2 'Overfull' "set_$set.log"
      echo "latex: the $set inputs ($parts) have an overfull box"
      exit 1
    fi
    echo "latex: the $(ls sets/$set | wc -l) $set inputs ($parts) compile with no overfull box"
  done
done
# Generated exams: ten exercises, the question sheet and the key, at the
# default size, at 6 to 8 and 12 to 14 attributes, with letters and with
# words, every derivation too; and the key of hand-written exercises. No
# box may stick out of the page.
exam() {
  local name=$1
  shift
  "$build/lossless-exercise" --count 10 --format latex --standalone "$@" > "$name.tex"
  if ! pdflatex -interaction=nonstopmode -halt-on-error "$name.tex" > /dev/null; then
    tail -20 "$name.log"
    echo "latex: the exam $name ($*) does not compile"
    exit 1
  fi
  if grep -q 'Overfull' "$name.log"; then
    grep -A2 'Overfull' "$name.log"
    echo "latex: the exam $name ($*) has an overfull box"
    exit 1
  fi
  echo "latex: the exam $name ($*) compiles with no overfull box, $(grep -o '[0-9]* pages' "$name.log")"
}
exam exam_default
exam exam_words --attributes 6-8 --passes 2 --preserving no --names words --seed 2
exam exam_wide --attributes 12-14 --dependencies 5-8 --seed 3
exam exam_wide_words --attributes 12-16 --schemas 4-6 --names words --seed 4
exam exam_derivations --attributes 5-6 --lossless no --derivations --sheet key --seed 5
"$build/lossless-explain" --format latex --standalone --layout key "${keys[@]}" > hand_key.tex
if ! pdflatex -interaction=nonstopmode -halt-on-error hand_key.tex > /dev/null ||
    grep -q 'Overfull' hand_key.log; then
  grep -A2 'Overfull' hand_key.log || tail -20 hand_key.log
  echo "latex: lossless-explain --layout key does not compile with no overfull box"
  exit 1
fi
echo "latex: lossless-explain --layout key compiles with no overfull box"
echo "latex: ok"
