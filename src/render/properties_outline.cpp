// The parts besides the chase in text, markdown and LaTeX: one outline of
// sentences (each format gives how it writes a heading, a paragraph and a
// list), so that every format says the same sentences; the JSON is in
// properties_json.cpp.
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "properties_render.h"

namespace {

// An item of a list: its depth (0 or 1) and its sentence.
using list_items = std::vector<std::pair<int, std::string>>;

struct part_hooks {
  render_words words;
  std::string open_brace, close_brace;  // around a set of names
  std::function<void(const std::string&)> heading, paragraph;
  std::function<void(const list_items&)> list;
};

// Names, sets and dependencies as sentences write them.
class wording {
 public:
  wording(const explanation& e, const part_hooks& h) : e_(e), h_(h) {}

  // Apart by `separator`, or as a list without blanks.
  std::string names(const attribute_set& s, const char* separator = nullptr) const {
    const std::string between = separator ? std::string(separator) : h_.words.comma;
    std::string text;
    for (size_t i = 0; i < s.size(); ++i) {
      text += (i ? between : std::string()) + h_.words.column(s[i]);
    }
    return text;
  }
  std::string set(const attribute_set& s) const {
    return h_.open_brace + names(s, ", ") + h_.close_brace;
  }
  std::string sets(const std::vector<attribute_set>& list) const {
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) text += (i ? ", " : "") + set(list[i]);
    return text.empty() ? "none" : text;
  }
  std::string fd(const dependency& d) const {
    return names(d.left) + h_.words.fd_arrow() + names(d.right);
  }
  std::string fd(const attribute_set& left, int32_t right) const {
    return names(left) + h_.words.fd_arrow() + names({right});
  }
  // "dependency 3 (A->B)", the dependency as the input writes it.
  std::string input_fd(int32_t d) const {
    return "dependency " + h_.words.number(d) + " (" +
           dependency_shown(static_cast<size_t>(d), h_.words) + ")";
  }
  const std::string& arrow() const { return h_.words.arrow; }
  std::string schema(size_t s) const {
    const std::string name = schema_name(e_, static_cast<int32_t>(s), h_.words);
    return "schema " + (name.empty() ? h_.words.number(static_cast<int64_t>(s)) : name) + " (" +
           names(e_.schema_columns[s]) + ")";
  }

 private:
  const explanation& e_;
  const part_hooks& h_;
};

const char* form_name(normal_form form) { return normal_form_name(form); }

std::string form_text(const schema_report& r) {
  return r.decided ? form_name(r.form) : "not decided";
}

std::string lost_list(const explained_properties& p, const wording& w) {
  std::string text;
  for (size_t d = 0; d < p.preservation.size(); ++d) {
    const preservation_result& r = p.preservation[d];
    if (r.decided && !r.preserved) {
      text += (text.empty() ? "" : ", ") + w.input_fd(static_cast<int32_t>(d));
    }
  }
  return text;
}

void summary(const explanation& e, const explain_parts& parts, const explained_properties& p,
             const part_hooks& h, const wording& w) {
  h.heading("Summary");
  list_items items;
  items.emplace_back(0, std::string("Lossless-join: ") + (e.lossless ? "yes." : "no."));
  if (parts.preservation) {
    const std::optional<bool> all = preserving(p);
    items.emplace_back(0, !all   ? "Dependency preserving: not decided (past the work limit)."
                          : *all ? "Dependency preserving: yes."
                                 : "Dependency preserving: no; lost: " + lost_list(p, w) + ".");
  }
  if (parts.normal_forms) {
    items.emplace_back(0, "Normal forms: R " + form_text(*p.relation) + ".");
    for (size_t s = 0; s < p.schemas.size(); ++s) {
      items.emplace_back(1, w.schema(s) + ": " + form_text(p.schemas[s]) + ".");
    }
  }
  if (p.relation) {
    items.emplace_back(0,
                       "Keys of R: " + w.sets(p.relation->keys.keys) +
                           (p.relation->keys.complete ? "." : " (not all: the search stopped)."));
  }
  h.list(items);
}

