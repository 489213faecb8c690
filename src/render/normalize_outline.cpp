// The outline of a normalisation that the human-readable formats follow,
// their hooks, and the result as an input file.
#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

#include "normalize_render.h"
#include "v_matrix.h"

namespace {

// Turns a finished normalization into readable text or into a new input file. The shared outline
// walks the input, the minimal cover, the synthesis or split steps and the resulting schemas, and
// passes finished strings to the heading, paragraph and list hooks. render_normalization sets
// those hooks for one format and then runs the outline; the JSON and input formats bypass it. The
// helpers decide nothing about normal forms: they turn column indices into names and choose
// wording from flags in the result. For the input format, names and lines may be reordered first
// so that they read back unchanged.
std::string names_of(const normalization& n, const attribute_set& s, const render_words& w) {
  std::string text;
  for (size_t i = 0; i < s.size(); ++i) text += (i ? "," : "") + w.name(n.attributes[s[i]]);
  return text;
}

std::string dependency_of(const normalization& n, const attribute_set& left,
                          const attribute_set& right, const render_words& w) {
  return names_of(n, left, w) + w.arrow + names_of(n, right, w);
}

// Any form other than boyce_codd reads as 3NF, so a new enumerator would need its own case here.
std::string form_name(normal_form form) { return form == normal_form::boyce_codd ? "BCNF" : "3NF"; }

// The normal form sought, or that the result's schemas are in.
std::string target_name(const normalization& n) { return n.fourth ? "4NF" : form_name(n.target); }

std::string numbered_dependency(const normalization& n, size_t d, const render_words& w) {
  const input_dependency& e = n.dependencies[d];
  std::string left, right;
  for (size_t i = 0; i < e.left.size(); ++i) left += (i ? "," : "") + w.name(e.left[i]);
  for (size_t i = 0; i < e.right.size(); ++i) right += (i ? "," : "") + w.name(e.right[i]);
  return std::to_string(d) + ": " + left + w.arrow + right + " (line " + std::to_string(e.line) +
         ")";
}

void synthesis_steps(const normalization& n, const normalize_hooks& h) {
  const render_words& w = h.words;
  h.heading("Synthesis into 3NF");
  h.paragraph(n.merged ? "One schema for each group of left sides of the cover that determine "
                         "each other (the same closure): those left sides and every attribute "
                         "they determine in the cover (Bernstein's synthesis)."
                       : "One schema for each left side of the cover: the left side and every "
                         "attribute it determines in the cover.");
  std::vector<std::string> groups;
  for (size_t g = 0; g < n.groups.size(); ++g) {
    const synthesis_group& group = n.groups[g];
    // With no merged left sides the group comes from one left side, and the right side shown is
    // the schema without it. Left {A} and schema {A,B,C} give "group 0: A->B,C gives A,B,C".
    if (group.merged.empty()) {
      groups.push_back("group " + std::to_string(g) + ": " +
                       dependency_of(n, group.left, set_difference(group.schema, group.left), w) +
                       " gives " + names_of(n, group.schema, w));
      continue;
    }
    // The group's own left side is not repeated in group.merged, so the list starts with it and
    // the merged ones follow: left A with merged B reads "{A}, {B}".
    std::string lefts = "{" + names_of(n, group.left, w) + "}";
    for (const attribute_set& left : group.merged) lefts += ", {" + names_of(n, left, w) + "}";
    groups.push_back("group " + std::to_string(g) + ": the left sides " + lefts +
                     " determine each other: merged, they give " + names_of(n, group.schema, w));
  }
  h.list(groups);
  if (!n.transitive.empty()) {
    h.paragraph(
        "Left out: with the merged left sides determining each other, the rest of "
        "the cover implies these (kept, they would make a dependency transitive in "
        "their schema):");
    std::vector<std::string> left_out;
    for (const dependency& d : n.transitive)
      left_out.push_back(dependency_of(n, d.left, d.right, w));
    h.list(left_out);
  }
  // A negative key_group means that no group's closure is R; only then is n.key shown as an extra
  // schema. Otherwise it indexes n.groups.
  if (n.key_group >= 0) {
    h.paragraph("Group " + std::to_string(n.key_group) + " (" +
                names_of(n, n.groups[n.key_group].schema, w) +
                ") holds a key of R: its closure is R. No key is added.");
  } else {
    // The std::string around the choice is needed: both branches are character pointers, and two
    // pointers cannot be joined with +.
    h.paragraph(std::string(n.groups.empty() ? "There is no group, so none"
                                             : "No group's closure is R, so none") +
                " holds a key of R. The key " + names_of(n, n.key, w) +
                " is added as a schema (R reduced in column order: an attribute is left "
                "out when the rest still determines R).");
  }
  if (n.dropped.empty()) {
    h.paragraph("No schema lies within another.");
    return;
  }
  // The pairs in n.dropped number the groups first and the added key after them. With three
  // groups, 0 to 2 are groups and 3 is the key's schema. The size is cast to int32_t so that the
  // comparison stays signed.
  auto candidate = [&](int32_t i) {
    return i < static_cast<int32_t>(n.groups.size()) ? n.groups[i].schema : n.key;
  };
  std::vector<std::string> dropped;
  // The first index of a pair is the schema dropped, the second the one that contains it.
  for (const auto& d : n.dropped) {
    dropped.push_back(names_of(n, candidate(d.first), w) + " is dropped: it lies within " +
                      names_of(n, candidate(d.second), w));
  }
  h.list(dropped);
}

void split_steps(const normalization& n, const normalize_hooks& h) {
  const render_words& w = h.words;
  // 4NF is tested first and returns on its own, so the text below it can speak of BCNF alone. A
  // 4NF split is told by its MVD, from found.left and mvd_right, and found.right is not used.
  if (n.fourth) {
    h.heading("Decomposition into 4NF");
    if (n.splits.empty()) {
      h.paragraph("R is in 4NF: nothing to split.");
      return;
    }
    h.paragraph(
        "While a schema is not in 4NF, the first such schema S is split on an MVD X->>Y "
        "that holds on it (the chase with MVDs and JDs finds it, the smallest X first) "
        "whose X is no superkey of S: into X Y, and X with the rest of S. The split is "
        "lossless, since X->>Y holds on S.");
    std::vector<std::string> splits;
    for (size_t i = 0; i < n.splits.size(); ++i) {
      const bcnf_split& s = n.splits[i];
      splits.push_back("split " + std::to_string(i) + ": " + names_of(n, s.schema, w) +
                       " is not in 4NF: " + names_of(n, s.found.left, w) + "->>" +
                       names_of(n, s.mvd_right, w) + " holds on it and " +
                       names_of(n, s.found.left, w) + " is no superkey of it. It gives " +
                       names_of(n, s.first, w) + " and " + names_of(n, s.second, w) + ".");
    }
    h.list(splits);
    return;
  }
  h.heading("Decomposition into BCNF");
  if (n.splits.empty()) {
    h.paragraph("R is in BCNF: nothing to split.");
    return;
  }
  // The early return above guarantees that splits.front() exists. Looking at the first split is
  // enough to learn whether any was chosen by the user, because the chosen ones come before the
  // rest.
  h.paragraph(
      "While a schema is not in BCNF, the first such schema S is split on the first "
      "dependency X" +
      w.arrow +
      "A of the cover of its projection whose X is no superkey of S: into X+ "
      "within S, and X with the rest of S." +
      (n.splits.front().chosen >= 0
           ? " The splits chosen with --split-on come first, each on the first schema it "
             "violates."
           : ""));
  h.paragraph(
      "BCNF decompositions are not unique: another violating dependency at a split gives "
      "another decomposition, also lossless and in BCNF. Each split here is on X+ (X with "
      "everything it determines within S); splitting on X" +
      w.arrow + "A alone gives yet another, also valid.");
  std::vector<std::string> splits;
  for (size_t i = 0; i < n.splits.size(); ++i) {
    const bcnf_split& s = n.splits[i];
    // Two dependencies are shown: the violation X->A that was found, and X with everything else in
    // the first part, on which the schema is really split. For a schema A,B,C,D with A->B found
    // and first part A,B,C, the text says that A->B holds, then "On A->B,C it gives A,B,C and
    // A,D".
    splits.push_back(
        "split " + std::to_string(i) + (s.chosen >= 0 ? " (chosen)" : "") + ": " +
        names_of(n, s.schema, w) +
        " is not in BCNF: " + dependency_of(n, s.found.left, {s.found.right}, w) +
        " holds on it and " + names_of(n, s.found.left, w) + " is no superkey of it. On " +
        dependency_of(n, s.found.left, set_difference(s.first, s.found.left), w) + " it gives " +
        names_of(n, s.first, w) + " and " + names_of(n, s.second, w) + ".");
  }
  h.list(splits);
}

// --to auto: which normal form, and why.
void recommendation(const normalization& n, const normalize_hooks& h) {
  const render_words& w = h.words;
  h.heading("Recommendation");
  // The order of the tests matters: the list of lost dependencies is worded as a fact about a
  // decomposition that was found, so a refused BCNF attempt has to leave before it.
  if (n.recommended == normal_form::boyce_codd) {
    h.paragraph("BCNF preserves every dependency here: use it.");
    return;
  }
  if (n.bcnf_refused) {
    h.paragraph(
        "The decomposition into BCNF was not found within the work limit: use 3NF, "
        "which always preserves every dependency.");
    return;
  }
  std::string lost;
  for (size_t i = 0; i < n.bcnf_lost.size(); ++i) {
    // bcnf_lost holds indices into n.dependencies, the dependencies as the input gave them, not
    // into the cover.
    const input_dependency& e = n.dependencies[static_cast<size_t>(n.bcnf_lost[i])];
    std::string left, right;
    for (size_t k = 0; k < e.left.size(); ++k) left += (k ? "," : "") + w.name(e.left[k]);
    for (size_t k = 0; k < e.right.size(); ++k) right += (k ? "," : "") + w.name(e.right[k]);
    // Puts nothing before the first item, " and " before the last and a comma before the others.
    // Three items read "a, b and c": i = 1 gets the comma, and i = 2 gets " and " because i + 1
    // equals the size. Two items read "a and b".
    lost += i == 0 ? "" : i + 1 == n.bcnf_lost.size() ? " and " : ", ";
    lost += left;
    lost += w.arrow;
    lost += right;
  }
  h.paragraph("The BCNF decomposition found loses " + lost + ": use 3NF.");
}

}  // namespace

