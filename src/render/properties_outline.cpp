// The parts besides the chase in text, markdown and LaTeX: one outline of
// sentences (each format gives how it writes a heading, a paragraph and a
// list), so that every format says the same sentences; the JSON is in
// properties_json.cpp. One file past 500 lines on purpose: the parts share
// the wording and the hooks, and apart their sentences would drift.
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "properties_render.h"

namespace {

// An item of a list: its depth (0 or 1) and its sentence.
using list_items = std::vector<std::pair<int, std::string>>;

// The half of the outline that differs by format: words and braces to build sentences with, and
// three writers that put them out. render_with_properties fills one for each run, and its writers
// capture that function's locals by reference, so the struct must not outlive that call.
struct part_hooks {
  render_words words;
  std::string open_brace, close_brace;  // around a set of names
  std::function<void(const std::string&)> heading, paragraph;
  std::function<void(const list_items&)> list;
};

// Names, sets and dependencies as sentences write them.
class wording {
 public:
  // Keeps references only: the explanation and the hooks must outlive this object, and the hooks'
  // words must be filled in before the first sentence is built.
  wording(const explanation& e, const part_hooks& h) : e_(e), h_(h) {}

  // Apart by `separator`, or as a list without blanks.
  std::string names(const attribute_set& s, const char* separator = nullptr) const {
    // Without a separator the format's own comma is used, as for the sides of a dependency; set()
    // passes a comma with a blank, so that names in braces read as a list.
    const std::string between = separator ? std::string(separator) : h_.words.comma;
    std::string text;
    // The separator goes before each name but the first: columns 0 and 2 give the first name, the
    // separator, the second name. An empty set gives an empty string.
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
    // "none" means that the list has no sets. A list that holds just the empty set gives a pair of
    // braces instead, which matters for keys, since a key can be empty.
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
    // d is an index from zero into the input's dependencies and must not be negative, as it is
    // cast to size_t; the number shown to the reader comes from words.number.
    return "dependency " + h_.words.number(d) + " (" +
           dependency_shown(static_cast<size_t>(d), h_.words) + ")";
  }
  const std::string& arrow() const { return h_.words.arrow; }
  std::string schema(size_t s) const {
    // A schema without a name goes by its number, so the sentence has something to call it in
    // either case.
    const std::string name = schema_name(e_, static_cast<int32_t>(s), h_.words);
    return "schema " + (name.empty() ? h_.words.number(static_cast<int64_t>(s)) : name) + " (" +
           names(e_.schema_columns[s]) + ")";
  }