void closures(const explained_properties& p, const part_hooks& h, const wording& w) {
  for (const explained_closure& c : p.closures) {
    h.heading("Closure of " + w.set(c.of));
    list_items items;
    for (const closure_step& s : c.steps) {
      items.emplace_back(0, w.input_fd(s.dependency) + " adds " + w.names(s.added, ", ") + ".");
    }
    if (items.empty()) items.emplace_back(0, "No dependency adds anything.");
    h.list(items);
    h.paragraph(w.set(c.of) + "+ = " + w.set(c.closure) + ".");
  }
}

void cover(const explained_properties& p, const part_hooks& h, const wording& w) {
  const cover_result& c = *p.cover;
  h.heading("Minimal cover");
  if (!c.complete) {
    h.paragraph("Not computed: it needs more work than the limit allows.");
    return;
  }
  // Past their limit, the steps' closures are not shown, only what they hold.
  auto closure_shown = [&](const cover_step& s) {
    return s.closure.empty() ? std::string() : " = " + w.set(s.closure);
  };
  h.paragraph("Right sides split into single attributes:");
  list_items items;
  for (size_t i = 0; i < c.split.size(); ++i) {
    items.emplace_back(0, w.fd(c.split[i]) + ", from " + w.input_fd(c.split_from[i]) + ".");
  }
  if (items.empty()) items.emplace_back(0, "none.");
  h.list(items);
  h.paragraph("Steps:");
  items.clear();
  for (const cover_step& s : c.steps) {
    const std::string fd = w.fd(s.before);
    switch (s.what) {
      case cover_step::action::trivial:
        items.emplace_back(0, fd + " is trivial: dropped.");
        break;
      case cover_step::action::repeated:
        items.emplace_back(0, fd + " is there already: dropped.");
        break;
      case cover_step::action::extraneous: {
        attribute_set rest;
        for (int32_t a : s.before.left) {
          if (a != s.attribute) rest.push_back(a);
        }
        items.emplace_back(0, w.names({s.attribute}) + " is extraneous in " + fd + ": " +
                                  w.set(rest) + "+" + closure_shown(s) + " holds " +
                                  w.names(s.before.right) + ".");
        break;
      }
      case cover_step::action::redundant:
        items.emplace_back(0, fd + " is redundant: under the others, " + w.set(s.before.left) +
                                  "+" + closure_shown(s) + " holds " + w.names(s.before.right) +
                                  ".");
        break;
    }
  }
  if (items.empty())
    items.emplace_back(0, "none: no attribute is extraneous, no dependency redundant.");
  h.list(items);
  auto listed = [&](const std::vector<dependency>& fds) {
    list_items out;
    for (const dependency& d : fds) out.emplace_back(0, w.fd(d));
    if (out.empty()) out.emplace_back(0, "none (every dependency is trivial)");
    return out;
  };
  h.paragraph("Minimal cover:");
  h.list(listed(c.minimal));
  h.paragraph("Canonical cover (merged by left side):");
  h.list(listed(c.canonical));
}

// How each key was found, and the prime attributes.
void keys_of(const key_result& k, const std::string& of, list_items& items, int depth,
             const wording& w) {
  for (size_t i = 0; i < k.keys.size(); ++i) {
    const key_origin& o = k.origins[i];
    std::string how =
        o.key < 0
            ? "all attributes of " + of + ", reduced (each attribute the others determine dropped)"
            : "from the key " + w.set(k.keys[static_cast<size_t>(o.key)]) + " and " + w.fd(o.by) +
                  ": " + w.set(o.by.left) + " with the key's attributes outside " +
                  w.set(o.by.right) + ", reduced";
    items.emplace_back(depth, "Key " + w.set(k.keys[i]) + ": " + how + ".");
  }
  if (k.complete) {
    items.emplace_back(depth, "No other key: for each key K and each dependency X" + w.arrow() +
                                  "Y, X with the attributes of K outside Y holds a key listed.");
    items.emplace_back(depth, "Prime attributes: " + w.set(k.prime) + ".");
  } else {
    items.emplace_back(depth,
                       "The list is incomplete: the search stopped at the limit (" +
                           std::to_string(theory_limits{}.keys) +
                           " keys, or its work limit); which attributes are prime is not decided.");
  }
}

