// The outline that every human-readable format follows, and the sentences
// they share.
#include <numeric>
#include <ostream>
#include <string>

#include "explain_render.h"

// The header's extern declaration gives this constant external linkage, which const alone would
// not. The join's introduction quotes it and markdown's print_tables writes it beside marked rows,
// so both show the same words.
const char not_in_relation[] = "not in r";

namespace {

// Lists the writes index(0), ..., index(count - 1) by step: the step's
// sentence, then one line per write.
template <typename Index>
void list_steps(const explanation& e, const outline_hooks& h, std::ostream& out, size_t count,
                Index index) {
  // Written even when there are no writes, as is steps_end, so a format's opening and closing stay
  // paired.
  out << h.steps_begin;
  for (size_t i = 0; i < count; ++i) {
    const explained_write& w = e.writes[index(i)];
    // A step starts where the step number differs from that of the write before. Steps 4, 4, 5
    // give a sentence with two writes, then a sentence with one. Writes of one step must be
    // adjacent in the listing, or its sentence would appear again.
    if (i == 0 || w.step != e.writes[index(i - 1)].step) {
      if (i != 0) out << h.step_end;
      h.step(step_sentence(e, w, h.words));
    }
    h.write(write_sentence(w, h.words));
  }
  // The loop closes a step when the next begins, which leaves the last one to close here.
  if (count != 0) out << h.step_end;
  out << h.steps_end;
}

// Takes the half-open range [first, end); `end` must not be below `first`, since the unsigned
// difference would wrap to a huge count.
void list_writes(const explanation& e, const outline_hooks& h, std::ostream& out, size_t first,
                 size_t end) {
  list_steps(e, h, out, end - first, [first](size_t i) { return first + i; });
}

// Schema `s` as a table's caption or in a sentence: its name, or R with
// its number.
std::string schema_caption(const explanation& e, const outline_hooks& h, size_t s) {
  const std::string name = schema_name(e, static_cast<int32_t>(s), h.words);
  return name.empty() ? h.schema_label(h.words.number(static_cast<int64_t>(s))) : name;
}

// The relation r, its projections side by side and their join, each
// cell written by `cell`(code, column).
template <typename Cell>
void counterexample_tables(const explanation& e, const outline_hooks& h, Cell cell,
                           const std::string& r_sentence) {
  // The code tuple[k] belongs to the column columns[k], and `cell` needs both, as the text or
  // value of a code depends on its column. The two vectors therefore run in parallel.
  auto tuple_cells = [&](const std::vector<int32_t>& tuple, const std::vector<int32_t>& columns) {
    std::vector<std::string> cells;
    cells.reserve(columns.size());
    for (size_t k = 0; k < columns.size(); ++k) cells.push_back(cell(tuple[k], columns[k]));
    return cells;
  };
  std::vector<int32_t> all_columns(static_cast<size_t>(e.columns));
  std::iota(all_columns.begin(), all_columns.end(), 0);
  shown_table r{"", e.attributes, {}, {}};
  // The relation is built from the listed rows of the final tableau, which leaves out repeats.
  for (int32_t row : e.relation_rows) {
    std::vector<int32_t> tuple;
    tuple.reserve(all_columns.size());
    for (int32_t c : all_columns) tuple.push_back(e.cell(e.final_tableau, row, c));
    r.rows.push_back(tuple_cells(tuple, all_columns));
  }
  h.closing(r_sentence);
  h.tables({r});
  std::vector<shown_table> projections;
  for (size_t s = 0; s < e.projections.size(); ++s) {
    // The names in e.schemas[s] head the cells made from e.schema_columns[s], so the two must keep
    // the same order.
    shown_table p{schema_caption(e, h, s), e.schemas[s], {}, {}};
    for (const auto& tuple : e.projections[s]) {
      p.rows.push_back(tuple_cells(tuple, e.schema_columns[s]));
    }
    projections.push_back(std::move(p));
  }
  h.closing("Its projections on the schemas:");
  h.tables(projections);
  // By now the relation and its projections are printed; a join over the limit costs the reader
  // just this last table.
  if (e.join_left_out) {
    h.closing("The natural join of the projections holds more than " +
              std::to_string(e.join_tuple_limit) + " tuples: it is left out.");
    return;
  }
  h.closing("The natural join of the projections, the tuples that r lacks marked " + h.open_quote +
            not_in_relation + h.close_quote + ":");
  // join_extra serves as the marks, one entry for each tuple of the join, in the same order.
  shown_table join{"", e.attributes, {}, e.join_extra};
  for (const auto& tuple : e.join) join.rows.push_back(tuple_cells(tuple, all_columns));
  h.tables({join});
}

// Picks between two explanations of a lossy result. Dropped attributes settle it by themselves, so
// no tables follow; otherwise the relation is shown in symbols and, if the options ask for it,
// once more in numbers.
void counterexample(const explanation& e, const outline_hooks& h) {
  if (!e.dropped.empty()) {
    h.not_lossless("The decomposition drops " + joined(e.dropped, h.words) +
                   ", an attribute of R that no schema holds: no row holds " + h.all_a +
                   " there, and the natural join of the projections has no such column, so it "
                   "cannot give back R.");
    return;
  }
  h.not_lossless(
      "A counterexample: the final tableau read as a relation r (each symbol a "
      "value, repeated rows once) satisfies every dependency.");
  counterexample_tables(
      e, h, [&](int32_t code, int32_t column) { return h.words.symbol(code, column); },
      "The relation r:");
  // Three columns give "a, a, a", which the format's a_tuple hook may wrap, in markdown as " (a,
  // a, a)".
  std::string a_list;
  for (int32_t c = 0; c < e.columns; ++c) a_list += c ? ", a" : "a";
  h.closing("The natural join of the projections holds the tuple of all " + h.all_a +
            h.a_tuple(a_list) + "; the relation does not.");
  if (!h.values) return;
  counterexample_tables(
      e, h, [&](int32_t code, int32_t column) { return std::to_string(e.value(code, column)); },
      "The same with values: in each column " + h.all_a +
          " is 1, and the other symbols are 2, 3, ... in the order r first holds them. "
          "The relation r:");
  // The tuple of all "a" turns into all ones because "a" has the value 1 in every column.
  std::string ones;
  for (int32_t c = 0; c < e.columns; ++c) ones += c ? ", 1" : "1";
  std::string schemas;
  for (size_t s = 0; s < e.schemas.size(); ++s) {
    // The separator depends on the position: three unnamed schemas counted from 0 read "R0, R1 and
    // R2", and two read "R0 and R1".
    schemas += (s == 0 ? "" : s + 1 == e.schemas.size() ? " and " : ", ") + schema_caption(e, h, s);
  }
  h.closing("So r is not the natural join of its projections on " + schemas +
            ": the join holds the tuple (" + ones +
            "), which r lacks, and r satisfies every dependency.");
}

}  // namespace

