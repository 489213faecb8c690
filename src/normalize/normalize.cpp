// The normalisations: 3NF by synthesis (merged by equivalent left sides or
// one schema a left side), BCNF by splitting (on the first violation or on
// the splits chosen) and the recommendation between them. Past 500 lines
// on purpose: the three share the budget, the cover and the making of the
// result's schemas, which apart would be passed through every call.
#include "normalize.h"

#include <algorithm>
#include <functional>
#include <map>
#include <new>
#include <numeric>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "messages.h"
#include "read_input.h"
#include "v_matrix.h"

namespace {

// The refusal of a normalisation past its limit.
std::string work_refusal(const char* what, const normalize_limits& limits) {
  return std::string(what) + " takes more than " + std::to_string(limits.work) +
         " steps, the limit";
}

// The budget of the work left: what a call of the theory may still take.
// The work of both dependency sets counts, in either order.
class work_budget {
 public:
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
  work_budget(const normalize_limits& limits, const dependency_set& f, const dependency_set& g)
      : limits_(limits), f_(f), g_(g) {}
  bool spent() const { return used() >= limits_.work; }
  theory_limits left() const {
    theory_limits t;
    t.work = spent() ? 0 : limits_.work - used();
    t.projection_dependencies = limits_.projection_dependencies;
    return t;
  }

