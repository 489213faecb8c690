// The questions and the key of an exercise in words, for the LaTeX and the
// Markdown sheets: the statement, the questions, the summary block, and the
// chase in short (a line a write), rows and schemas numbered from 1.
#include "exercise_sheet.h"

#include <string>

#include "properties_render.h"

// Puts an exercise into sentences free of page layout, with the spelling of names, sets and
// symbols taken from the sheet_words that the caller passes. Small helpers turn index sets into
// text, and statement and summary join the results. key_of gathers what an answer key needs:
// chase_in_short runs the chase again on x.text, and the marked cells and the optional properties
// then come from that same explanation. render_derivations prints from the finished key, so key_of
// must have run with derivations on.
std::string set_text(const exercise& x, const attribute_set& s, const sheet_words& w) {
  std::string text;
  for (size_t i = 0; i < s.size(); ++i) {
    text += (i ? ", " : "") + w.name(x.names[static_cast<size_t>(s[i])]);
  }
  return text;
}

std::string dependency_words(const exercise& x, const dependency& d, const sheet_words& w) {
  std::string text;
  for (size_t i = 0; i < d.left.size(); ++i) {
    text += (i ? w.words->comma : std::string()) + w.name(x.names[static_cast<size_t>(d.left[i])]);
  }
  text += " " + w.words->arrow + " ";
  for (size_t i = 0; i < d.right.size(); ++i) {
    text += (i ? w.words->comma : std::string()) + w.name(x.names[static_cast<size_t>(d.right[i])]);
  }
  return text;
}

// Labels follow the position in the list given, so the exercise's own schemas, the 3NF result and
// the BCNF result each start again at number 1.
std::string schemas_text(const exercise& x, const std::vector<attribute_set>& schemas,
                         const sheet_words& w) {
  std::string text;
  for (size_t s = 0; s < schemas.size(); ++s) {
    text += (s ? ", " : "") + w.schema(s + 1) + "(" + set_text(x, schemas[s], w) + ")";
  }
  return text;
}

namespace {

std::string dependencies_text(const exercise& x, const std::vector<dependency>& fds,
                              const sheet_words& w) {
  std::string text;
  // Semicolons part the dependencies because the names within one are already joined by
  // w.words->comma.
  for (size_t d = 0; d < fds.size(); ++d) text += (d ? "; " : "") + dependency_words(x, fds[d], w);
  return text;
}

std::string keys_text(const exercise& x, const std::vector<attribute_set>& keys,
                      const sheet_words& w) {
  std::string text;
  for (size_t k = 0; k < keys.size(); ++k) {
    // Each key gets its own pair of braces, so the keys {A, B} and {C} can't be read as one key of
    // three names.
    text += (k ? ", " : "") + w.set_open + set_text(x, keys[k], w) + w.set_close;
  }
  return text;
}

std::string yes_no(bool b) { return b ? "yes" : "no"; }

}  // namespace

std::string relation_text(const exercise& x, const sheet_words& w) {
  attribute_set all;
  for (size_t c = 0; c < x.names.size(); ++c) all.push_back(static_cast<int32_t>(c));
  return w.emphasis_open + "R" + w.emphasis_close + "(" + set_text(x, all, w) + ")";
}

std::vector<std::string> dependency_texts(const exercise& x, const sheet_words& w) {
  std::vector<std::string> texts;
  for (const dependency& d : x.dependencies) texts.push_back(dependency_words(x, d, w));
  return texts;
}

std::vector<std::string> schema_texts(const exercise& x, const sheet_words& w) {
  std::vector<std::string> texts;
  for (size_t s = 0; s < x.schemas.size(); ++s) {
    texts.push_back(w.schema(s + 1) + "(" + set_text(x, x.schemas[s], w) + ")");
  }
  return texts;
}

std::string statement(const exercise& x, const sheet_words& w) {
  return "The relation " + relation_text(x, w) + " with the functional dependencies " +
         w.emphasis_open + "F" + w.emphasis_close + " = " + w.set_open +
         dependencies_text(x, x.dependencies, w) + w.set_close + " is decomposed into " +
         schemas_text(x, x.schemas, w) + ".";
}

std::vector<std::string> questions(const sheet_words& w) {
  const std::string r = w.emphasis_open + "R" + w.emphasis_close;
  const std::string f = w.emphasis_open + "F" + w.emphasis_close;
  return {"Is the decomposition lossless-join? Decide it by the chase (the tableau test).",
          "Does the decomposition preserve the dependencies? Name every dependency of " + f +
              " it loses.",
          "Find every candidate key of " + r + ", and its prime attributes.",
          "Find the highest normal form (1NF, 2NF, 3NF, BCNF) of " + r + " and of each schema.",
          "Find a minimal cover of " + f + ".",
          "Decompose " + r +
              " into 3NF by synthesis and into BCNF; does the BCNF decomposition "
              "preserve " +
              f + "?"};
}