void keys(const explained_properties& p, const part_hooks& h, const wording& w) {
  h.heading("Keys of R");
  const key_result& k = p.relation->keys;
  h.paragraph(std::string(k.complete ? "The candidate keys of R" : "Candidate keys of R found") +
              " (every attribute): " + w.sets(k.keys) + ".");
  list_items items;
  keys_of(k, "R", items, 0, w);
  h.list(items);
}

void normal_form_of(const schema_report& r, const std::string& title, bool relation,
                    list_items& items, const wording& w) {
  const std::string of = relation ? "R" : "the schema";
  items.emplace_back(0, title + ": " + form_text(r) + ".");
  if (!r.projection.complete) {
    items.emplace_back(
        1, "Not decided: projecting the dependencies on it needs more work than the limit allows.");
    return;
  }
  if (r.keys.keys.empty()) {
    items.emplace_back(
        1, "Its keys are not decided: the search needs more work than the limit allows.");
  } else {
    keys_of(r.keys, of, items, 1, w);
  }
  if (r.bcnf) {
    items.emplace_back(1, "Not BCNF: " + w.fd(r.bcnf->left, r.bcnf->right) + " holds, and " +
                              w.set(r.bcnf->left) + "+ within " + of + " is " +
                              w.set(r.bcnf->closure) + ": no superkey.");
  }
  if (r.third) {
    items.emplace_back(1, "Not 3NF: " + w.fd(r.third->left, r.third->right) + " holds, " +
                              w.set(r.third->left) + "+ within " + of + " is " +
                              w.set(r.third->closure) + ": no superkey, and " +
                              w.names({r.third->right}) + " is not prime.");
  }
  if (r.second) {
    items.emplace_back(1, "Not 2NF: " + w.fd(r.second->left, r.second->right) + " holds, " +
                              w.set(r.second->left) + " is a proper subset of a key, and " +
                              w.names({r.second->right}) + " is not prime.");
  }
  if (!r.decided && r.bcnf) {
    items.emplace_back(1, "3NF and 2NF are not decided: they need every key.");
  }
  const higher_forms_report& h = r.higher;
  if (!h.decided) {
    items.emplace_back(1,
                       "4NF and 5NF are not decided: the chase needs more work than the "
                       "limit allows.");
    return;
  }
  if (!h.fourth) {
    // The BCNF violation shown already says it when it is the same.
    const bool said =
        r.bcnf && r.bcnf->left == h.mvd_left && h.mvd_right == attribute_set{r.bcnf->right};
    if (said) return;
    items.emplace_back(1, "Not 4NF: " + w.set(h.mvd_left) + "->>" + w.set(h.mvd_right) +
                              " holds on " + of + ", is not trivial, and " + w.set(h.mvd_left) +
                              " is no superkey.");
    return;
  }
  if (!h.fifth_decided) {
    items.emplace_back(1,
                       "4NF; 5NF is not decided: its join dependencies are enumerated up to "
                       "5 attributes.");
  } else if (h.fifth) {
    items.emplace_back(
        1, "5NF (and 4NF): every join dependency that holds on " + of + " follows from its keys.");
  } else {
    std::string jd;
    for (size_t k = 0; k < h.jd.size(); ++k) jd += (k ? "; " : "") + w.set(h.jd[k]);
    items.emplace_back(1, "4NF, not 5NF: the join dependency *(" + jd + ") holds on " + of +
                              " and does not follow from its keys.");
  }
}

void normal_forms(const explained_properties& p, const part_hooks& h, const wording& w) {
  h.heading("Normal forms");
  h.paragraph("The dependencies that hold on a schema are those X" + h.words.arrow +
              "A of the closure of the dependencies with X and A in it.");
  list_items items;
  normal_form_of(*p.relation, "R (every attribute)", true, items, w);
  for (size_t s = 0; s < p.schemas.size(); ++s) {
    normal_form_of(p.schemas[s], w.schema(s), false, items, w);
  }
  h.list(items);
}