 private:
  uint64_t used() const { return f_.work() + g_.work(); }
  const normalize_limits& limits_;
  const dependency_set& f_;
  const dependency_set& g_;
};

// The normal form of a schema of a 3NF result: BCNF unless a dependency of
// its projection's cover has a left side that is no superkey of it.
normalized_schema schema_form(const dependency_set& g, const attribute_set& s,
                              const work_budget& budget) {
  normalized_schema r;
  r.columns = s;
  if (budget.spent()) return r;
  const projection_result p = project(g, s, budget.left());
  if (!p.complete || budget.spent()) return r;
  r.bcnf_violation = bcnf_violation(g, s, p.cover);
  r.decided = true;
  r.form = r.bcnf_violation ? normal_form::third : normal_form::boyce_codd;
  return r;
}

// The candidate schemas of the synthesis, one per group, into n.groups:
// a group per left side of the canonical cover, or, merged, per set of
// left sides with the same closure (and then the dependencies of the cover
// that those left sides' mutual dependencies make transitive left out).
void group_left_sides(normalization& n, const dependency_set& g, const cover_result& cover,
                      bool merge) {
  if (!merge) {
    for (const dependency& d : cover.canonical) {
      n.groups.push_back({d.left, set_union(d.left, d.right), {}});
    }
    return;
  }
  n.merged = true;
  std::map<attribute_set, size_t> by_closure;
  std::vector<size_t> group_of;  // per left side of the canonical cover
  for (const dependency& d : cover.canonical) {
    const auto at = by_closure.emplace(g.closure(d.left), n.groups.size());
    if (at.second) {
      n.groups.push_back({d.left, d.left, {}});
    } else {
      n.groups[at.first->second].merged.push_back(d.left);
    }
    group_of.push_back(at.first->second);
  }
  // The cover with, for each group, its left sides determining each other
  // in a ring; a dependency of the cover that the rest implies is dropped.
  std::vector<dependency> with_ring = cover.minimal;
  for (const synthesis_group& group : n.groups) {
    if (group.merged.empty()) continue;
    std::vector<attribute_set> lefts{group.left};
    lefts.insert(lefts.end(), group.merged.begin(), group.merged.end());
    for (size_t i = 0; i < lefts.size(); ++i) {
      with_ring.push_back({lefts[i], lefts[(i + 1) % lefts.size()]});
    }
  }
  dependency_set h(g.width(), with_ring);
  std::vector<char> kept(cover.minimal.size(), 1);
  if (with_ring.size() > cover.minimal.size()) {
    for (size_t d = 0; d < cover.minimal.size(); ++d) {
      const dependency& fd = h.dependencies()[d];
      if (!h.implies(fd.left, fd.right, static_cast<int32_t>(d))) continue;
      h.disable(static_cast<int32_t>(d));
      kept[d] = 0;
      n.transitive.push_back(cover.minimal[d]);
    }
  }
  g.count_work(h.work());
  // The canonical cover's left sides in order, as the minimal cover's are.
  std::map<attribute_set, size_t> group_of_left;
  for (size_t i = 0; i < cover.canonical.size(); ++i) {
    group_of_left.emplace(cover.canonical[i].left, group_of[i]);
  }
  for (synthesis_group& group : n.groups) {
    for (const attribute_set& left : group.merged) group.schema = set_union(group.schema, left);
  }
  for (size_t d = 0; d < cover.minimal.size(); ++d) {
    if (!kept[d]) continue;
    synthesis_group& group = n.groups[group_of_left.at(cover.minimal[d].left)];
    group.schema = set_union(group.schema, cover.minimal[d].right);
  }
}

void synthesize(normalization& n, const dependency_set& g, const cover_result& cover,
                const work_budget& budget, int64_t refusal_line, const normalize_limits& limits,
                bool merge) {
  attribute_set r(static_cast<size_t>(g.width()));
  std::iota(r.begin(), r.end(), 0);
  std::vector<attribute_set> candidates;
  group_left_sides(n, g, cover, merge);
  for (size_t i = 0; i < n.groups.size(); ++i) {
    candidates.push_back(n.groups[i].schema);
    if (n.key_group < 0 && budget.spent()) {
      n.fault_line = refusal_line;
      n.fault_message = work_refusal("finding a key", limits);
      n.past_work_limit = true;
      return;
    }
    if (n.key_group < 0 && g.implies(candidates.back(), r)) {
      n.key_group = static_cast<int32_t>(i);
    }
  }
  if (n.key_group < 0) {
    // The attributes on no right side of the cover are in every key; when
    // they determine R, R reduced in column order drops every other one.
    std::vector<char> derived(static_cast<size_t>(g.width()), 0);
    for (const dependency& d : cover.minimal) derived[static_cast<size_t>(d.right[0])] = 1;
    attribute_set undetermined;
    for (int32_t a : r) {
      if (!derived[static_cast<size_t>(a)]) undetermined.push_back(a);
    }
    if (g.implies(undetermined, r)) {
      n.key = std::move(undetermined);
    } else {
      theory_limits one_key = budget.left();
      one_key.keys = 1;
      // The first key found is R reduced in column order.
      const key_result keys = candidate_keys(g, r, cover.minimal, one_key);
      if (keys.keys.empty() || budget.spent()) {
        n.fault_line = refusal_line;
        n.fault_message = work_refusal("finding a key", limits);
        n.past_work_limit = true;
        return;
      }
      n.key = keys.keys.front();
    }
    candidates.push_back(n.key);
  }
  // A candidate is dropped when it lies within another, or equals an
  // earlier one; it is said to lie within the first kept one holding it.
  // Only the candidates holding its attribute held by the fewest can hold it.
  const std::vector<std::vector<int32_t>> holders = schemas_by_attribute(candidates, g.width());
  std::vector<int32_t> every(candidates.size());
  std::iota(every.begin(), every.end(), 0);
  auto may_hold = [&](const attribute_set& c) -> const std::vector<int32_t>& {
    const std::vector<int32_t>* fewest = &every;
    for (int32_t a : c) {
      const std::vector<int32_t>& h = holders[static_cast<size_t>(a)];
      if (h.size() < fewest->size()) fewest = &h;
    }
    return *fewest;
  };
  std::vector<char> kept(candidates.size(), 1);
  for (size_t i = 0; i < candidates.size(); ++i) {
    for (const int32_t k : may_hold(candidates[i])) {
      const auto j = static_cast<size_t>(k);
      if (!kept[i]) break;
      if (j == i || !is_subset(candidates[i], candidates[j])) continue;
      if (candidates[i] != candidates[j] || j < i) kept[i] = 0;
    }
  }
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (kept[i]) {
      n.schemas.push_back(schema_form(g, candidates[i], budget));
      continue;
    }
    for (const int32_t k : may_hold(candidates[i])) {
      const auto j = static_cast<size_t>(k);
      if (kept[j] && is_subset(candidates[i], candidates[j])) {
        n.dropped.emplace_back(static_cast<int32_t>(i), static_cast<int32_t>(j));
        break;
      }
    }
  }
  const attribute_set& key = n.key_group >= 0 ? candidates[n.key_group] : n.key;
  n.key_schema = 0;
  while (!is_subset(key, n.schemas[n.key_schema].columns)) ++n.key_schema;
  n.preserved.resize(n.dependencies.size());
  std::iota(n.preserved.begin(), n.preserved.end(), 0);
}

