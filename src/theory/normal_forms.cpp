// Normal forms of a schema (1NF to BCNF) with the dependency that keeps it
// from the next one, the violation shortened to read well.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "dependency_theory.h"

namespace {

// The BCNF violation among the cover's dependencies, as bcnf_violation
// finds it, unless the steps pass `budget_end` first (`decided` false).
std::optional<violation> bcnf_violation_within(const dependency_set& f, const attribute_set& s,
                                               const std::vector<dependency>& s_cover,
                                               uint64_t budget_end, bool& decided) {
  decided = false;
  for (const dependency& d : s_cover) {
    if (f.work() > budget_end) return std::nullopt;
    for (int32_t a : d.right) {
      if (!std::binary_search(d.left.begin(), d.left.end(), a) && !f.implies(d.left, s)) {
        decided = true;
        return violation{d.left, a, set_intersection(f.closure(d.left), s)};
      }
    }
  }
  decided = true;
  return std::nullopt;
}

// The violation with each left attribute dropped that the right one does not
// need: still a violation of the same form, and easier to read. Past the
// budget it stays as it is, a violation all the same.
void shorten(const dependency_set& f, const attribute_set& s, std::optional<violation>& v,
             uint64_t budget_end) {
  if (!v) return;
  bool shortened = false;
  for (size_t i = 0; i < v->left.size() && f.work() <= budget_end;) {
    attribute_set rest = v->left;
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
    if (f.implies(rest, {v->right})) {
      v->left = std::move(rest);
      shortened = true;
    } else {
      ++i;
    }
  }
  if (shortened) v->closure = set_intersection(f.closure(v->left), s);
}

}  // namespace

std::optional<violation> bcnf_violation(const dependency_set& f, const attribute_set& s,
                                        const std::vector<dependency>& s_cover) {
  bool decided = false;
  return bcnf_violation_within(f, s, s_cover, UINT64_MAX, decided);
}

schema_report analyse_schema(const dependency_set& f, const attribute_set& s,
                             const theory_limits& limits) {
  schema_report r;
  r.schema = s;
  // One budget for the whole answer: each stage gets what the ones before
  // left of it.
  const uint64_t budget_end = f.work() + limits.work;
  auto left = [&] {
    theory_limits rest = limits;
    rest.work = budget_end - std::min(budget_end, f.work());
    return rest;
  };
  r.projection = project(f, s, limits);
  if (!r.projection.complete) return r;
  const std::vector<dependency>& cover = r.projection.cover;
  bool bcnf_decided = false;
  r.bcnf = bcnf_violation_within(f, s, cover, budget_end, bcnf_decided);
  if (!bcnf_decided) return r;
  r.keys = candidate_keys(f, s, cover, left());
  if (!r.bcnf) {
    r.decided = true;
    r.form = normal_form::boyce_codd;
    return r;
  }
  if (!r.keys.complete) {
    shorten(f, s, r.bcnf, budget_end);
    return r;
  }
  const attribute_set& prime = r.keys.prime;
  auto is_prime = [&](int32_t a) { return std::binary_search(prime.begin(), prime.end(), a); };
  // Checking the cover's dependencies suffices: were each one's left side a
  // superkey or its right attribute prime, every closure of a non-superkey
  // would gain prime attributes only.
  for (const dependency& d : cover) {
    if (f.work() > budget_end) return r;
    if (!is_prime(d.right[0]) && !f.implies(d.left, s)) {
      r.third = violation{d.left, d.right[0], set_intersection(f.closure(d.left), s)};
      break;
    }
  }
  // Closures grow with their sets: the largest proper subsets of the keys
  // suffice for 2NF.
  for (const attribute_set& key : r.keys.keys) {
    for (size_t i = 0; i < key.size() && !r.second; ++i) {
      if (f.work() > budget_end) return r;
      attribute_set y = key;
      y.erase(y.begin() + static_cast<std::ptrdiff_t>(i));
      const attribute_set plus = set_intersection(f.closure(y), s);
      for (int32_t a : plus) {
        if (!is_prime(a)) {
          r.second = violation{y, a, plus};
          break;
        }
      }
    }
    if (r.second) break;
  }
  shorten(f, s, r.bcnf, budget_end);
  shorten(f, s, r.third, budget_end);
  shorten(f, s, r.second, budget_end);
  r.decided = true;
  r.form = !r.third ? normal_form::third : !r.second ? normal_form::second : normal_form::first;
  return r;
}

const char* normal_form_name(normal_form form) {
  switch (form) {
    case normal_form::boyce_codd:
      return "BCNF";
    case normal_form::third:
      return "3NF";
    case normal_form::second:
      return "2NF";
    case normal_form::first:
      break;
  }
  return "1NF";
}