void preservation(const explained_properties& p, const part_hooks& h, const wording& w) {
  h.heading("Dependency preservation");
  h.paragraph("For X" + h.words.arrow +
              "Y: Z starts as X; each schema S adds the closure of Z within S, "
              "within S; until Z stops growing or holds Y.");
  list_items items;
  size_t left_out = 0;  // dependencies whose steps are not shown
  for (size_t d = 0; d < p.preservation.size(); ++d) {
    const preservation_result& r = p.preservation[d];
    const std::string fd = w.input_fd(static_cast<int32_t>(d));
    if (!r.decided) {
      items.emplace_back(0, fd + ": not decided (past the work limit).");
      continue;
    }
    items.emplace_back(0, fd + ": " + (r.preserved ? "preserved." : "lost."));
    if (r.details_left_out) {
      ++left_out;
      if (!r.preserved) items.emplace_back(1, "It lacks " + w.set(r.missing) + ".");
      continue;
    }
    for (const preservation_step& s : r.steps) {
      items.emplace_back(
          1, w.schema(static_cast<size_t>(s.schema)) + " adds " + w.names(s.added, ", ") + ".");
    }
    items.emplace_back(1, "Z = " + w.set(r.reached) +
                              (r.preserved ? "." : ": it lacks " + w.set(r.missing) + "."));
  }
  if (items.empty()) items.emplace_back(0, "No dependencies.");
  h.list(items);
  if (left_out != 0) {
    h.paragraph("The steps and Z of " + std::to_string(left_out) +
                " dependencies are not shown: with them, the steps would show more than " +
                std::to_string(properties_limits{}.shown_preservation) + " attributes, or " +
                std::to_string(properties_limits{}.shown_preservation_name_bytes) +
                " bytes of names.");
  }
  const std::optional<bool> all = preserving(p);
  h.paragraph(!all   ? "Whether the decomposition preserves the dependencies is not decided."
              : *all ? "The decomposition preserves the dependencies."
                     : "The decomposition does not preserve the dependencies.");
}

// --implies and --basis: what the chase with added rows decides.
void implications_and_bases(const explanation& e, const explained_properties& p,
                            const part_hooks& h, const wording& w) {
  for (const explained_implication& x : p.implications) {
    h.heading("Implication");
    const tuple_chase_result& r = x.result.chase;
    const std::string what =
        x.dependency.kind == dependency_kind::fd    ? "two rows that agree on its left side"
        : x.dependency.kind == dependency_kind::mvd ? "the rows of its two sides"
                                                    : "a row for each component";
    std::string verdict;
    if (!x.result.decided) {
      verdict = "is not decided: " + chase_refusal(r) + ".";
    } else if (x.result.implied) {
      verdict = "is implied by the dependencies: the chase of its tableau (" + what + ") reaches " +
                (x.dependency.kind == dependency_kind::fd ? std::string("the right side all \"a\"")
                                                          : std::string("a row all \"a\"")) +
                " in " + std::to_string(r.proof.size()) + " of its " +
                std::to_string(r.events.empty() ? 0 : r.events.back().step) + " steps (" +
                std::to_string(r.rows() - r.initial_rows) + " rows added).";
    } else {
      verdict = "is not implied: the chase of its tableau (" + what + ") ends, after " +
                std::to_string(r.rows() - r.initial_rows) +
                " rows added, without reaching it; its final tableau, read as a relation, "
                "satisfies every dependency and not this one.";
    }
    h.paragraph(h.words.name(x.text) + " " + verdict);
  }
  for (const explained_basis& b : p.bases) {
    h.heading("Dependency basis");
    if (!b.result.decided) {
      h.paragraph("The dependency basis of " + w.set(b.of) +
                  " is not decided: past the chase's "
                  "limits.");
      continue;
    }
    h.paragraph("The dependency basis of " + w.set(b.of) + ": " + w.sets(b.result.blocks) +
                ". X->>W holds exactly when W - X is a union of these blocks; " + w.set(b.of) +
                "+ is " + w.set(b.result.closure) + ".");
  }
  (void)e;
}

void render_parts(const explanation& e, const explain_parts& parts, const explained_properties& p,
                  const part_hooks& h, bool with_summary, const std::function<void()>& chase) {
  const wording w(e, h);
  if (with_summary && parts.count() > 1) summary(e, parts, p, h, w);
  if (parts.chase) chase();
  closures(p, h, w);
  if (parts.cover) cover(p, h, w);
  if (parts.keys) keys(p, h, w);
  if (parts.normal_forms) normal_forms(p, h, w);
  if (parts.preservation) preservation(p, h, w);
  implications_and_bases(e, p, h, w);
}

}  // namespace