// Why the chosen X -> Y splits no schema of the list, or "" with the index
// of the first schema it violates: X and Y within it, Y not within X, and
// X+ short of it.
std::string chosen_schema(const dependency_set& g, const std::vector<attribute_set>& list,
                          const dependency& d, const std::vector<std::string>& names, size_t& at) {
  auto shown = [&](const attribute_set& s) {
    std::string text = "{";
    for (size_t i = 0; i < s.size(); ++i)
      text += (i ? ", " : "") + names[static_cast<size_t>(s[i])];
    return text + "}";
  };
  const attribute_set x_plus = g.closure(d.left);
  if (is_subset(d.right, d.left)) return "it is trivial: its right side lies within its left";
  if (!is_subset(d.right, x_plus)) {
    return "the dependencies do not imply it: " + shown(d.left) + "+ = " + shown(x_plus);
  }
  const attribute_set both = set_union(d.left, d.right);
  bool held = false;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!is_subset(both, list[i])) continue;
    held = true;
    if (!is_subset(list[i], x_plus)) {
      at = i;
      return "";
    }
  }
  if (!held) return "no schema of the decomposition so far holds " + shown(both);
  return shown(d.left) + "+ = " + shown(x_plus) +
         " holds every schema so far that holds its attributes: " + shown(d.left) +
         " is a superkey of each";
}

// The dependencies of a cover of S's projection that violate BCNF on S.
std::vector<dependency> violations_of(const dependency_set& g, const attribute_set& s,
                                      const std::vector<dependency>& s_cover) {
  std::vector<dependency> found;
  for (const dependency& d : s_cover) {
    if (!g.implies(d.left, s)) found.push_back(d);
  }
  return found;
}

// S split on X -> (X+ within S): X+ within S, and X with the rest of S.
bcnf_split cut_on(const dependency_set& g, const attribute_set& s, const violation& v) {
  bcnf_split cut;
  cut.schema = s;
  cut.found = v;
  cut.first = set_intersection(g.closure(v.left), s);
  cut.second = set_union(v.left, set_difference(s, cut.first));
  return cut;
}

void keep_and_preserve(normalization& n, const dependency_set& g, const work_budget& budget,
                       const std::function<void()>& refuse);

void split(normalization& n, const dependency_set& g, const work_budget& budget,
           int64_t refusal_line, const normalize_limits& limits,
           const std::vector<dependency>& chosen,
           const std::vector<normalize_request::chosen_split>& asked) {
  auto refuse = [&] {
    n.fault_line = refusal_line;
    n.fault_message = work_refusal("the decomposition into BCNF", limits);
    n.past_work_limit = true;
  };
  attribute_set r(static_cast<size_t>(g.width()));
  std::iota(r.begin(), r.end(), 0);
  std::vector<attribute_set> list{r};
  for (size_t c = 0; c < chosen.size(); ++c) {
    if (budget.spent()) return refuse();
    size_t at = 0;
    const std::string why = chosen_schema(g, list, chosen[c], n.attributes, at);
    if (!why.empty()) {
      n.fault_line = 0;
      n.fault_message = "--split-on \"" + asked[c].text + "\" violates no schema: " + why;
      return;
    }
    const attribute_set x_plus = set_intersection(g.closure(chosen[c].left), list[at]);
    const int32_t right = set_difference(chosen[c].right, chosen[c].left).front();
    bcnf_split cut = cut_on(g, list[at], {chosen[c].left, right, x_plus});
    cut.chosen = static_cast<int32_t>(c);
    const projection_result p = project(g, list[at], budget.left());
    if (!p.complete || budget.spent()) return refuse();
    cut.choices = violations_of(g, list[at], p.cover);
    list[at] = cut.first;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at + 1), cut.second);
    n.splits.push_back(std::move(cut));
  }
  for (size_t i = 0; i < list.size();) {
    const attribute_set s = list[i];
    if (budget.spent()) return refuse();
    const projection_result p = project(g, s, budget.left());
    if (!p.complete || budget.spent()) return refuse();
    const std::optional<violation> v = bcnf_violation(g, s, p.cover);
    if (!v) {
      n.schemas.push_back({s, true, normal_form::boyce_codd, std::nullopt});
      ++i;
      continue;
    }
    bcnf_split cut = cut_on(g, s, *v);
    cut.choices = violations_of(g, s, p.cover);
    list[i] = cut.first;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(i + 1), cut.second);
    n.splits.push_back(std::move(cut));
  }
  keep_and_preserve(n, g, budget, refuse);
}

