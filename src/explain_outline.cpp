// The outline that every human-readable format follows, and the sentences
// they share.
#include <numeric>
#include <ostream>
#include <string>

#include "explain_render.h"

namespace {

// Lists the writes index(0), ..., index(count - 1) by step: the step's
// sentence, then one line per write.
template <typename Index>
void list_steps(const explanation& e, const outline_hooks& h, std::ostream& out, size_t count,
                Index index) {
  // The list markup goes straight to `out` while the items go through the hooks, so the hooks must
  // write to the same stream or the order is lost. For writes of steps 2, 2 and 5 the calls are
  // step, write, write, then step_end, step, write, and a last step_end before steps_end.
  out << h.steps_begin;
  for (size_t i = 0; i < count; ++i) {
    const explained_write& w = e.writes[index(i)];
    // Compares with the previous listed write, not the previous one in e.writes, since a proof may
    // skip some.
    if (i == 0 || w.step != e.writes[index(i - 1)].step) {
      if (i != 0) out << h.step_end;
      h.step(step_sentence(e, w, h.words));
    }
    h.write(write_sentence(w, h.words));
  }
  if (count != 0) out << h.step_end;
  out << h.steps_end;
}

void list_writes(const explanation& e, const outline_hooks& h, std::ostream& out, size_t first,
                 size_t end) {
  // A run of consecutive writes: position i in the list is write first + i.
  list_steps(e, h, out, end - first, [first](size_t i) { return first + i; });
}

void counterexample(const explanation& e, const outline_hooks& h) {
  h.not_lossless(
      "A counterexample: the final tableau read as a relation (each symbol a "
      "value, repeated rows once) satisfies every dependency:");
  // The relation spans all columns, so its column list is 0, 1, 2 and so on. The projections pass
  // a schema's own columns to the same hook, which pairs value k with column k.
  std::vector<int32_t> columns(static_cast<size_t>(e.columns));
  std::iota(columns.begin(), columns.end(), 0);
  std::vector<std::vector<int32_t>> tuples;
  for (int32_t r : e.relation_rows) {
    std::vector<int32_t> tuple;
    tuple.reserve(columns.size());
    for (int32_t c : columns) tuple.push_back(e.cell(e.final_tableau, r, c));
    tuples.push_back(std::move(tuple));
  }
  h.relation(e.attributes, columns, tuples);
  for (size_t s = 0; s < e.projections.size(); ++s) {
    h.projection_intro("Its projection on schema " + h.words.number(static_cast<int64_t>(s)) +
                       " (" + h.schema_names(e.written_schemas[s]) + "):");
    h.relation(e.schemas[s], e.schema_columns[s], e.projections[s]);
  }
  std::string a_list;
  for (int32_t c = 0; c < e.columns; ++c) a_list += c ? ", a" : "a";
  h.closing("The natural join of the projections holds the tuple of all " + h.all_a +
            h.a_tuple(a_list) + "; the relation does not.");
}

}  // namespace

// Fixes the order of the parts and the shared wording, while the hooks supply the markup. Hooks
// are called without a test for being set, so a format has to fill even those for which it writes
// nothing.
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
    const bool changed = pass.first_write != pass.end_write;
    h.pass_heading(p + 1, changed);
    if (changed) {
      list_writes(e, h, out, pass.first_write, pass.end_write);
      if (!e.tableaux_left_out) {
        h.caption("pass " + std::to_string(p + 1), "in this pass");
        const auto written = written_cells(e, pass.first_write, pass.end_write);
        h.tableau(pass.tableau, &written);
      } else {
        // Takes the place of the caption and tableau, so that a format can still close the list of
        // steps in its own way.
        h.steps_without_tableau();
      }
    }
    // repeat_pass counts from 1, hence p + 1. The writes from finish_first_write to the end belong
    // to the renaming and to no pass, and they lead to the final tableau.
    if (static_cast<int64_t>(p + 1) == e.repeat_pass) {
      h.renaming_intro("The tableau after pass " + std::to_string(e.repeat_pass) +
                       " is the one after pass " + std::to_string(e.same_as_pass) +
                       ": the passes would repeat forever. The chase is "
                       "finished by renaming symbols column-wide.");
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
    return;
  }
  h.lossless(e.all_a_row);
  const std::string row = "row " + h.words.number(e.all_a_row);
  if (e.proof.empty()) {
    // Continues the paragraph that the lossless hook began, as does the other branch.
    out << "It is so in the initial tableau.\n";
  } else {
    out << "The verdict rests on " << e.proof.size() << " of " << e.writes.size() << " writes:\n";
    // The proof holds indices into e.writes, so the lookup goes through it: a proof of 0, 4 and 7
    // lists just those three writes.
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