std::vector<std::pair<std::string, std::string>> summary(const exercise& x, const sheet_words& w) {
  const exercise_answers& a = x.answers;
  std::vector<std::pair<std::string, std::string>> items;
  // With passes 1 and settles true after a lossless result this reads "yes (1 pass of the chase
  // changes the tableau)"; 0 passes take the plural. When settles is false, the closing bracket
  // moves behind the added clause.
  items.emplace_back(
      "Lossless-join",
      yes_no(a.lossless) + " (" + std::to_string(a.passes) +
          (a.passes == 1 ? " pass of the chase changes" : " passes of the chase change") +
          " the tableau" +
          (a.settles ? ")"
                     : "; they come back to an earlier tableau, and the chase "
                       "ends by renaming symbols)"));
  // The note appears only when a.decided is false; the items after it are printed either way.
  if (!a.decided) {
    items.emplace_back("Note",
                       "some answers passed the work limit: lossless-explain --show all "
                       "says which");
  }
  std::string preserving = yes_no(a.preserving);
  if (!a.preserving) {
    std::vector<dependency> lost;
    for (int32_t d : a.lost) lost.push_back(x.dependencies[static_cast<size_t>(d)]);
    preserving += "; lost: " + dependencies_text(x, lost, w);
  }
  items.emplace_back("Dependency preserving", preserving);
  items.emplace_back("Candidate keys of R",
                     keys_text(x, a.keys, w) + "; prime attributes: " +
                         (a.prime.empty() ? "none" : set_text(x, a.prime, w)));
  std::string forms =
      w.emphasis_open + "R" + w.emphasis_close + ": " + normal_form_name(a.form_of_r);
  for (size_t s = 0; s < a.forms.size(); ++s) {
    forms += "; " + w.schema(s + 1) + ": " + normal_form_name(a.forms[s]);
  }
  items.emplace_back("Normal forms", forms);
  items.emplace_back("A minimal cover",
                     w.set_open + dependencies_text(x, a.cover, w) + w.set_close);
  items.emplace_back("3NF by synthesis", schemas_text(x, a.third, w));
  items.emplace_back("BCNF", schemas_text(x, a.bcnf, w) +
                                 (a.bcnf_loses ? " (loses a dependency)" : " (preserves F)"));
  return items;
}

chase_summary chase_in_short(const exercise& x, const sheet_words& w) {
  chase_summary c;
  // The chase reads the text, but the column and dependency numbers in its result index x.names
  // and x.dependencies below. Both lists must therefore be in the order in which explain numbers
  // them.
  c.e = explain(x.text);
  // Changes a copy, so that the caller's words keep their own number_from.
  render_words words = *w.words;
  words.number_from = 1;
  int64_t pass = 0;
  for (size_t k = 0; k < c.e.writes.size(); ++k) {
    // end_write is one past a pass's last write. A loop is needed because a pass may have no
    // writes: with ends 2, 2, 5, write 2 moves pass from 0 past 1 to 2 and is labelled "pass 3".
    // The size check stops the index at the end of the list when writes follow the last pass.
    while (pass < static_cast<int64_t>(c.e.passes.size()) &&
           k >= c.e.passes[static_cast<size_t>(pass)].end_write) {
      ++pass;
    }
    const explained_write& wr = c.e.writes[k];
    const dependency& d = x.dependencies[static_cast<size_t>(wr.dependency)];
    const std::string when = wr.renaming ? "renaming" : "pass " + std::to_string(pass + 1);
    c.writes.push_back(when + ", " + dependency_words(x, d, w) + ": row " + words.number(wr.row) +
                       ", " + w.words->name(x.names[static_cast<size_t>(wr.column)]) + ": " +
                       words.symbol(wr.from, wr.column) + " " + words.arrow + " " +
                       words.symbol(wr.to, wr.column) + " (from row " + words.number(wr.v) + ")");
  }
  // all_a_row is read only when lossless is true. Either way the symbol for value 0 in column 0
  // names what the whole row would have to hold.
  if (c.e.lossless) {
    c.verdict = "Row " + words.number(c.e.all_a_row) + " of the final tableau is all " +
                words.symbol(0, 0) + ": the decomposition is lossless-join.";
  } else {
    c.verdict = "No row of the final tableau is all " + words.symbol(0, 0) +
                ": the decomposition is not lossless-join.";
  }
  return c;
}

answer_key key_of(const exercise& x, const sheet_words& w, bool derivations) {
  answer_key k;
  k.statement = statement(x, w);
  k.summary = summary(x, w);
  k.chase = chase_in_short(x, w);
  // The range takes in every write, so a cell is marked whichever step wrote it. This has to
  // follow chase_in_short, which fills k.chase.e.
  k.written = written_cells(k.chase.e, 0, k.chase.e.writes.size());
  k.derivations = derivations;
  // Without derivations, k.parts and k.properties stay as constructed; the sheets test
  // k.derivations before they call render_derivations.
  if (derivations) {
    k.parts.preservation = k.parts.normal_forms = k.parts.keys = k.parts.cover = true;
    k.properties = explain_properties(k.chase.e, k.parts);
  }
  return k;
}

void render_derivations(const answer_key& k, explain_format format, std::ostream& out) {
  render_options options;
  // Counts from 1 so that the row numbers agree with those in the short list of writes from
  // chase_in_short.
  options.number_from = 1;
  render_with_properties(k.chase.e, k.parts, k.properties, format, options, out);
}