 private:
  const explanation& e_;
  const part_hooks& h_;
};

// A cover's dependencies, apart by semicolons (a side may hold commas).
std::string fd_list(const std::vector<dependency>& fds, const wording& w) {
  // The text has no full stop at its end: callers add it, also after the "none" sentence.
  std::string text;
  for (size_t i = 0; i < fds.size(); ++i) text += (i ? "; " : "") + w.fd(fds[i]);
  return text.empty() ? "none (only trivial dependencies hold)" : text;
}

// A piece of a sentence, not a whole one: callers put the subject before it, as in "the search is
// past its share...".
std::string work_limit_reached(const explained_properties& p) {
  return "past its share of the work limit (" + std::to_string(p.total_work_limit) +
         " steps for every answer together; raise it with --work-limit)";
}

const char* form_name(normal_form form) { return normal_form_name(form); }

// The form is read only once it is decided. A report can be undecided and still hold a BCNF
// violation, which normal_form_of then shows below this text.
std::string form_text(const schema_report& r) {
  return r.decided ? form_name(r.form) : "not decided";
}

// Lists the dependencies decided to be lost; undecided ones are skipped. The index in
// p.preservation is also the dependency's index in the input, which is how its name is found.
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

// One item for each answer, before the parts that explain them. A part that was not asked for has
// no item here.
void summary(const explanation& e, const explain_parts& parts, const explained_properties& p,
             const part_hooks& h, const wording& w) {
  h.heading("Summary");
  list_items items;
  items.emplace_back(0, std::string("Lossless-join: ") + (e.lossless ? "yes." : "no."));
  if (parts.preservation) {
    // Three outcomes: no value means not decided, otherwise the bool is the answer. The optional
    // must be tested before it is dereferenced, as the chained conditional does.
    const std::optional<bool> all = preserving(p);
    items.emplace_back(0, !all   ? "Dependency preserving: not decided (past the work limit)."
                          : *all ? "Dependency preserving: yes."
                                 : "Dependency preserving: no; lost: " + lost_list(p, w) + ".");
  }
  if (parts.normal_forms) {
    // Dereferences p.relation without a test, so whoever asks for the normal forms must have
    // filled it in.
    items.emplace_back(0, "Normal forms: R " + form_text(*p.relation) + ".");
    for (size_t s = 0; s < p.schemas.size(); ++s) {
      // Depth 1 puts the schemas under the item of R.
      items.emplace_back(1, w.schema(s) + ": " + form_text(p.schemas[s]) + ".");
    }
  }
  // Depends on whether R was analysed, not on parts.keys, so the keys also appear here when only
  // another part needed them.
  if (p.relation) {
    items.emplace_back(0,
                       "Keys of R: " + w.sets(p.relation->keys.keys) +
                           (p.relation->keys.complete ? "." : " (not all: the search stopped)."));
  }
  h.list(items);
}

// Writes nothing when no closure was asked for, which is why render_parts calls it without a test.
// The steps keep their order, since a later one may rest on attributes that an earlier one added.
void closures(const explained_properties& p, const part_hooks& h, const wording& w) {
  for (const explained_closure& c : p.closures) {
    h.heading("Closure of " + w.set(c.of));
    list_items items;
    for (const closure_step& s : c.steps) {
      items.emplace_back(0, w.input_fd(s.dependency) + " adds " + w.names(s.added, ", ") + ".");
    }
    // Without a step the closure is the set itself. The sentence also keeps the list from being
    // empty, as LaTeX reports an error for an itemize without an item.
    if (items.empty()) items.emplace_back(0, "No dependency adds anything.");
    h.list(items);
    h.paragraph(w.set(c.of) + "+ = " + w.set(c.closure) + ".");
  }
}

// Follows the computation: the split right sides, then each change to them, then the two covers
// that result. p.cover must be set.
void cover(const explained_properties& p, const part_hooks& h, const wording& w) {
  const cover_result& c = *p.cover;
  h.heading("Minimal cover");
  // Leaves before any list of the result is read, so a partial cover is not shown as if it were
  // minimal.
  if (!c.complete) {
    h.paragraph("Not computed: it needs more work than the limit allows.");
    return;
  }
  // Past their limit, the steps' closures are not shown, only what they hold.
  auto closure_shown = [&](const cover_step& s) {
    // With the closure the sentence reads "{A}+ = {A, B} holds B", without it "{A}+ holds B"; both
    // are whole sentences.
    return s.closure.empty() ? std::string() : " = " + w.set(s.closure);
  };
  h.paragraph("Right sides split into single attributes:");
  list_items items;
  // split and split_from run in parallel: if the input's first dependency is A->BC, the split has
  // A->B and A->C, and both entries of split_from are index 0.
  for (size_t i = 0; i < c.split.size(); ++i) {
    items.emplace_back(0, w.fd(c.split[i]) + ", from " + w.input_fd(c.split_from[i]) + ".");
  }
  if (items.empty()) items.emplace_back(0, "none.");
  h.list(items);
  h.paragraph("Steps:");
  items.clear();
  for (const cover_step& s : c.steps) {
    // The dependency as it stood before the step, so an extraneous attribute is still on its left
    // side in the text.
    const std::string fd = w.fd(s.before);
    switch (s.what) {
      case cover_step::action::trivial:
        items.emplace_back(0, fd + " is trivial: dropped.");
        break;
      case cover_step::action::repeated:
        items.emplace_back(0, fd + " is there already: dropped.");
        break;
      case cover_step::action::extraneous: {
        // The left side without the extraneous attribute. For AB->C with B extraneous this is {A},
        // and the sentence says that {A}+ holds C, which is why B can go.
        attribute_set rest;
        for (int32_t a : s.before.left) {
          if (a != s.attribute) rest.push_back(a);
        }
        items.emplace_back(0, w.names({s.attribute}) + " is extraneous in " + fd + ": " +
                                  w.set(rest) + "+" + closure_shown(s) + " holds " +
                                  w.names(s.before.right) + ".");
        break;
      }
      // Here the whole left side is closed, but without the dependency itself: if the others
      // already lead to its right side, dropping it loses nothing.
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
  // Turns either cover into a list with at least one item, so both covers say the same when every
  // dependency is trivial.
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

// The closures that prove a key: K+ is all of S, and no K less one
// attribute has that.
std::string key_proof_text(const attribute_set& key, const key_proof& proof, const std::string& of,
                           const wording& w) {
  // Starts with a blank because keys_of puts this text straight after a full stop. For the key {A,
  // B} of R(A, B, C) it says that {A, B}+ is all of R and that {B}+ and {A}+ are not.
  std::string text = " " + w.set(key) + "+ = " + w.set(proof.closure) + ", all of " + of;
  // The empty key has no smaller subset, so there is no minimality to show.
  if (key.empty()) return text + "; nothing is smaller.";
  text += key.size() == 1 ? "; the one subset one attribute smaller, "
                          : "; its subsets one attribute smaller, ";
  // Subsets one attribute smaller are enough: the closure of a still smaller set lies inside one
  // of theirs. The wording expects one entry in proof.smaller for each attribute of the key, as
  // key.size() decides where "and" goes.
  for (size_t i = 0; i < proof.smaller.size(); ++i) {
    const key_proof::smaller_closure& c = proof.smaller[i];
    attribute_set less;
    for (int32_t a : key) {
      if (a != c.without) less.push_back(a);
    }
    // For a key of three attributes the closures are joined as "x, y and z": nothing at i = 0, a
    // comma at i = 1, "and" at i = 2, where i + 1 equals the key's size.
    text +=
        (i ? (i + 1 == key.size() ? " and " : ", ") : "") + w.set(less) + "+ = " + w.set(c.closure);
  }
  return text + (key.size() == 1 ? ", is not: it is minimal." : ", are not: it is minimal.");
}

// What the sides of the dependencies that hold on S say of its keys: an
// attribute on no right side is in every key, one on right sides only in
// none.
void sides_of(const std::vector<dependency>& fds, const attribute_set& s, list_items& items,
              int depth, const wording& w) {
  // Gathers both sides over all the dependencies first, since one dependency alone cannot show
  // that an attribute is missing from a side.
  attribute_set on_left, on_right;
  for (const dependency& d : fds) {
    on_left = set_union(on_left, d.left);
    // Attributes also on the left do not count as determined: AB->BC puts only C on the right.
    // Counting B would wrongly take it out of the set that is in every key.
    on_right = set_union(on_right, set_difference(d.right, d.left));
  }
  // For AB->BC on {A, B, C, D} this is {A, B, D}: D is in no dependency, so nothing determines it
  // and every key needs it.
  const attribute_set every = set_difference(s, on_right);
  // In the same example this is {C}. An attribute on both sides, such as A in A->B and B->A, is in
  // neither set, and these sentences say nothing of it. The intersection keeps out names that are
  // not in s.
  const attribute_set none = set_intersection(set_difference(on_right, on_left), s);
  if (!every.empty()) {
    items.emplace_back(depth, "On no right side: " + w.set(every) +
                                  ", so in every key (nothing else determines them).");
  }
  if (!none.empty()) {
    items.emplace_back(depth, "On right sides only: " + w.set(none) +
                                  ", so in no key (the rest of a key would determine them).");
  }
}

// How each key was found and why it is one, and the prime attributes.
void keys_of(const key_result& k, const std::vector<key_proof>& proofs, const std::string& of,
             const explained_properties& p, list_items& items, int depth, const wording& w) {
  // origins runs in parallel with keys. A negative o.key marks a key reduced from all the
  // attributes; otherwise it is the index in this same list of the key that led to this one,
  // through the dependency o.by. From the key {A, C} and B->A comes {B} with {A, C} less {A}, so
  // {B, C}, which is then reduced.
  for (size_t i = 0; i < k.keys.size(); ++i) {
    const key_origin& o = k.origins[i];
    std::string how =
        o.key < 0
            ? "all attributes of " + of + ", reduced (each attribute the others determine dropped)"
            : "from the key " + w.set(k.keys[static_cast<size_t>(o.key)]) + " and " + w.fd(o.by) +
                  ": " + w.set(o.by.left) + " with the key's attributes outside " +
                  w.set(o.by.right) + ", reduced";
    // There may be fewer proofs than keys; a key past their end still gets its origin, without the
    // closures that prove it.
    items.emplace_back(depth, "Key " + w.set(k.keys[i]) + ": " + how + "." +
                                  (i < proofs.size() ? key_proof_text(k.keys[i], proofs[i], of, w)
                                                     : std::string()));
  }
  // Prime attributes are those in some key, so they can be told only from a complete list: a key
  // not found could make one more attribute prime.
  if (k.complete) {
    items.emplace_back(depth, "No other key: for each key K and each dependency X" + w.arrow() +
                                  "Y, X with the attributes of K outside Y holds a key listed.");
    items.emplace_back(depth, "Prime attributes: " + w.set(k.prime) + ".");
  } else {
    // k.complete does not tell which of the two limits stopped the search, so the sentence names
    // both with the option that raises each.
    items.emplace_back(depth, "The list is incomplete: the search stopped at the limit of " +
                                  std::to_string(p.key_limit) +
                                  " keys (raise it with --key-limit) or " + work_limit_reached(p) +
                                  "; which attributes are prime is not decided.");
  }
}

// The input's dependencies, as the theory has them.
std::vector<dependency> input_fds(const explanation& e) {
  // Keeps the order of the input and takes only its FDs. MVDs and JDs are in e.tuple_dependencies,
  // which callers test before they use this list to reason about sides.
  std::vector<dependency> fds;
  for (const input_dependency& d : e.dependencies) fds.push_back({d.left_columns, d.right_columns});
  return fds;
}

attribute_set every_column(const explanation& e) {
  // Columns are numbered from zero, so three of them give the set {0, 1, 2}, in ascending order.
  attribute_set all(static_cast<size_t>(e.columns));
  for (int32_t c = 0; c < e.columns; ++c) all[static_cast<size_t>(c)] = c;
  return all;
}

// Gives the list of keys first, then the reasons for each. p.relation must be set.
void keys(const explanation& e, const explained_properties& p, const part_hooks& h,
          const wording& w) {
  h.heading("Keys of R");
  const key_result& k = p.relation->keys;
  // "The candidate keys" claims that there are no others, so an incomplete search says only which
  // were found.
  h.paragraph(std::string(k.complete ? "The candidate keys of R" : "Candidate keys of R found") +
              " (every attribute): " + w.sets(k.keys) + ".");
  list_items items;
  // With MVDs or JDs, the keys count the FDs they imply, which the input's
  // sides do not show.
  if (e.tuple_dependencies.empty()) sides_of(input_fds(e), every_column(e), items, 0, w);
  keys_of(k, p.relation_key_proofs, "R", p, items, 0, w);
  h.list(items);
}

// The first key that holds X as a proper subset, when one listed does.
std::optional<attribute_set> key_above(const key_result& k, const attribute_set& x) {
  // The size test rules out a key equal to x, since only a proper subset breaks 2NF. With the keys
  // {A, B} and {C}, x = {A} gives {A, B}, and x = {C} gives nothing.
  for (const attribute_set& key : k.keys) {
    if (key.size() > x.size() && is_subset(x, key)) return key;
  }
  return std::nullopt;
}

// Adds one relation or schema to the list, going on only as far as its report is decided. The two
// pointers are apart on purpose: `projected` is a cover to print, `holding` the dependencies whose
// sides say something of the keys; either may be null.
void normal_form_of(const schema_report& r, const std::string& title, bool relation,
                    const projection_result* projected, const std::vector<dependency>* holding,
                    const std::vector<key_proof>& proofs, const explained_properties& p,
                    list_items& items, const wording& w) {
  const std::string of = relation ? "R" : "the schema";
  const std::string within = relation ? "" : " within the schema";
  items.emplace_back(0, title + ": " + form_text(r) + ".");
  if (projected && projected->complete) {
    items.emplace_back(1, "Dependencies that hold on it (a cover of the projection): " +
                              fd_list(projected->cover, w) + ".");
  }
  // The keys and violations of a schema rest on its projected dependencies, so without them
  // nothing further can be said.
  if (!r.projection.complete) {
    items.emplace_back(
        1, "Not decided: projecting the dependencies on it is " + work_limit_reached(p) + ".");
    return;
  }
  if (holding) sides_of(*holding, r.schema, items, 1, w);
  // Every relation has a key, if only the empty one, so an empty list means that the search
  // stopped before it found one.
  if (r.keys.keys.empty()) {
    items.emplace_back(1, "Its keys are not decided: the search is " + work_limit_reached(p) + ".");
  } else {
    keys_of(r.keys, proofs, of, p, items, 1, w);
  }
  // The three violations are shown apart, from the strictest form down, as one relation may break
  // several. With the key {A, B} of R(A, B, C) and A->C, {A}+ is {A, C}: not a superkey, C is not
  // prime, and {A} is part of a key, so BCNF, 3NF and 2NF all fail.
  if (r.bcnf) {
    items.emplace_back(1, "Not BCNF: " + w.fd(r.bcnf->left, r.bcnf->right) + " with " +
                              w.set(r.bcnf->left) + "+ = " + w.set(r.bcnf->closure) + within +
                              ", not a superkey.");
  }
  if (r.third) {
    items.emplace_back(1, "Not 3NF: " + w.fd(r.third->left, r.third->right) + " with " +
                              w.set(r.third->left) + "+ = " + w.set(r.third->closure) + within +
                              ", not a superkey, and " + w.names({r.third->right}) + " not prime.");
  }
  if (r.second) {
    // May find nothing, for instance when the list of keys is incomplete; the sentence then says
    // "a key" without naming it.
    const std::optional<attribute_set> key = key_above(r.keys, r.second->left);
    items.emplace_back(1, "Not 2NF: " + w.fd(r.second->left, r.second->right) + " with " +
                              w.set(r.second->left) + " a proper subset of " +
                              (key ? "the key " + w.set(*key) : std::string("a key")) + " and " +
                              w.names({r.second->right}) + " not prime.");
  }
  // A BCNF violation needs only the closure of one left side, but 3NF and 2NF ask whether an
  // attribute is prime, so the first can be known without the others.
  if (!r.decided && r.bcnf) {
    items.emplace_back(1, "3NF and 2NF are not decided: they need every key.");
  }
  // From here on h is the report on 4NF and 5NF; this function does not get the hooks.
  const higher_forms_report& h = r.higher;
  if (!h.decided) {
    items.emplace_back(1,
                       "4NF and 5NF are not decided: the chase needs more work than the "
                       "limit allows.");
    return;
  }
  // 5NF implies 4NF, so a relation that is not in 4NF needs no word on 5NF, and this branch ends
  // the list.
  if (!h.fourth) {
    // The BCNF violation shown already says it when it is the same.
    const bool said =
        r.bcnf && r.bcnf->left == h.mvd_left && h.mvd_right == attribute_set{r.bcnf->right};
    // An FD that holds is also an MVD: a BCNF violation A->B and a 4NF violation A->>B are one
    // fact. The comparison needs the same left side and a right side of that single attribute.
    if (said) return;
    items.emplace_back(1, "Not 4NF: " + w.set(h.mvd_left) + "->>" + w.set(h.mvd_right) +
                              " holds on " + of + ", is not trivial, and " + w.set(h.mvd_left) +
                              " is no superkey.");
    return;
  }
  // Must come before h.fifth is looked at, or an undecided 5NF would be reported as a definite
  // answer.
  if (!h.fifth_decided) {
    items.emplace_back(1,
                       "4NF; 5NF is not decided: its join dependencies are enumerated up to "
                       "5 attributes.");
  } else if (h.fifth) {
    items.emplace_back(
        1, "5NF (and 4NF): every join dependency that holds on " + of + " follows from its keys.");
  } else {
    std::string jd;
    // Semicolons part the components, as the sets hold commas: *({A, B}; {B, C}).
    for (size_t k = 0; k < h.jd.size(); ++k) jd += (k ? "; " : "") + w.set(h.jd[k]);
    items.emplace_back(1, "4NF, not 5NF: the join dependency *(" + jd + ") holds on " + of +
                              " and does not follow from its keys.");
  }
}

void normal_forms(const explanation& e, const explained_properties& p, const explain_parts& parts,
                  const part_hooks& h, const wording& w) {
  h.heading("Normal forms");
  h.paragraph("The dependencies that hold on a schema are those X" + h.words.arrow +
              "A of the closure of the dependencies with X and A in it.");
  list_items items;
  // A local that the pointer below refers to; it must live until normal_form_of returns.
  const std::vector<dependency> fds = input_fds(e);
  // With MVDs or JDs in the input the pointer is null, and the sentences on sides are left out for
  // the same reason as in keys().
  normal_form_of(*p.relation, "R (every attribute)", true, nullptr,
                 e.tuple_dependencies.empty() ? &fds : nullptr, p.relation_key_proofs, p, items, w);
  // schemas and schema_key_proofs are read at the same index, so there must be a list of proofs,
  // maybe empty, for each schema. projections may be shorter, as its length is tested.
  for (size_t s = 0; s < p.schemas.size(); ++s) {
    const projection_result* cover = s < p.projections.size() ? &p.projections[s] : nullptr;
    // Sides are read only from a complete cover: a dependency missing from it could put an
    // attribute on a right side, and the claim about every key would be false.
    const std::vector<dependency>* holding = cover && cover->complete ? &cover->cover : nullptr;
    // With the projections' own part, the covers are said there.
    normal_form_of(p.schemas[s], w.schema(s), false, parts.projections ? nullptr : cover, holding,
                   p.schema_key_proofs[s], p, items, w);
  }
  h.list(items);
}

void projections(const explained_properties& p, const part_hooks& h, const wording& w) {
  h.heading("Projected dependencies");
  h.paragraph("On each schema S, a cover of the dependencies X" + h.words.arrow +
              "A of the closure of the dependencies with X and A in S. Projecting can take "
              "time exponential in the size of S: past the work limit a schema's is not "
              "decided.");
  list_items items;
  for (size_t s = 0; s < p.projections.size(); ++s) {
    const projection_result& r = p.projections[s];
    // One schema past the limit does not stop the others, since each projection has its own
    // result.
    if (!r.complete) {
      items.emplace_back(0, w.schema(s) + ": not decided, " + work_limit_reached(p) + ".");
      continue;
    }
    // The schema is the outer item and its cover the inner ones, with a sentence in their place
    // when the cover is empty.
    items.emplace_back(0, w.schema(s) + ":");
    for (const dependency& d : r.cover) items.emplace_back(1, w.fd(d));
    if (r.cover.empty()) items.emplace_back(1, "none: only trivial dependencies hold on it");
  }
  if (items.empty()) items.emplace_back(0, "No schemas.");
  h.list(items);
}

// An FD asked about, shown by the closure of its left side: the
// dependencies that added to it, and whether it holds the right side.
void closure_of_implication(const explained_implication& x, const part_hooks& h, const wording& w) {
  // Rebuilt from the two sides because the wording takes a plain dependency. The caller makes sure
  // that x.closure is set.
  const dependency d{x.dependency.left, x.dependency.right};
  list_items items;
  for (const closure_step& s : x.steps) {
    items.emplace_back(0, w.input_fd(s.dependency) + " adds " + w.names(s.added, ", ") + ".");
  }
  if (items.empty()) items.emplace_back(0, "No dependency adds anything.");
  h.list(items);
  // An FD X->Y follows from the FDs exactly when Y lies in X+. With {A}+ = {A, B}, A->B is
  // implied, and A->BC is not: the text then says that {C} is lacking.
  const bool holds = is_subset(d.right, *x.closure);
  // The negative answer speaks of "the FDs alone", since MVDs or JDs in the input may still make
  // it hold; the verdict of the chase stands above this paragraph.
  h.paragraph(w.set(d.left) + "+ = " + w.set(*x.closure) + ": " +
              (holds ? "it holds " + w.set(d.right) + ", so the FDs imply " + w.fd(d) + "."
                     : "it lacks " + w.set(set_difference(d.right, *x.closure)) +
                           ", so the FDs alone do not imply " + w.fd(d) + "."));
}

// F is the input's own dependencies, G those of the other file. When they differ, one dependency
// that the other set does not imply is enough to show it.
void equivalence_of(const explained_properties& p, const explain_parts& parts, const part_hooks& h,
                    const wording& w) {
  const equivalence_result& r = *p.equivalence;
  h.heading("Equivalence of F and G");
  const std::string file = h.words.name(parts.equivalent->file);
  h.paragraph("G: the dependencies of " + file + ": " + fd_list(p.other_set, w) + ".");
  if (r.equivalent) {
    h.paragraph("F and G are equivalent: each implies every dependency of the other.");
    return;
  }
  // The witness has a meaning only when the sets differ, hence after the return above. It is an
  // index into F when r.in_f is true, otherwise into G.
  const auto at = static_cast<size_t>(r.witness);
  // A dependency of G has no number in this input, so it is named by its line in the other file;
  // other_set and parts.equivalent->dependencies must therefore be in the same order.
  const std::string witness = r.in_f ? w.input_fd(r.witness)
                                     : w.fd(p.other_set[at]) + " (line " +
                                           std::to_string(parts.equivalent->dependencies[at].line) +
                                           " of " + file + ")";
  const dependency& d = r.in_f ? p.f_witness : p.other_set[at];
  // The set that fails is the one the witness is not in. With F = {A->B, B->C} and G = {A->B}, the
  // witness is B->C of F: under G, {B}+ is {B}, which lacks {C}.
  h.paragraph(std::string("F and G are not equivalent: ") + (r.in_f ? "G" : "F") +
              " does not imply " + witness + " of " + (r.in_f ? "F" : "G") + ". Under " +
              (r.in_f ? "G" : "F") + ", " + w.set(d.left) + "+ = " + w.set(p.witness_closure) +
              ", which lacks " + w.set(set_difference(d.right, p.witness_closure)) + ".");
}

// Shows for each dependency how far it can be rebuilt from the schemas one at a time, then gives
// the verdict on all of them.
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
    // Only the steps and Z are dropped here; a lost dependency still says what it lacks, so the
    // verdict keeps its reason.
    if (r.details_left_out) {
      ++left_out;
      if (!r.preserved) items.emplace_back(1, "It lacks " + w.set(r.missing) + ".");
      continue;
    }
    // With the schemas {A, B} and {B, C} and A->B, B->C and A->C, the last starts at Z = {A}; the
    // first schema adds B, the second C. It is preserved though no schema holds both A and C.
    for (const preservation_step& s : r.steps) {
      items.emplace_back(
          1, w.schema(static_cast<size_t>(s.schema)) + " adds " + w.names(s.added, ", ") + ".");
    }
    items.emplace_back(1, "Z = " + w.set(r.reached) +
                              (r.preserved ? "." : ": it lacks " + w.set(r.missing) + "."));
  }
  if (items.empty()) items.emplace_back(0, "No dependencies.");
  h.list(items);
  // Counts preserved and lost dependencies alike, but not undecided ones, which were passed over
  // before the count.
  if (left_out != 0) {
    // The limits named are the defaults of properties_limits, not values read from p, so they are
    // right only while the computation uses those defaults.
    h.paragraph("The steps and Z of " + std::to_string(left_out) +
                " dependencies are not shown: with them, the steps would show more than " +
                std::to_string(properties_limits{}.shown_preservation) + " attributes, or " +
                std::to_string(properties_limits{}.shown_preservation_name_bytes) +
                " bytes of names.");
  }
  const std::optional<bool> all = preserving(p);
  // The same three outcomes as in the summary, from the same call, so the two cannot disagree.
  h.paragraph(!all   ? "Whether the decomposition preserves the dependencies is not decided."
              : *all ? "The decomposition preserves the dependencies."
                     : "The decomposition does not preserve the dependencies.");
}

// --implies and --basis: what the chase with added rows decides.
void implications_and_bases(const explanation& e, const explained_properties& p,
                            const part_hooks& h, const wording& w) {
  // For each dependency asked about: the tableau it starts from, the verdict of the chase and,
  // when there is one, the closure of its left side.
  for (const explained_implication& x : p.implications) {
    h.heading("Implication");
    const tuple_chase_result& r = x.result.chase;
    // The starting rows depend on the kind: an FD needs two rows that agree on X, an MVD a row for
    // each side, a JD a row for each component.
    const std::string what =
        x.dependency.kind == dependency_kind::fd    ? "two rows that agree on its left side"
        : x.dependency.kind == dependency_kind::mvd ? "the rows of its two sides"
                                                    : "a row for each component";
    std::string verdict;
    if (!x.result.decided) {
      verdict = "is not decided: " + chase_refusal(r) + ".";
    } else if (x.result.implied) {
      // The number of steps is the step of the last event; without events it is 0, as back() must
      // not be called on an empty vector. Rows added are those past the initial ones: 2 at first
      // and 5 at the end are 3 added.
      verdict = "is implied by the dependencies: the chase of its tableau (" + what + ") reaches " +
                (x.dependency.kind == dependency_kind::fd ? std::string("the right side all \"a\"")
                                                          : std::string("a row all \"a\"")) +
                " in " + std::to_string(r.proof.size()) + " of its " +
                std::to_string(r.events.empty() ? 0 : r.events.back().step) + " steps (" +
                std::to_string(r.rows() - r.initial_rows) + " rows added).";
    } else {
      // A chase that ends without reaching the goal leaves a counterexample, so its final tableau
      // is itself the proof that the dependency is not implied.
      verdict = "is not implied: the chase of its tableau (" + what + ") ends, after " +
                std::to_string(r.rows() - r.initial_rows) +
                " rows added, without reaching it; its final tableau, read as a relation, "
                "satisfies every dependency and not this one.";
    }
    h.paragraph(h.words.name(x.text) + " " + verdict);
    // Shown only when a closure was computed, as closure_of_implication dereferences it.
    if (x.closure) closure_of_implication(x, h, w);
  }
  for (const explained_basis& b : p.bases) {
    h.heading("Dependency basis");
    if (!b.result.decided) {
      h.paragraph("The dependency basis of " + w.set(b.of) +
                  " is not decided: past the chase's "
                  "limits.");
      continue;
    }
    // If the basis of {A} is {B} and {C, D}, then A->>CD and A->>B hold, but A->>C does not, since
    // {C} is only part of a block.
    h.paragraph("The dependency basis of " + w.set(b.of) + ": " + w.sets(b.result.blocks) +
                ". X->>W holds exactly when W - X is a union of these blocks; " + w.set(b.of) +
                "+ is " + w.set(b.result.closure) + ".");
  }
  (void)e;
}

// Fixes the order of the parts for text, markdown and LaTeX. The chase comes in as a callback
// because it writes its own output instead of using the hooks. The closures, implications and
// bases need no test: their loops write nothing when there are none.
void render_parts(const explanation& e, const explain_parts& parts, const explained_properties& p,
                  const part_hooks& h, bool with_summary, const std::function<void()>& chase) {
  const wording w(e, h);
  // With a single part a summary would only repeat it.
  if (with_summary && parts.count() > 1) summary(e, parts, p, h, w);
  if (parts.chase) chase();
  closures(p, h, w);
  if (parts.cover) cover(p, h, w);
  if (parts.keys) keys(e, p, h, w);
  if (parts.normal_forms) normal_forms(e, p, parts, h, w);
  if (parts.projections) projections(p, h, w);
  if (parts.equivalent) equivalence_of(p, parts, h, w);
  if (parts.preservation) preservation(p, h, w);
  implications_and_bases(e, p, h, w);
}

}  // namespace

// JSON is built as a string and returned early. The other formats share one path: fill the hooks,
// write the legend if it is due, then let render_parts write the outline.
void render_with_properties(const explanation& e, const explain_parts& parts,
                            const explained_properties& p, explain_format format,
                            const render_options& options, std::ostream& out) {
  if (format == explain_format::json) {
    std::string json = render_json(e);
    // The chase's object, with the parts' keys before its closing brace.
    const size_t end = json.rfind('}');
    // Each of the parts' keys starts with a comma, so it can follow the chase's last key directly,
    // provided that the chase's object is not empty.
    json.insert(end, parts_json(e, parts, p));
    out << json;
    return;
  }
  part_hooks h;
  // The words keep a pointer to these labels, so they must live until the last part is written.
  const name_labels labels(e);
  // The legend comes first when the chase's input section, which writes
  // it, is not the first thing written.
  const bool legend_first = !parts.chase || (format != explain_format::latex && parts.count() > 1);
  // A chase alone writes its own legend in any format. With a cover as well, text and markdown
  // begin with the summary, so the legend must precede it; LaTeX has no summary and still begins
  // with the chase. Without the chase nothing else would write it.
  render_options chase_options = options;
  // Set on a copy, since the caller's options are const. The chase lambdas hold the copy by
  // reference and so also see what the switch changes below.
  chase_options.legend_written = legend_first;
  std::function<void()> chase = [&] { render_explanation(e, format, chase_options, out); };
  bool with_summary = true;
  bool first = true;  // nothing written yet
  // LaTeX: the parts' lines end ragged, as the chase's do, from the first
  // thing written besides the chase.
  bool grouped = false;
  // Opens the group at most once, however many headings call it; the end of the function closes it
  // only if it was opened.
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
      // Replaces the default so that an empty line parts the chase from the summary before it. The
      // next heading writes the line after it.
      chase = [&] {
        if (!first) out << '\n';
        first = false;
        render_explanation(e, format, chase_options, out);
      };
      h.paragraph = [&](const std::string& text) { out << "  " << text << '\n'; };
      h.list = [&](const list_items& items) {
        // Paragraphs are indented by two blanks, items by four and inner items by six, so the
        // nesting shows without bullets.
        for (const auto& item : items)
          out << (item.first ? "      " : "    ") << item.second << '\n';
      };
      break;
    }
    case explain_format::markdown:
      h.words = markdown_words();
      // The document's heading comes before its summary.
      if (parts.count() > 1) {
        // Written during the switch, hence before the legend and the summary, which come after it.
        out << (options.title.empty() ? "# The lossless-join test, step by step"
                                      : "## " + markdown_name(options.title))
            << "\n\n";
        // Without this the chase would write the title a second time, in the middle of the
        // document.
        chase_options.title_written = true;
      }
      h.open_brace = "{";
      h.close_brace = "}";
      // After the chase, whose output ends without an empty line.
      h.heading = [&](const std::string& title) {
        out << (first ? "" : "\n") << "## " << title << "\n\n";
        // In markdown `first` means that no empty line is needed: headings, paragraphs and lists
        // each end with one, and only the chase sets it to false.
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
    // JSON has returned above; its label is here only so that the switch names every format.
    case explain_format::latex:
    case explain_format::json:
      with_summary = false;
      h.words = latex_words();
      h.open_brace = "$\\{$";
      h.close_brace = "$\\}$";
      h.heading = [&](const std::string& title) {
        // Every part starts with a heading, so opening the group here also covers its paragraphs
        // and lists, while a chase written first stays outside.
        group();
        out << (first ? "" : "\n") << "\\subsection*{" << title << "}\n\n";
        first = true;
      };
      h.paragraph = [&](const std::string& text) { out << text << "\n\n"; };
      h.list = [&](const list_items& items) {
        out << "\\begin{itemize}\n";
        // LaTeX needs an environment for the inner level. Depths 0, 1, 1, 0 open one before the
        // second item and close it before the fourth. A list must start at depth 0, or the inner
        // environment would have no item above it.
        for (size_t i = 0; i < items.size(); ++i) {
          const bool deeper = items[i].first != 0;
          const bool was_deeper = i > 0 && items[i - 1].first != 0;
          if (deeper && !was_deeper) out << "  \\begin{itemize}\n";
          if (!deeper && was_deeper) out << "  \\end{itemize}\n";
          out << (deeper ? "  \\item " : "\\item ") << items[i].second << '\n';
        }
        // A list that ends on an inner item has no later item to close the inner environment, so
        // it is closed here.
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
    // A legend written first is the first thing besides the chase, so it has to be inside the
    // group.
    if (format == explain_format::latex) group();
    write_legend(labels, format, out);
  }
  render_parts(e, parts, p, h, with_summary, chase);
  // The \par comes before \endgroup because TeX sets a paragraph with the values in force at its
  // end; otherwise the last one would lose its ragged margin.
  if (grouped) out << "\\par\\endgroup\n";
}