// The schemas made, each once (a part within another dropped), and which
// dependencies they preserve.
void keep_and_preserve(normalization& n, const dependency_set& g, const work_budget& budget,
                       const std::function<void()>& refuse) {
  // A part the same as another, or within one, adds nothing to the join or
  // to the dependencies kept: each schema once.
  std::vector<normalized_schema> kept;
  for (size_t a = 0; a < n.schemas.size(); ++a) {
    bool within = false;
    for (size_t b = 0; b < n.schemas.size() && !within; ++b) {
      const attribute_set& x = n.schemas[a].columns;
      const attribute_set& y = n.schemas[b].columns;
      within = a != b && is_subset(x, y) && (x.size() < y.size() || b < a);
    }
    if (!within) kept.push_back(n.schemas[a]);
  }
  n.schemas = std::move(kept);
  std::vector<attribute_set> schemas;
  for (const normalized_schema& s : n.schemas) schemas.push_back(s.columns);
  for (size_t d = 0; d < n.dependencies.size(); ++d) {
    const input_dependency& e = n.dependencies[d];
    if (budget.spent()) return refuse();
    const preservation_result p =
        preserves(g, schemas, {e.left_columns, e.right_columns}, budget.left());
    if (!p.decided) return refuse();
    (p.preserved ? n.preserved : n.lost).push_back(static_cast<int32_t>(d));
  }
}

void split_fourth(normalization& n, const dependency_set& g,
                  const std::vector<general_dependency>& all, const work_budget& budget,
                  int64_t refusal_line, const normalize_limits& limits) {
  auto refuse = [&] {
    n.fault_line = refusal_line;
    n.fault_message = work_refusal("the decomposition into 4NF", limits);
  };
  attribute_set r(static_cast<size_t>(g.width()));
  std::iota(r.begin(), r.end(), 0);
  std::vector<attribute_set> list{r};
  higher_form_limits each;
  each.work = limits.work;
  each.jd_attributes = 0;  // 5NF is not sought
  for (size_t i = 0; i < list.size();) {
    const attribute_set s = list[i];
    if (budget.spent()) return refuse();
    if (static_cast<int32_t>(s.size()) > each.mvd_attributes) {
      n.fault_line = refusal_line;
      n.fault_message = "the decomposition into 4NF tries the MVDs of schemas of at most " +
                        std::to_string(each.mvd_attributes) + " attributes; one has " +
                        std::to_string(s.size());
      return;
    }
    const higher_forms_report h = higher_forms(g.width(), all, s, each);
    g.count_work(h.work);
    if (!h.decided) return refuse();
    if (h.fourth) {
      n.schemas.push_back({s, true, normal_form::boyce_codd, std::nullopt});
      ++i;
      continue;
    }
    bcnf_split cut;
    cut.schema = s;
    cut.found.left = h.mvd_left;
    cut.mvd = true;
    cut.mvd_right = h.mvd_right;
    cut.first = set_union(h.mvd_left, h.mvd_right);
    cut.second = set_union(h.mvd_left, set_difference(s, cut.first));
    list[i] = cut.first;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(i + 1), cut.second);
    n.splits.push_back(std::move(cut));
  }
  keep_and_preserve(n, g, budget, refuse);
}

normalization normalize_to(std::istream& in, const read_options& reading,
                           const normalize_request& request, bool fourth,
                           const normalize_limits& limits);

}  // namespace

normalization normalize(std::string_view input, normal_form target,
                        const normalize_limits& limits) {
  std::istringstream in{std::string(input)};
  return normalize(in, read_options{}, target, limits);
}

normalization normalize(std::istream& in, normal_form target, const normalize_limits& limits) {
  return normalize(in, read_options{}, target, limits);
}

normalization normalize_fourth(std::istream& in, const read_options& reading,
                               const normalize_limits& limits) {
  normalize_request request;
  request.target = normal_form::boyce_codd;
  return normalize_to(in, reading, request, true, limits);
}

normalization normalize(std::istream& in, const read_options& reading, normal_form target,
                        const normalize_limits& limits) {
  normalize_request request;
  request.target = target;
  return normalize_to(in, reading, request, false, limits);
}

