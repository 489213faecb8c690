// What the chase with tuple-generating steps decides: implication of an FD,
// MVD or JD, the dependency basis, and 4NF and 5NF of a schema.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "tuple_chase.h"

namespace {

attribute_set all_columns(int32_t width) {
  attribute_set all;
  for (int32_t c = 0; c < width; ++c) all.push_back(c);
  return all;
}

attribute_set of_mask(const attribute_set& s, uint32_t mask) {
  attribute_set x;
  for (size_t i = 0; i < s.size(); ++i) {
    if (mask & (1u << i)) x.push_back(s[i]);
  }
  return x;
}

int popcount(uint32_t m) {
  int n = 0;
  for (; m; m &= m - 1) ++n;
  return n;
}

}  // namespace

implication_result implies(int32_t width, const std::vector<general_dependency>& dependencies,
                           const general_dependency& d, const tuple_chase_limits& limits,
                           bool trace) {
  implication_result r;
  const attribute_set all = all_columns(width);
  std::vector<attribute_set> rows;
  chase_goal goal;
  if (d.kind == dependency_kind::fd) {
    // Two rows agreeing on X: implied when the second gets "a" on Y.
    rows = {all, d.left};
    goal.row = 1;
    goal.columns = set_difference(d.right, d.left);
    if (goal.columns.empty()) goal.columns = d.left;
    if (goal.columns.empty()) goal.row = -1;
  } else if (d.kind == dependency_kind::mvd) {
    const attribute_set xy = set_union(d.left, d.right);
    rows = {xy, set_union(d.left, set_difference(all, xy))};
  } else {
    rows = d.components;
  }
  r.chase = run_tuple_chase(width, rows, dependencies, goal, limits, trace);
  r.decided = r.chase.decided();
  r.implied = r.chase.reached();
  return r;
}

basis_result dependency_basis(int32_t width, const std::vector<general_dependency>& dependencies,
                              const attribute_set& x, const tuple_chase_limits& limits) {
  basis_result b;
  chase_goal none;
  none.none = true;
  // t1 all "a", t2 "a" on X: X ->> W is implied exactly when the chase holds
  // the row of t1 on X W and of t2 elsewhere.
  const tuple_chase_result r =
      run_tuple_chase(width, {all_columns(width), x}, dependencies, none, limits);
  if (!r.decided()) return b;
  b.decided = true;
  attribute_set rest;
  for (int32_t c = 0; c < width; ++c) {
    if (r.cell(1, c) == 0) {
      b.closure.push_back(c);
    } else {
      rest.push_back(c);
    }
  }
  // Each column of X+ - X a block; the others grouped by the rows that
  // match the pattern of t1 and t2.
  std::vector<std::vector<char>> signature(rest.size());
  for (int32_t row = 0; row < r.rows(); ++row) {
    bool matches = true;
    for (int32_t c : b.closure) matches = matches && r.cell(row, c) == 0;
    for (int32_t c : rest) {
      const int32_t s = r.cell(row, c);
      matches = matches && (s == 0 || s == r.cell(1, c));
    }
    if (!matches) continue;
    for (size_t i = 0; i < rest.size(); ++i) signature[i].push_back(r.cell(row, rest[i]) == 0);
  }
  std::vector<char> placed(rest.size(), 0);
  std::vector<attribute_set> blocks;
  for (int32_t c : set_difference(b.closure, x)) blocks.push_back({c});
  for (size_t i = 0; i < rest.size(); ++i) {
    if (placed[i]) continue;
    attribute_set block;
    for (size_t j = i; j < rest.size(); ++j) {
      if (!placed[j] && signature[j] == signature[i]) {
        placed[j] = 1;
        block.push_back(rest[j]);
      }
    }
    blocks.push_back(block);
  }
  std::sort(blocks.begin(), blocks.end());
  b.blocks = blocks;
  return b;
}