void render_with_properties(const explanation& e, const explain_parts& parts,
                            const explained_properties& p, explain_format format,
                            const render_options& options, std::ostream& out) {
  if (format == explain_format::json) {
    std::string json = render_json(e);
    // The chase's object, with the parts' keys before its closing brace.
    const size_t end = json.rfind('}');
    json.insert(end, parts_json(e, parts, p));
    out << json;
    return;
  }
  part_hooks h;
  const name_labels labels(e);
  // The legend comes first when the chase's input section, which writes
  // it, is not the first thing written.
  const bool legend_first = !parts.chase || (format != explain_format::latex && parts.count() > 1);
  render_options chase_options = options;
  chase_options.legend_written = legend_first;
  std::function<void()> chase = [&] { render_explanation(e, format, chase_options, out); };
  bool with_summary = true;
  bool first = true;  // nothing written yet
  // LaTeX: the parts' lines end ragged, as the chase's do, from the first
  // thing written besides the chase.
  bool grouped = false;
  auto group = [&] {
    if (!grouped) out << "\\begingroup\\raggedright\n";
    grouped = true;
  };
  switch (format) {
    case explain_format::text: {
      h.words = plain_words();
      h.open_brace = "{";
      h.close_brace = "}";
      h.heading = [&](const std::string& title) {
        out << (first ? "" : "\n") << title << '\n';
        first = false;
      };
      chase = [&] {
        if (!first) out << '\n';
        first = false;
        render_explanation(e, format, chase_options, out);
      };
      h.paragraph = [&](const std::string& text) { out << "  " << text << '\n'; };
      h.list = [&](const list_items& items) {
        for (const auto& item : items)
          out << (item.first ? "      " : "    ") << item.second << '\n';
      };
      break;
    }
    case explain_format::markdown:
      h.words = markdown_words();
      h.open_brace = "{";
      h.close_brace = "}";
      // After the chase, whose output ends without an empty line.
      h.heading = [&](const std::string& title) {
        out << (first ? "" : "\n") << "## " << title << "\n\n";
        first = true;
      };
      h.paragraph = [&](const std::string& text) { out << text << "\n\n"; };
      h.list = [&](const list_items& items) {
        for (const auto& item : items) out << (item.first ? "  - " : "- ") << item.second << '\n';
        out << '\n';
      };
      chase = [&] {
        render_explanation(e, format, chase_options, out);
        first = false;
      };
      break;
    case explain_format::latex:
    case explain_format::json:
      with_summary = false;
      h.words = latex_words();
      h.open_brace = "$\\{$";
      h.close_brace = "$\\}$";
      h.heading = [&](const std::string& title) {
        group();
        out << (first ? "" : "\n") << "\\subsection*{" << title << "}\n\n";
        first = true;
      };
      h.paragraph = [&](const std::string& text) { out << text << "\n\n"; };
      h.list = [&](const list_items& items) {
        out << "\\begin{itemize}\n";
        for (size_t i = 0; i < items.size(); ++i) {
          const bool deeper = items[i].first != 0;
          const bool was_deeper = i > 0 && items[i - 1].first != 0;
          if (deeper && !was_deeper) out << "  \\begin{itemize}\n";
          if (!deeper && was_deeper) out << "  \\end{itemize}\n";
          out << (deeper ? "  \\item " : "\\item ") << items[i].second << '\n';
        }
        if (!items.empty() && items.back().first != 0) out << "  \\end{itemize}\n";
        out << "\\end{itemize}\n\n";
      };
      chase = [&] {
        render_explanation(e, format, chase_options, out);
        first = false;
      };
      break;
  }
  // The parts number dependencies and schemas as the chase does.
  h.words.number_from = options.number_from;
  h.words.labels = &labels;
  if (legend_first) {
    if (format == explain_format::latex) group();
    write_legend(labels, format, out);
  }
  render_parts(e, parts, p, h, with_summary, chase);
  if (grouped) out << "\\par\\endgroup\n";
}