namespace {

// The names of a chosen split as columns; false, with the refusal in `n`,
// for a name that is no attribute.
bool chosen_columns(normalization& n, const normalize_request::chosen_split& asked,
                    dependency& into) {
  for (int side = 0; side < 2; ++side) {
    attribute_set& columns = side ? into.right : into.left;
    for (const std::string& name : side ? asked.right : asked.left) {
      const auto at = std::find(n.attributes.begin(), n.attributes.end(), name);
      if (at == n.attributes.end()) {
        n.fault_line = 0;
        n.fault_message =
            "--split-on \"" + asked.text + "\" names \"" + name + "\", which is no attribute";
        return false;
      }
      columns.push_back(static_cast<int32_t>(at - n.attributes.begin()));
    }
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  }
  return true;
}

normalization normalize_to(std::istream& in, const read_options& reading,
                           const normalize_request& request, bool fourth,
                           const normalize_limits& limits) {
  normalization n;
  const normal_form target = request.automatic ? normal_form::boyce_codd : request.target;
  n.target = target;
  n.fourth = fourth;
  std::optional<v_matrix> read;
  input_reading e;
  const int64_t schema_line = read_input(in, reading, read, e);
  n.warnings = std::move(e.warnings);
  if (e.refused()) {
    n.fault_line = e.fault_line;
    n.fault_message = std::move(e.fault_message);
    n.fault_hints = std::move(e.fault_hints);
    return n;
  }
  const v_matrix& m = *read;
  if (m.attributes.empty()) {
    n.fault_line = 1;
    n.fault_message = "the input has no schema";
    return n;
  }
  const std::vector<general_dependency> all = all_dependencies(e);
  for (const input_tuple_dependency& t : e.tuple_dependencies) {
    n.tuple_dependency_lines.push_back(t.text);
  }
  n.attributes = std::move(e.attributes);
  n.written_schemas = std::move(e.written_schemas);
  n.dependencies = std::move(e.dependencies);
  std::vector<dependency> fds;
  for (const input_dependency& d : n.dependencies) fds.push_back({d.left_columns, d.right_columns});
  n.dependency_lines = std::move(e.dependency_lines);

  const dependency_set f(m.col_count, std::move(fds));
  theory_limits cover_limits;
  cover_limits.work = limits.work;
  const cover_result cover = minimal_cover(f, cover_limits);
  if (!cover.complete) {
    n.fault_line = schema_line;
    n.fault_message = work_refusal("finding the minimal cover", limits);
    n.past_work_limit = true;
    return n;
  }
  n.cover = cover.minimal;
  // The cover has F's closures, and fewer dependencies to take them with.
  const dependency_set g(m.col_count, cover.minimal);
  const work_budget budget(limits, f, g);
  if (request.keys) {
    theory_limits key_limits;
    key_limits.keys = limits.keys;
    key_limits.work = limits.work;
    attribute_set r(static_cast<size_t>(g.width()));
    std::iota(r.begin(), r.end(), 0);
    const dependency_set k(m.col_count, cover.minimal);
    const key_result keys = candidate_keys(k, r, cover.minimal, key_limits);
    n.relation_keys = keys.keys;
    n.relation_keys_complete = keys.complete;
  }
  if (fourth) {
    split_fourth(n, g, all, budget, schema_line, limits);
    return n;
  }
  std::vector<dependency> chosen;
  for (const normalize_request::chosen_split& asked : request.split_on) {
    chosen.emplace_back();
    if (!chosen_columns(n, asked, chosen.back())) return n;
  }
  if (target == normal_form::boyce_codd) {
    split(n, g, budget, schema_line, limits, chosen, request.split_on);
  } else {
    synthesize(n, g, cover, budget, schema_line, limits, request.merge);
  }
  if (!request.automatic) return n;
  // BCNF when it preserves every dependency; else, or when it was not found
  // within the limit, 3NF, which always does.
  n.automatic = true;
  if (!n.refused() && n.lost.empty()) {
    n.recommended = normal_form::boyce_codd;
    return n;
  }
  normalization third;
  third.bcnf_refused = n.refused();
  third.bcnf_lost = n.lost;
  // The 3NF gets the whole budget again: fresh sets count from nothing.
  const dependency_set f3(m.col_count, f.dependencies());
  const dependency_set g3(m.col_count, cover.minimal);
  const work_budget budget3(limits, f3, g3);
  third.target = normal_form::third;
  third.automatic = true;
  third.recommended = normal_form::third;
  third.warnings = std::move(n.warnings);
  third.attributes = std::move(n.attributes);
  third.written_schemas = std::move(n.written_schemas);
  third.relation_keys = std::move(n.relation_keys);
  third.relation_keys_complete = n.relation_keys_complete;
  third.dependencies = std::move(n.dependencies);
  third.dependency_lines = std::move(n.dependency_lines);
  third.tuple_dependency_lines = std::move(n.tuple_dependency_lines);
  third.cover = std::move(n.cover);
  synthesize(third, g3, cover, budget3, schema_line, limits, request.merge);
  return third;
}

}  // namespace

normalization normalize(std::istream& in, const read_options& reading,
                        const normalize_request& request, const normalize_limits& limits) {
  return normalize_to(in, reading, request, false, limits);
}