// Calls the hooks strictly in reading order, since they write to the stream at once. All three
// hooks and the words must be set before the call: an empty std::function throws
// std::bad_function_call.
void render_normalize_outline(const normalization& n, const normalize_hooks& h) {
  const render_words& w = h.words;
  const bool to_bcnf = n.target == normal_form::boyce_codd;
  h.heading("Input");
  std::string relation;
  for (size_t c = 0; c < n.attributes.size(); ++c) {
    relation += (c ? ", " : "") + w.name(n.attributes[c]);
  }
  h.paragraph("R, every attribute of the input's schemas: " + relation + ".");
  std::vector<std::string> dependencies;
  for (size_t d = 0; d < n.dependencies.size(); ++d) {
    dependencies.push_back("dependency " + numbered_dependency(n, d, w));
  }
  h.paragraph(dependencies.empty() ? "F, the dependencies: none." : "F, the dependencies:");
  // The list hook is called even when there are no items, here and for the cover, so each format's
  // hook must cope with an empty list.
  h.list(dependencies);
  if (!n.tuple_dependency_lines.empty()) {
    std::vector<std::string> lines;
    for (const std::string& line : n.tuple_dependency_lines) lines.push_back(w.name(line));
    h.paragraph(n.fourth ? "The MVDs and JDs, which the decomposition into 4NF follows:"
                         : "The MVDs and JDs, which 3NF and BCNF leave aside:");
    h.list(lines);
  }

  h.heading("Minimal cover");
  std::vector<std::string> cover;
  for (const dependency& d : n.cover) cover.push_back(dependency_of(n, d.left, d.right, w));
  h.paragraph(cover.empty()
                  ? "The minimal cover of F is empty."
                  : "The minimal cover of F, sorted by left side (in column order), then right:");
  h.list(cover);

  // split_steps covers both BCNF and 4NF. A 4NF result therefore gets its split steps only when
  // its target is boyce_codd as well.
  if (to_bcnf) {
    split_steps(n, h);
  } else {
    synthesis_steps(n, h);
  }

  if (n.automatic) recommendation(n, h);
  h.heading("Result: " + target_name(n));
  std::vector<std::string> schemas;
  for (size_t i = 0; i < n.schemas.size(); ++i) {
    const normalized_schema& s = n.schemas[i];
    std::string text = "schema " + std::to_string(i) + ": " + names_of(n, s.columns, w) + ", in ";
    // The undecided case comes first because a missing violation proves nothing when the check did
    // not finish. Reading it last would report such a schema as plainly in its form.
    if (!s.decided) {
      text += "3NF (whether it is in BCNF is not decided within the limits)";
    } else if (s.bcnf_violation) {
      // The violation's right side is a single column index, and the braces make it a set for
      // dependency_of. A schema in 3NF with the violation C->B reads "in 3NF (not in BCNF: C->B
      // holds on it and C is no superkey of it)".
      text += form_name(s.form) + " (not in BCNF: " +
              dependency_of(n, s.bcnf_violation->left, {s.bcnf_violation->right}, w) +
              " holds on it and " + names_of(n, s.bcnf_violation->left, w) +
              " is no superkey of it)";
    } else {
      text += n.fourth ? std::string("4NF") : form_name(s.form);
    }
    schemas.push_back(std::move(text));
  }
  h.list(schemas);
  // The reason for losslessness depends on the method. Splits are lossless one by one, while
  // synthesis relies on one schema holding a key, which key_schema names by its number in the list
  // above.
  if (n.fourth) {
    h.paragraph("Lossless: every split is lossless, since X->>Y holds on the schema split.");
  } else if (to_bcnf) {
    h.paragraph(
        "Lossless: every split is lossless, since its two parts share X and X "
        "determines the first.");
  } else {
    h.paragraph("Lossless: schema " + std::to_string(n.key_schema) + " holds a key of R.");
  }
  if (n.lost.empty()) {
    h.paragraph(to_bcnf ? "Preserving: every dependency of F is preserved."
                        : "Preserving: every dependency of the cover lies within a schema, so "
                          "every dependency of F is preserved.");
    return;
  }
  h.paragraph(
      "Not preserving: these dependencies of F do not follow from the projections of F "
      "on the schemas:");
  std::vector<std::string> lost;
  // n.lost holds indices into n.dependencies, so the numbers printed match those under the Input
  // heading and the reader can look them up there.
  for (int32_t d : n.lost) lost.push_back("dependency " + numbered_dependency(n, d, w));
  h.list(lost);
}

