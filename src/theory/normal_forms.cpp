// Normal forms of a schema (1NF to BCNF) with the dependency that keeps it
// from the next one, the violation shortened to read well.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "dependency_theory.h"

std::optional<violation> bcnf_violation(const dependency_set& f, const attribute_set& s,
                                        const std::vector<dependency>& s_cover) {
  for (const dependency& d : s_cover) {
    for (int32_t a : d.right) {
      if (!std::binary_search(d.left.begin(), d.left.end(), a) && !f.implies(d.left, s)) {
        return violation{d.left, a, set_intersection(f.closure(d.left), s)};
      }
    }
  }
  return std::nullopt;
}

namespace {

// The violation with each left attribute dropped that the right one does not
// need: still a violation of the same form, and easier to read.
void shorten(const dependency_set& f, const attribute_set& s, std::optional<violation>& v) {
  if (!v) return;
  for (size_t i = 0; i < v->left.size();) {
    attribute_set rest = v->left;
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
    if (f.implies(rest, {v->right})) {
      v->left = std::move(rest);
    } else {
      ++i;
    }
  }
  v->closure = set_intersection(f.closure(v->left), s);
}

}  // namespace

schema_report analyse_schema(const dependency_set& f, const attribute_set& s,
                             const theory_limits& limits) {
  schema_report r;
  r.schema = s;
  r.projection = project(f, s, limits);
  if (!r.projection.complete) return r;
  const std::vector<dependency>& cover = r.projection.cover;
  r.bcnf = bcnf_violation(f, s, cover);
  r.keys = candidate_keys(f, s, cover, limits);
  if (!r.bcnf) {
    r.decided = true;
    r.form = normal_form::boyce_codd;
    return r;
  }
  if (!r.keys.complete) {
    shorten(f, s, r.bcnf);
    return r;
  }
  const attribute_set& prime = r.keys.prime;
  auto is_prime = [&](int32_t a) { return std::binary_search(prime.begin(), prime.end(), a); };
  // Checking the cover's dependencies suffices: were each one's left side a
  // superkey or its right attribute prime, every closure of a non-superkey
  // would gain prime attributes only.
  for (const dependency& d : cover) {
    if (!is_prime(d.right[0]) && !f.implies(d.left, s)) {
      r.third = violation{d.left, d.right[0], set_intersection(f.closure(d.left), s)};
      break;
    }
  }
  // Closures grow with their sets: the largest proper subsets of the keys
  // suffice for 2NF.
  const uint64_t budget_end = f.work() + limits.work;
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
  shorten(f, s, r.bcnf);
  shorten(f, s, r.third);
  shorten(f, s, r.second);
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