// Drives the hooks in a fixed order: input, initial tableau, passes, final tableau, verdict. Most
// text goes through hooks, but some is written straight to `out`, so the hooks must write to that
// same stream or the parts would come out in the wrong order.
void render_outline(const explanation& e, const outline_hooks& h, std::ostream& out) {
  h.input();
  h.heading("Initial tableau");
  h.tableau(e.initial, nullptr);
  if (e.tableaux_left_out) {
    h.left_out_note(
        "The tableaux after the passes are left out: together they would hold "
        "more than " +
        std::to_string(e.pass_tableau_cells) + " cells. The writes rebuild them.");
  }

  for (size_t p = 0; p < e.passes.size(); ++p) {
    const explained_pass& pass = e.passes[p];
    // An empty range of writes means that the pass changed nothing, and then its heading is all it
    // gets.
    const bool changed = pass.first_write != pass.end_write;
    // Passes count from 1 whatever number_from says, in step with repeat_pass, which is compared
    // with p + 1 below.
    h.pass_heading(p + 1, changed);
    if (changed) {
      list_writes(e, h, out, pass.first_write, pass.end_write);
      if (!e.tableaux_left_out) {
        h.caption("pass " + std::to_string(p + 1), "in this pass");
        const auto written = written_cells(e, pass.first_write, pass.end_write);
        h.tableau(pass.tableau, &written);
      } else {
        h.steps_without_tableau();
      }
    }
    if (static_cast<int64_t>(p + 1) == e.repeat_pass) {
      h.renaming_intro("The tableau after pass " + std::to_string(e.repeat_pass) +
                       " is the one after pass " + std::to_string(e.same_as_pass) +
                       ": the passes would repeat forever. The chase is "
                       "finished by renaming symbols column-wide.");
      // The renaming's writes are the tail of e.writes, from finish_first_write to the end, and
      // their result is the final tableau and not one stored with a pass.
      list_writes(e, h, out, e.finish_first_write, e.writes.size());
      if (!e.tableaux_left_out) {
        h.caption("the renaming", "by it");
        const auto written = written_cells(e, e.finish_first_write, e.writes.size());
        h.tableau(e.final_tableau, &written);
      } else {
        h.steps_without_tableau();
      }
    }
  }

  h.heading("Final tableau");
  h.tableau(e.final_tableau, nullptr);

  if (!e.lossless) {
    counterexample(e, h);
    // Everything below argues for losslessness and needs all_a_row, so the lossy case ends here.
    return;
  }
  h.lossless(e.all_a_row);
  const std::string row = "row " + h.words.number(e.all_a_row);
  // With no writes in the proof, the row was all "a" from the start, and the closing sentence
  // opens with "So" instead of "After these writes".
  if (e.proof.empty()) {
    out << "It is so in the initial tableau.\n";
  } else {
    out << "The verdict rests on " << e.proof.size() << " of " << e.writes.size() << " writes:\n";
    // The proof holds indices into e.writes and may skip some, so the listing goes through it
    // rather than over a range.
    list_steps(e, h, out, e.proof.size(), [&e](size_t i) { return e.proof[i]; });
  }
  // Why an all-"a" row proves it: each row stands for a tuple of the
  // relation that agrees with a tuple of the join on its schema; each write
  // is forced by a dependency.
  h.closing(std::string(e.proof.empty() ? "So " : "After these writes ") + row + " is all " +
            h.all_a +
            ": whatever relation satisfies the dependencies, a tuple that the natural join of its "
            "projections holds is in the relation itself, so the join gives back the relation "
            "and the decomposition is lossless.");
}
