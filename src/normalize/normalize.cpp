#include "normalize.h"

#include <algorithm>
#include <functional>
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

void synthesize(normalization& n, const dependency_set& g, const cover_result& cover,
                const work_budget& budget, int64_t refusal_line, const normalize_limits& limits) {
  attribute_set r(static_cast<size_t>(g.width()));
  std::iota(r.begin(), r.end(), 0);
  std::vector<attribute_set> candidates;
  for (const dependency& d : cover.canonical) {
    n.groups.push_back({d.left, set_union(d.left, d.right)});
    candidates.push_back(n.groups.back().schema);
    if (n.key_group < 0 && budget.spent()) {
      n.fault_line = refusal_line;
      n.fault_message = work_refusal("finding a key", limits);
      return;
    }
    if (n.key_group < 0 && g.implies(candidates.back(), r)) {
      n.key_group = static_cast<int32_t>(n.groups.size() - 1);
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

void keep_and_preserve(normalization& n, const dependency_set& g, const work_budget& budget,
                       const std::function<void()>& refuse);

void split(normalization& n, const dependency_set& g, const work_budget& budget,
           int64_t refusal_line, const normalize_limits& limits) {
  auto refuse = [&] {
    n.fault_line = refusal_line;
    n.fault_message = work_refusal("the decomposition into BCNF", limits);
  };
  attribute_set r(static_cast<size_t>(g.width()));
  std::iota(r.begin(), r.end(), 0);
  std::vector<attribute_set> list{r};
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
    bcnf_split cut{s, *v, set_intersection(g.closure(v->left), s), {}, false, {}};
    cut.second = set_union(v->left, set_difference(s, cut.first));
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

normalization normalize_to(std::istream& in, const read_options& reading, normal_form target,
                           bool fourth, const normalize_limits& limits);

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
  return normalize_to(in, reading, normal_form::boyce_codd, true, limits);
}

normalization normalize(std::istream& in, const read_options& reading, normal_form target,
                        const normalize_limits& limits) {
  return normalize_to(in, reading, target, false, limits);
}

namespace {

normalization normalize_to(std::istream& in, const read_options& reading, normal_form target,
                           bool fourth, const normalize_limits& limits) {
  normalization n;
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
    return n;
  }
  n.cover = cover.minimal;
  // The cover has F's closures, and fewer dependencies to take them with.
  const dependency_set g(m.col_count, cover.minimal);
  const work_budget budget(limits, f, g);
  if (fourth) {
    split_fourth(n, g, all, budget, schema_line, limits);
  } else if (target == normal_form::boyce_codd) {
    split(n, g, budget, schema_line, limits);
  } else {
    synthesize(n, g, cover, budget, schema_line, limits);
  }
  return n;
}

}  // namespace