namespace {

const char byte_order_mark[] = "\xEF\xBB\xBF";

// The emptiness test has to come first, since back() on an empty string is undefined. An empty
// name counts as one that may end a line.
bool ends_in_cr(const std::string& name) { return !name.empty() && name.back() == '\r'; }
// Searching backwards from position 0 can match only at the start, so this is a prefix test that
// does not scan the name.
bool starts_with_mark(const std::string& name) { return name.rfind(byte_order_mark, 0) == 0; }

// The names of a line, `first` (an index, or none) put first, ordered so
// that the last does not end in CR; none when every name ends in CR, or
// when only `first` does not.
std::optional<std::vector<std::string>> arranged(std::vector<std::string> names,
                                                 std::optional<size_t> first) {
  // Moves one name to the front and keeps the order of the others: a, b, c with first = 2 becomes
  // c, a, b.
  if (first)
    std::rotate(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(*first),
                names.begin() + static_cast<std::ptrdiff_t>(*first + 1));
  if (names.empty() || !ends_in_cr(names.back())) return names;
  const size_t keep = first ? 1 : 0;  // the name put first stays first
  // The last name is known to end in CR, so the search starts one before it and goes down to keep.
  // The decrement inside the test lets an unsigned i stop there: with one name, 0 > 0 fails at
  // once and the result is none.
  for (size_t i = names.size() - 1; i-- > keep;) {
    if (ends_in_cr(names[i])) continue;
    // Moves the name found to the end and shifts those after it left by one. A, B, C with CR on C
    // becomes A, C, B. Taking the nearest suitable name disturbs the order least.
    std::rotate(names.begin() + static_cast<std::ptrdiff_t>(i),
                names.begin() + static_cast<std::ptrdiff_t>(i + 1), names.end());
    return names;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::vector<std::string>>> schema_lines(const normalization& n) {
  std::vector<std::vector<std::string>> lines;
  for (const normalized_schema& s : n.schemas) {
    std::vector<std::string> names;
    for (int32_t c : s.columns) names.push_back(n.attributes[static_cast<size_t>(c)]);
    auto line = arranged(std::move(names), std::nullopt);
    if (!line) return std::nullopt;
    lines.push_back(std::move(*line));
  }
  // The mark matters only for the very first name, so a marked name elsewhere needs no change.
  if (lines.empty() || lines[0].empty() || !starts_with_mark(lines[0][0])) return lines;
  // Another name of the first line goes first, or a line that can start
  // with a name without the mark takes the first place.
  for (size_t l = 0; l < lines.size(); ++l) {
    for (size_t i = 0; i < lines[l].size(); ++i) {
      if (starts_with_mark(lines[l][i])) continue;
      // Works on a copy, because the attempt can fail and the line must then stay as it was. If a
      // line holds b and one other name that has both the mark and a CR, putting b first leaves
      // the other last, and arranged returns none.
      auto line = arranged(lines[l], i);
      if (!line) continue;
      lines[l] = std::move(*line);
      // Exchanges the two lines, so the output may list the schemas in another order than
      // n.schemas.
      std::swap(lines[0], lines[l]);
      return lines;
    }
  }
  return std::nullopt;
}

void render_normalization_input(const normalization& n, std::ostream& out) {
  const auto lines = schema_lines(n);
  // Nothing at all is written in this case; a caller that must tell it from success can ask
  // schema_lines itself.
  if (!lines) return;
  for (const auto& names : *lines) {
    // The empty name alone would make an empty line: two empty names read as
    // the same schema.
    const std::string line = joined_names(names);
    out << (line.empty() ? "," : line) << '\n';
  }
  out << '\n';
  for (const std::string& line : n.dependency_lines) out << line << '\n';
}

void render_normalization(const normalization& n, normalize_format format, std::ostream& out) {
  // The lambdas below capture locals by reference and are used only while render_normalize_outline
  // runs. For input and JSON the hooks stay empty and are not called.
  normalize_hooks h;
  switch (format) {
    case normalize_format::input:
      render_normalization_input(n, out);
      return;
    case normalize_format::json:
      out << render_normalization_json(n);
      return;
    // The braces are needed: without them the later case labels would jump past the initialisation
    // of first, which does not compile.
    case normalize_format::text: {
      bool first = true;
      h.words = plain_words();
      // Puts a blank line before each heading but the first, so the output does not start with an
      // empty line.
      h.heading = [&](const std::string& title) {
        out << (first ? "" : "\n") << title << '\n';
        first = false;
      };
      h.paragraph = [&](const std::string& text) { print_wrapped(out, text, "", ""); };
      h.list = [&](const std::vector<std::string>& items) {
        for (const std::string& item : items) print_wrapped(out, item, "  ", "    ");
      };
      render_normalize_outline(n, h);
      return;
    }
    case normalize_format::markdown:
      h.words = markdown_words();
      out << "# Normalisation into " << target_name(n) << "\n\n";
      h.heading = [&](const std::string& title) { out << "## " << title << "\n\n"; };
      h.paragraph = [&](const std::string& text) { out << text << "\n\n"; };
      h.list = [&](const std::vector<std::string>& items) {
        for (const std::string& item : items) out << "- " << item << '\n';
        // The blank line ends the Markdown list, so that the next paragraph is not read as part of
        // its last item. An empty list has written nothing and needs none.
        if (!items.empty()) out << '\n';
      };
      render_normalize_outline(n, h);
      return;
    case normalize_format::latex:
      h.words = latex_words();
      out << "% A normalisation, step by step: a fragment written by\n"
             "% lossless-normalize. It compiles with pdflatex in a document with\n"
             "% \\usepackage[T1]{fontenc} and no other package; \\subsection*\n"
             "% needs a class that has it (article).\n";
      h.heading = [&](const std::string& title) { out << "\\subsection*{" << title << "}\n\n"; };
      h.paragraph = [&](const std::string& text) { out << text << "\n\n"; };
      h.list = [&](const std::vector<std::string>& items) {
        // LaTeX reports an error for an itemize environment without an item, so an empty list
        // writes nothing.
        if (items.empty()) return;
        out << "\\begin{itemize}\n";
        for (const std::string& item : items) out << "\\item " << item << '\n';
        out << "\\end{itemize}\n\n";
      };
      render_normalize_outline(n, h);
      return;
  }
}