higher_form_result higher_forms(int32_t width, const std::vector<general_dependency>& dependencies,
                                const attribute_set& s, const higher_form_limits& limits) {
  higher_form_result h;
  const auto n = static_cast<int32_t>(s.size());
  if (n > limits.mvd_attributes || n > 31) return h;
  auto spend = [&](const tuple_chase_result& r) {
    h.work += r.work;
    return h.work <= limits.work;
  };
  // Subsets of S by size, so that the violation found has the smallest
  // left side; the keys found on the way.
  std::vector<uint32_t> masks;
  for (uint32_t m = 0; m < (1u << n); ++m) masks.push_back(m);
  std::stable_sort(masks.begin(), masks.end(),
                   [](uint32_t a, uint32_t b) { return popcount(a) < popcount(b); });
  std::vector<uint32_t> superkeys;
  std::vector<attribute_set> keys;
  bool violated = false;
  for (uint32_t m : masks) {
    const attribute_set x = of_mask(s, m);
    tuple_chase_limits each = limits.chase;
    each.work = std::min<uint64_t>(each.work, limits.work - std::min(h.work, limits.work));
    chase_goal none;
    none.none = true;
    const tuple_chase_result r =
        run_tuple_chase(width, {all_columns(width), x}, dependencies, none, each);
    if (!spend(r) || !r.decided()) return h;
    bool superkey = true;
    for (int32_t c : s) superkey = superkey && r.cell(1, c) == 0;
    if (superkey) {
      const bool minimal = std::none_of(superkeys.begin(), superkeys.end(),
                                        [&](uint32_t k) { return (k & m) == k; });
      superkeys.push_back(m);
      if (minimal) keys.push_back(x);
      continue;
    }
    if (violated) continue;
    const basis_result b = dependency_basis(width, dependencies, x, each);
    if (!b.decided) return h;
    const attribute_set s_rest = set_difference(s, x);
    std::vector<attribute_set> parts;
    for (const attribute_set& block : b.blocks) {
      attribute_set part = set_intersection(block, s_rest);
      if (!part.empty()) parts.push_back(part);
    }
    if (parts.size() >= 2) {
      violated = true;
      h.mvd_left = x;
      h.mvd_right = parts.front();
    }
  }
  h.decided = true;
  h.fourth = !violated;
  if (violated) {
    h.fifth_decided = true;
    return h;
  }
  // Only FDs: a schema in BCNF whose keys are all single attributes is in
  // 5NF (Date and Fagin).
  const bool only_fds =
      std::all_of(dependencies.begin(), dependencies.end(),
                  [](const general_dependency& d) { return d.kind == dependency_kind::fd; });
  if (only_fds &&
      std::all_of(keys.begin(), keys.end(), [](const attribute_set& k) { return k.size() == 1; })) {
    h.fifth = h.fifth_decided = true;
    return h;
  }
  if (n > limits.jd_attributes) return h;
  // The reduced JDs of S: antichains of proper subsets that cover S, two
  // components or more. Each implied on S must follow from the keys alone.
  std::vector<general_dependency> key_fds;
  for (const attribute_set& k : keys) {
    general_dependency fd;
    for (int32_t c : k) {
      fd.left.push_back(static_cast<int32_t>(std::lower_bound(s.begin(), s.end(), c) - s.begin()));
    }
    fd.right = all_columns(n);
    key_fds.push_back(fd);
  }
  const uint32_t full = (1u << n) - 1;
  std::vector<uint32_t> chosen;
  bool found = false, stopped = false;
  auto test = [&]() {
    // Implied on S: some row all "a" on S, chasing over R.
    std::vector<attribute_set> on_r, on_s;
    for (uint32_t c : chosen) {
      on_r.push_back(of_mask(s, c));
      on_s.push_back(of_mask(all_columns(n), c));
    }
    chase_goal on_schema;
    on_schema.columns = s;
    const tuple_chase_result r =
        run_tuple_chase(width, on_r, dependencies, on_schema, limits.chase);
    if (!spend(r) || !r.decided()) {
      stopped = true;
      return;
    }
    if (!r.reached()) return;
    const tuple_chase_result k = run_tuple_chase(n, on_s, key_fds, chase_goal{}, limits.chase);
    if (!spend(k) || !k.decided()) {
      stopped = true;
      return;
    }
    if (!k.reached()) {
      found = true;
      h.jd = on_r;
    }
  };
  std::function<void(uint32_t, uint32_t)> extend = [&](uint32_t next, uint32_t covered) {
    if (found || stopped) return;
    if (covered == full && chosen.size() >= 2) test();
    for (uint32_t c = next; c < full; ++c) {
      if (c == 0) continue;
      const bool antichain = std::none_of(chosen.begin(), chosen.end(),
                                          [&](uint32_t o) { return (o & c) == o || (o & c) == c; });
      if (!antichain) continue;
      chosen.push_back(c);
      extend(c + 1, covered | c);
      chosen.pop_back();
      if (found || stopped) return;
    }
  };
  extend(1, 0);
  if (stopped) return h;
  h.fifth_decided = true;
  h.fifth = !found;
  return h;
}
