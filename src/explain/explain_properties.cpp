// The parts of an explanation besides the chase, computed from the input as
// the explanation holds it. A little past 500 lines: each part is a short
// function over the same budget and columns, and they read best in one place.
#include "explain_properties.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "explain_higher_forms.h"

namespace {

std::vector<std::string> split_at_commas(const std::string& text) {
  std::vector<std::string> names;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    names.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return names;
    start = comma + 1;
  }
}

}  // namespace

bool parse_show_list(const std::string& list, explain_parts& parts, std::string& wrong) {
  parts.chase = false;
  for (const std::string& word : split_at_commas(list)) {
    if (word == "chase" || word == "all") parts.chase = true;
    if (word == "preservation" || word == "all") parts.preservation = true;
    if (word == "normal-forms" || word == "all") parts.normal_forms = true;
    if (word == "keys" || word == "all") parts.keys = true;
    if (word == "cover" || word == "all") parts.cover = true;
    if (word == "projections" || word == "all") parts.projections = true;
    if (word != "chase" && word != "preservation" && word != "normal-forms" && word != "keys" &&
        word != "cover" && word != "projections" && word != "all") {
      wrong = word;
      return false;
    }
  }
  return true;
}

void set_work_limit(properties_limits& limits, uint64_t steps) {
  limits.total_work = steps;
  limits.each.work = steps;
}

void set_key_limit(properties_limits& limits, size_t keys) {
  limits.each.keys = keys;
  limits.total_keys = std::max(limits.total_keys, keys);
}

namespace {

// The columns in byte order of their names, and back: the answers are
// computed over the columns as `lossless` orders them, so that another
// column order (--columns input) renames them and changes nothing else
// (which left attribute a cover drops first, which key is found first).
class name_order {
 public:
  explicit name_order(const explanation& e) : names_(e.attributes) {
    const auto columns = static_cast<size_t>(e.columns);
    column_at_.resize(columns);
    for (size_t c = 0; c < columns; ++c) column_at_[c] = static_cast<int32_t>(c);
    std::stable_sort(column_at_.begin(), column_at_.end(), [&](int32_t x, int32_t y) {
      return names_[static_cast<size_t>(x)] < names_[static_cast<size_t>(y)];
    });
    place_of_.resize(columns);
    identity_ = true;
    for (size_t p = 0; p < columns; ++p) {
      place_of_[static_cast<size_t>(column_at_[p])] = static_cast<int32_t>(p);
      identity_ = identity_ && column_at_[p] == static_cast<int32_t>(p);
    }
  }

  // The place of a name, or -1 when no attribute has it.
  int32_t place(const std::string& name) const {
    const auto at = std::lower_bound(
        column_at_.begin(), column_at_.end(), name,
        [&](int32_t c, const std::string& n) { return names_[static_cast<size_t>(c)] < n; });
    if (at == column_at_.end() || names_[static_cast<size_t>(*at)] != name) return -1;
    return static_cast<int32_t>(at - column_at_.begin());
  }
  const std::string& name_at(int32_t place) const {
    return names_[static_cast<size_t>(column_at_[static_cast<size_t>(place)])];
  }

  // Columns to places, and places back to columns, each set ascending.
  attribute_set to_places(const attribute_set& columns) const { return mapped(columns, place_of_); }
  void to_columns(attribute_set& places) const {
    if (!identity_) places = mapped(places, column_at_);
  }
  void to_columns(int32_t& place) const {
    if (place >= 0) place = column_at_[static_cast<size_t>(place)];
  }
  void to_columns(dependency& d) const {
    to_columns(d.left);
    to_columns(d.right);
  }
  void to_columns(std::vector<dependency>& list) const {
    for (dependency& d : list) to_columns(d);
  }
  void to_columns(std::optional<violation>& v) const {
    if (!v) return;
    to_columns(v->left);
    to_columns(v->right);
    to_columns(v->closure);
  }
  void to_columns(schema_report& r) const {
    to_columns(r.schema);
    to_columns(r.projection.cover);
    for (attribute_set& k : r.keys.keys) to_columns(k);
    for (key_origin& o : r.keys.origins) to_columns(o.by);
    to_columns(r.keys.prime);
    to_columns(r.bcnf);
    to_columns(r.third);
    to_columns(r.second);
  }

 private:
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
  static attribute_set mapped(const attribute_set& s, const std::vector<int32_t>& to) {
    attribute_set r;
    r.reserve(s.size());
    for (int32_t a : s) r.push_back(to[static_cast<size_t>(a)]);
    std::sort(r.begin(), r.end());
    return r;
  }

  const std::vector<std::string>& names_;
  std::vector<int32_t> column_at_;  // place in byte order -> column
  std::vector<int32_t> place_of_;   // column -> place
  bool identity_ = true;
};

}  // namespace

explained_properties explain_properties(const explanation& e, const explain_parts& parts,
                                        const properties_limits& limits) {
  explained_properties p;
  const name_order order(e);
  for (const std::string& text : parts.implications) {
    explained_implication x;
    x.text = text;
    std::string error;
    if (!read_dependency_text(e, text, x.dependency, error)) {
      std::string message = "--implies ";
      message += text;
      message += ": ";
      message += error;
      p.wrong_dependency = message;
      return p;
    }
    x.result = implies(e.columns, all_dependencies(e), x.dependency, {}, true);
    p.implications.push_back(std::move(x));
  }
  for (const std::string& list : parts.bases) {
    general_dependency d;
    std::string error;
    // The names read as the left side of a trivial FD.
    std::string fd = list;
    fd += "->";
    fd += list;
    if (!read_dependency_text(e, fd, d, error)) {
      std::string message = "--basis ";
      message += list;
      message += ": ";
      message += error;
      p.wrong_dependency = message;
      return p;
    }
    p.bases.push_back({d.left, dependency_basis(e.columns, all_dependencies(e), d.left)});
  }
  std::vector<attribute_set> asked;
  for (const std::string& list : parts.closures) {
    attribute_set of;
    for (const std::string& name : split_at_commas(list)) {
      const int32_t at = order.place(name);
      if (at < 0) {
        p.unknown_closure = name;
        return p;
      }
      of.push_back(at);
    }
    std::sort(of.begin(), of.end());
    of.erase(std::unique(of.begin(), of.end()), of.end());
    asked.push_back(std::move(of));
  }
  {
    // Each set once, in the order first asked for.
    std::set<attribute_set> met;
    std::vector<attribute_set> distinct;
    for (attribute_set& of : asked) {
      if (met.insert(of).second) distinct.push_back(std::move(of));
    }
    asked = std::move(distinct);
  }
  // The bytes a name takes where shown, its separator counted.
  std::vector<size_t> name_bytes(e.attributes.size());
  for (size_t c = 0; c < e.attributes.size(); ++c) name_bytes[c] = e.attributes[c].size() + 1;
  auto bytes_of = [&](const attribute_set& s) {
    size_t bytes = 0;
    for (int32_t c : s) bytes += name_bytes[static_cast<size_t>(c)];
    return bytes;
  };

  p.work_limit = limits.each.work;
  p.total_work_limit = limits.total_work;
  p.key_limit = limits.each.keys;
  // The names of --implies and --equivalent, as places.
  auto places_of = [&](const std::vector<std::string>& names, const std::string& what,
                       attribute_set& into) {
    for (const std::string& name : names) {
      const int32_t at = order.place(name);
      if (at < 0) {
        p.refusal = what;
        p.refusal += " names \"" + name + "\", which is no attribute";
        return false;
      }
      into.push_back(at);
    }
    std::sort(into.begin(), into.end());
    into.erase(std::unique(into.begin(), into.end()), into.end());
    return true;
  };
  std::vector<dependency> other;
  if (parts.equivalent) {
    for (const input_dependency& d : parts.equivalent->dependencies) {
      dependency g;
      const std::string what =
          "--equivalent " + parts.equivalent->file + ":" + std::to_string(d.line);
      if (!places_of(d.left, what, g.left) || !places_of(d.right, what, g.right)) return p;
      other.push_back(std::move(g));
    }
  }

  std::vector<dependency> fds;
  fds.reserve(e.dependencies.size());
  for (const input_dependency& d : e.dependencies) {
    fds.push_back({order.to_places(d.left_columns), order.to_places(d.right_columns)});
  }
  // MVDs and JDs imply FDs, which keys and normal forms count (the other
  // parts name the input's dependencies by their index: they keep F).
  std::vector<dependency> with_implied;
  if (parts.keys || parts.normal_forms) {
    std::vector<dependency> implied;
    p.implied_fds_unknown = !fds_implied_by_tuple_dependencies(e, implied);
    if (!implied.empty()) with_implied = fds;
    for (const dependency& d : implied) {
      with_implied.push_back({order.to_places(d.left), order.to_places(d.right)});
    }
  }
  std::vector<attribute_set> schemas;
  schemas.reserve(e.schema_columns.size());
  for (const auto& s : e.schema_columns) schemas.push_back(order.to_places(s));
  const bool implied_added = !with_implied.empty();
  const dependency_set f(e.columns, std::move(fds));
  const dependency_set f_all(e.columns, std::move(with_implied));
  std::vector<general_dependency> all_deps;  // made when 4NF or 5NF needs a chase

  // The parts that share the run's steps, and what is left of them. The
  // preservation, which most often needs little, comes before the schemas'
  // normal forms, which can use what it leaves.
  int parts_left =
      parts.cover + (parts.keys || parts.normal_forms) + parts.normal_forms + parts.preservation;
  auto steps_left = [&] { return limits.total_work - std::min(limits.total_work, f.work()); };
  auto part_share = [&] { return steps_left() / static_cast<uint64_t>(std::max(parts_left--, 1)); };
  // Each answer gets its own budget, within its share and what is left of
  // the totals. What the keys of an answer hold counts against the totals.
  struct key_holding {
    size_t keys = 0, words = 0, name_bytes = 0;
  };
  key_holding held;
  auto budget = [&](uint64_t share) {
    theory_limits each = limits.each;
    each.work = std::min({each.work, share, steps_left()});
    each.keys = std::min(each.keys, limits.total_keys - std::min(limits.total_keys, held.keys));
    each.key_words = std::min(
        each.key_words, limits.total_key_words - std::min(limits.total_key_words, held.words));
    return each;
  };
  // The projections' covers are not shown: only their size is kept.
  auto analyse = [&](const attribute_set& s, uint64_t share, key_holding& holds) {
    theory_limits each = budget(share);
    // An attribute of a key held costs at most the longest name of S.
    size_t longest = 0;
    for (int32_t c : s) longest = std::max(longest, order.name_at(c).size());
    const size_t name_bytes_left =
        limits.total_key_name_bytes - std::min(limits.total_key_name_bytes, held.name_bytes);
    each.key_words = std::min(each.key_words, name_bytes_left / (longest + 1));
    const uint64_t before = f_all.work();
    schema_report r = analyse_schema(implied_added ? f_all : f, s, each);
    f.count_work(f_all.work() - before);
    holds = {};
    holds.keys = r.keys.keys.size();
    for (const attribute_set& k : r.keys.keys) {
      holds.words += k.size() + (s.size() + 63) / 64;
      for (int32_t c : k) holds.name_bytes += order.name_at(c).size() + 1;
    }
    held.keys += holds.keys;
    held.words += holds.words;
    held.name_bytes += holds.name_bytes;
    if (!parts.projections && !parts.normal_forms) r.projection.cover = {};
    // Sorted as the columns in byte order have it: another column order
    // renames the list and keeps its order.
    std::sort(r.projection.cover.begin(), r.projection.cover.end());
    order.to_columns(r);
    return r;
  };

  for (attribute_set& of : asked) {
    explained_closure c;
    c.closure = f.closure(of, &c.steps);
    order.to_columns(c.closure);
    for (closure_step& step : c.steps) order.to_columns(step.added);
    order.to_columns(of);
    c.of = std::move(of);
    p.closures.push_back(std::move(c));
  }
  // An FD asked about is also shown by the closure of its left side under
  // the FDs (which decide it when there are no MVDs or JDs).
  for (explained_implication& x : p.implications) {
    if (x.dependency.kind != dependency_kind::fd) continue;
    const fd_implication r =
        implication(f, {order.to_places(x.dependency.left), order.to_places(x.dependency.right)});
    x.closure = r.closure;
    order.to_columns(*x.closure);
    x.steps = r.steps;
    for (closure_step& step : x.steps) order.to_columns(step.added);
  }
  if (parts.equivalent) {
    const dependency_set g(e.columns, other);
    p.equivalence = equivalence(f, g);
    if (!p.equivalence->equivalent) {
      const auto at = static_cast<size_t>(p.equivalence->witness);
      const dependency& d = (p.equivalence->in_f ? f : g).dependencies()[at];
      p.witness_closure = (p.equivalence->in_f ? g : f).closure(d.left);
      order.to_columns(p.witness_closure);
      p.f_witness = d;
      order.to_columns(p.f_witness);
    }
    p.other_set = g.dependencies();
    order.to_columns(p.other_set);
  }
  if (parts.cover) {
    p.cover = minimal_cover(f, budget(part_share()));
    cover_result& c = *p.cover;
    order.to_columns(c.split);
    for (cover_step& step : c.steps) {
      order.to_columns(step.before);
      order.to_columns(step.attribute);
      order.to_columns(step.closure);
    }
    order.to_columns(c.minimal);
    order.to_columns(c.canonical);
    // Long names make long closures: past the bytes allowed, the later
    // steps show none.
    size_t shown = 0;
    for (cover_step& step : c.steps) {
      if (step.closure.empty()) continue;
      shown += bytes_of(step.closure);
      if (shown > limits.shown_cover_name_bytes) {
        attribute_set().swap(step.closure);
        c.closures_left_out = true;
        shown = limits.shown_cover_name_bytes + 1;
      }
    }
  }
  if (parts.keys || parts.normal_forms) {
    attribute_set all(static_cast<size_t>(e.columns));
    for (int32_t c = 0; c < e.columns; ++c) all[static_cast<size_t>(c)] = c;
    key_holding holds;
    p.relation = analyse(all, part_share(), holds);
    if (p.implied_fds_unknown) p.relation->decided = false;
    if (parts.normal_forms && !p.implied_fds_unknown) {
      f.count_work(
          find_higher_forms(e, *p.relation, std::min(limits.each.work, steps_left()), all_deps));
    }
  }
  if (parts.preservation) {
    p.preservation_shown = true;
    // Each dependency in turn gets what is left of the part.
    const uint64_t part_end = f.work() + part_share();
    preservation_cache cache;
    // Equal dependencies have equal answers: each is decided once.
    std::map<dependency, size_t> first_met;
    size_t shown = 0, shown_bytes = 0;
    for (const dependency& d : f.dependencies()) {
      const auto met = first_met.emplace(d, p.preservation.size());
      const bool with_steps =
          shown < limits.shown_preservation && shown_bytes < limits.shown_preservation_name_bytes;
      if (met.second) {
        preservation_result r = preserves(
            f, schemas, d, budget(part_end - std::min(part_end, f.work())), &cache, with_steps);
        order.to_columns(r.reached);
        order.to_columns(r.missing);
        for (preservation_step& step : r.steps) order.to_columns(step.added);
        p.preservation.push_back(std::move(r));
      } else {
        const preservation_result& earlier = p.preservation[met.first->second];
        preservation_result r;
        r.decided = earlier.decided;
        r.preserved = earlier.preserved;
        r.missing = earlier.missing;
        r.details_left_out = earlier.details_left_out || !with_steps;
        if (!r.details_left_out) {
          r.reached = earlier.reached;
          r.steps = earlier.steps;
        }
        p.preservation.push_back(std::move(r));
      }
      preservation_result& r = p.preservation.back();
      if (r.details_left_out) continue;
      size_t size = r.reached.size(), bytes = bytes_of(r.reached);
      // A step is shown with its schema's attributes.
      for (const preservation_step& s : r.steps) {
        const attribute_set& schema = e.schema_columns[static_cast<size_t>(s.schema)];
        size += s.added.size() + schema.size();
        bytes += bytes_of(s.added) + bytes_of(schema);
      }
      if (shown + size > limits.shown_preservation ||
          shown_bytes + bytes > limits.shown_preservation_name_bytes) {
        // Swapped out, so that their memory goes too.
        std::vector<preservation_step>().swap(r.steps);
        attribute_set().swap(r.reached);
        r.details_left_out = true;
        shown = limits.shown_preservation;  // and those of every later one
      } else {
        shown += size;
        shown_bytes += bytes;
      }
    }
  }
  if (parts.normal_forms) {
    // A schema that needs more than its share does not take it from the
    // schemas after it: each gets an equal part of what is left. What they
    // leave is then shared, in turn, among those that used up their share
    // undecided, each tried again from the start.
    const uint64_t part_end = f.work() + part_share();
    auto part_left = [&] { return part_end - std::min(part_end, f.work()); };
    std::vector<uint64_t> shares(schemas.size());
    std::vector<key_holding> holds(schemas.size());
    std::vector<size_t> short_of_steps;
    for (size_t s = 0; s < schemas.size(); ++s) {
      shares[s] = budget(part_left() / (schemas.size() - s)).work;
      const uint64_t before = f.work();
      p.schemas.push_back(analyse(schemas[s], shares[s], holds[s]));
      if (!p.schemas[s].decided && f.work() - before >= shares[s]) short_of_steps.push_back(s);
    }
    for (size_t k = 0; k < short_of_steps.size(); ++k) {
      const size_t s = short_of_steps[k];
      const uint64_t share = budget(part_left() / (short_of_steps.size() - k)).work;
      if (share <= shares[s]) continue;  // it would stop where it did
      held.keys -= holds[s].keys;
      held.words -= holds[s].words;
      held.name_bytes -= holds[s].name_bytes;
      p.schemas[s] = analyse(schemas[s], share, holds[s]);
    }
    for (schema_report& r : p.schemas) {
      if (p.implied_fds_unknown) r.decided = false;
      if (!p.implied_fds_unknown) {
        f.count_work(find_higher_forms(e, r, std::min(limits.each.work, steps_left()), all_deps));
      }
    }
  }
  // The closures that prove the keys, within their budget of attributes.
  size_t proof_attributes = 0;
  // Keys count the FDs that MVDs and JDs imply: so do their proofs.
  const dependency_set& keys_by = implied_added ? f_all : f;
  auto proofs_of = [&](const schema_report& r) {
    std::vector<key_proof> proofs;
    const attribute_set s = order.to_places(r.schema);
    for (const attribute_set& key : r.keys.keys) {
      const size_t cost = (key.size() + 1) * s.size();
      if (proof_attributes + cost > limits.shown_key_proofs) break;
      proof_attributes += cost;
      const attribute_set k = order.to_places(key);
      key_proof proof;
      proof.closure = set_intersection(keys_by.closure(k), s);
      order.to_columns(proof.closure);
      for (size_t i = 0; i < k.size(); ++i) {
        attribute_set less = k;
        less.erase(less.begin() + static_cast<std::ptrdiff_t>(i));
        key_proof::smaller_closure c{k[i], set_intersection(keys_by.closure(less), s)};
        order.to_columns(c.without);
        order.to_columns(c.closure);
        proof.smaller.push_back(std::move(c));
      }
      proofs.push_back(std::move(proof));
    }
    return proofs;
  };
  if (p.relation) p.relation_key_proofs = proofs_of(*p.relation);
  for (const schema_report& r : p.schemas) p.schema_key_proofs.push_back(proofs_of(r));
  if (parts.projections || parts.normal_forms) {
    // The normal forms projected each schema already; otherwise each gets
    // an equal share of what is left.
    for (size_t s = 0; s < schemas.size(); ++s) {
      if (parts.normal_forms) {
        p.projections.push_back(p.schemas[s].projection);
        p.schemas[s].projection.cover.clear();
        continue;
      }
      projection_result r = project(f, schemas[s], budget(steps_left() / (schemas.size() - s)));
      std::sort(r.cover.begin(), r.cover.end());
      for (dependency& d : r.cover) order.to_columns(d);
      p.projections.push_back(std::move(r));
    }
  }
  p.work = f.work();
  return p;
}

std::optional<bool> preserving(const explained_properties& p) {
  bool decided = true;
  for (const preservation_result& r : p.preservation) {
    if (r.decided && !r.preserved) return false;
    decided = decided && r.decided;
  }
  if (!decided) return std::nullopt;
  return true;
}
