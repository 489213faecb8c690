// F projected on a schema S: the attributes outside S eliminated one at a
// time (X -> B and B Y -> A give X Y -> A), under a work budget and a bound
// on the dependencies held at once; for a small S whose elimination takes
// long, by the definition: the closure of every subset of S.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "dependency_theory.h"

namespace {

projection_result project_counting(const dependency_set& f, const attribute_set& s,
                                   const theory_limits& limits, uint64_t& work) {
  projection_result result;
  const uint64_t budget_end = f.work() + limits.work;
  // Every stage below is paid before it runs: a projection past its budget
  // stops within a few steps of it, however large F is.
  auto over_budget = [&] { return work + f.work() > budget_end; };
  // Only dependencies whose left side lies within S+ can ever act on a
  // subset of S.
  const std::optional<attribute_set> s_plus = f.bounded_closure(s, limits.work);
  if (!s_plus) return result;
  const attribute_set& reach = *s_plus;
  // Every attribute met below lies in S+: it is indexed by its place there,
  // so that nothing of the width of R is made per projection.
  std::vector<int32_t>& places = f.attribute_places();
  for (size_t i = 0; i < reach.size(); ++i) {
    places[static_cast<size_t>(reach[i])] = static_cast<int32_t>(i);
  }
  struct clear_places {
    std::vector<int32_t>& places;
    const attribute_set& reach;
    ~clear_places() {
      for (int32_t a : reach) places[static_cast<size_t>(a)] = -1;
    }
  } clear_at_end{places, reach};
  auto place = [&](int32_t a) { return static_cast<size_t>(places[static_cast<size_t>(a)]); };
  std::vector<char> in_s(reach.size(), 0);
  for (int32_t a : s) in_s[place(a)] = 1;

  // Those are found through the attributes of S+, in the order of F.
  uint64_t uses = f.dependencies_without_left().size();
  for (int32_t a : reach) uses += f.dependencies_using(a).size();
  work += reach.size() + sort_work(uses);
  if (over_budget()) return result;
  std::vector<int32_t> acting = f.dependencies_without_left();
  acting.reserve(uses);
  for (int32_t a : reach) {
    const std::vector<int32_t>& by = f.dependencies_using(a);
    acting.insert(acting.end(), by.begin(), by.end());
  }
  std::sort(acting.begin(), acting.end());
  acting.erase(std::unique(acting.begin(), acting.end()), acting.end());
  // Kept: those that add an attribute outside their left side. One into an
  // attribute outside S that no kept left side names adds nothing to S: its
  // attribute would be eliminated first, dropping it.
  std::vector<char> on_left(reach.size(), 0);
  std::vector<int32_t> adding;
  for (int32_t k : acting) {
    const dependency& d = f.dependencies()[static_cast<size_t>(k)];
    work += d.left.size() + d.right.size();
    if (over_budget()) return result;
    if (!std::all_of(d.left.begin(), d.left.end(),
                     [&](int32_t a) { return places[static_cast<size_t>(a)] >= 0; }) ||
        is_subset(d.right, d.left)) {
      continue;
    }
    adding.push_back(k);
    for (int32_t a : d.left) on_left[place(a)] = 1;
  }
  // One right attribute each, as (dependency, attribute), in the order of F.
  std::vector<std::pair<int32_t, int32_t>> singles;
  uint64_t left_total = 0;
  for (int32_t k : adding) {
    const dependency& d = f.dependencies()[static_cast<size_t>(k)];
    work += d.right.size();
    if (over_budget()) return result;
    for (int32_t a : d.right) {
      const size_t i = place(a);
      if ((in_s[i] || on_left[i]) && !std::binary_search(d.left.begin(), d.left.end(), a)) {
        singles.emplace_back(k, a);
        left_total += d.left.size();
      }
    }
  }
  // Equal ones are held once, the first met: sorted, each comparison
  // reading about a left side.
  auto left_of = [&](const std::pair<int32_t, int32_t>& x) -> const attribute_set& {
    return f.dependencies()[static_cast<size_t>(x.first)].left;
  };
  work += sort_work(singles.size()) * (left_total / std::max<size_t>(singles.size(), 1) + 1);
  if (over_budget()) return result;
  std::vector<size_t> order(singles.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto same = [&](size_t x, size_t y) {
    return singles[x].second == singles[y].second && left_of(singles[x]) == left_of(singles[y]);
  };
  std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    if (singles[x].second != singles[y].second) return singles[x].second < singles[y].second;
    const attribute_set &lx = left_of(singles[x]), &ly = left_of(singles[y]);
    return lx != ly ? lx < ly : x < y;
  });
  std::vector<char> first_met(singles.size(), 0);
  size_t held_count = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    if (i == 0 || !same(order[i - 1], order[i])) {
      first_met[order[i]] = 1;
      ++held_count;
    }
  }
  if (held_count > limits.projection_dependencies) return result;
  std::vector<dependency> held;  // one right attribute each; dead: right -1
  held.reserve(held_count);
  for (size_t i = 0; i < singles.size(); ++i) {
    if (!first_met[i]) continue;
    held.push_back({left_of(singles[i]), {singles[i].second}});
    work += held.back().left.size() + 1;
    if (over_budget()) return result;
  }

  // Whether some live dependency with the same right side has a left side
  // within `d`'s: then `d` adds nothing.
  // Past the budget it answers true: the caller then stops.
  auto dominated = [&](const dependency& d, size_t skip) {
    for (size_t i = 0; i < held.size(); ++i) {
      if (++work + f.work() > budget_end) return true;
      if (i != skip && held[i].right == d.right && is_subset(held[i].left, d.left)) return true;
    }
    return false;
  };

  std::vector<uint64_t> into(reach.size(), 0), from(into);
  for (;;) {
    if (over_budget()) return result;
    // Eliminate the attribute outside S with the fewest pairs to resolve;
    // one that no dependency held names needs nothing.
    int32_t b = -1;
    uint64_t best_pairs = UINT64_MAX;
    for (const dependency& d : held) {
      work += d.left.size() + 1;
      if (over_budget()) return result;
      ++into[place(d.right[0])];
      for (int32_t a : d.left) ++from[place(a)];
    }
    auto consider = [&](int32_t a) {
      const size_t i = place(a);
      if (!in_s[i] && (into[i] != 0 || from[i] != 0) && into[i] * from[i] < best_pairs) {
        best_pairs = into[i] * from[i];
        b = a;
      }
    };
    for (const dependency& d : held) {
      consider(d.right[0]);
      for (int32_t a : d.left) consider(a);
    }
    // Attributes with no pair to resolve would be eliminated first, one by
    // one, each dropping the dependencies that name it and adding none: all
    // of them go at once, to the same effect.
    auto pairless = [&](int32_t a) {
      const size_t i = place(a);
      return !in_s[i] && into[i] * from[i] == 0;
    };
    std::vector<char> dropped;
    if (best_pairs == 0) {
      dropped.reserve(held.size());
      for (const dependency& d : held) {
        dropped.push_back(pairless(d.right[0]) ||
                          std::any_of(d.left.begin(), d.left.end(), pairless));
      }
    }
    for (const dependency& d : held) {
      into[place(d.right[0])] = 0;
      for (int32_t a : d.left) from[place(a)] = 0;
    }
    if (b < 0) break;
    if (!dropped.empty()) {
      size_t kept = 0;
      for (size_t k = 0; k < held.size(); ++k) {
        if (dropped[k]) continue;
        if (kept != k) held[kept] = std::move(held[k]);
        ++kept;
      }
      held.resize(kept);
      continue;
    }
    if (over_budget()) return result;
    std::vector<dependency> to_b, with_b, rest_held;
    for (dependency& d : held) {
      if (d.right[0] == b) {
        to_b.push_back(std::move(d));
      } else if (std::binary_search(d.left.begin(), d.left.end(), b)) {
        with_b.push_back(std::move(d));
      } else {
        rest_held.push_back(std::move(d));
      }
    }
    held = std::move(rest_held);
    for (const dependency& x : to_b) {
      for (const dependency& y : with_b) {
        work += x.left.size() + y.left.size();
        if (over_budget()) return result;
        attribute_set rest = y.left;
        rest.erase(std::lower_bound(rest.begin(), rest.end(), b));
        dependency r{set_union(x.left, rest), y.right};
        if (std::binary_search(r.left.begin(), r.left.end(), r.right[0])) continue;
        if (dominated(r, SIZE_MAX)) continue;
        // Drop the ones it makes useless.
        work += held.size();
        if (over_budget()) return result;
        held.erase(std::remove_if(held.begin(), held.end(),
                                  [&](const dependency& h) {
                                    return h.right == r.right && is_subset(r.left, h.left);
                                  }),
                   held.end());
        held.push_back(std::move(r));
        if (held.size() > limits.projection_dependencies) return result;
      }
    }
  }
  // Every left side now lies within S, and so does every right side.
  held.erase(std::remove_if(held.begin(), held.end(),
                            [&](const dependency& d) { return !in_s[place(d.right[0])]; }),
             held.end());
  std::sort(held.begin(), held.end());
  result.cover = std::move(held);
  result.complete = true;
  return result;
}

// The most attributes of S projected by its subsets: 2^20 closures.
constexpr size_t most_by_subsets = 20;

// X -> A for every X within S and A in (X+ within S) - X that no subset of X
// one attribute smaller reaches (so none smaller does): a cover of the
// projection, each left side minimal. Subsets go in the order of their bit
// masks over S, each after those it contains; one whose smaller subsets
// reach all of S needs no closure.
projection_result project_by_subsets(const dependency_set& f, const attribute_set& s,
                                     const theory_limits& limits, uint64_t budget_end) {
  projection_result result;
  const size_t n = s.size();
  const uint32_t all = n == 32 ? UINT32_MAX : (uint32_t{1} << n) - 1;
  std::vector<uint32_t> reach(size_t{1} << n, 0);
  std::vector<int32_t>& places = f.attribute_places();
  for (size_t i = 0; i < n; ++i) places[static_cast<size_t>(s[i])] = static_cast<int32_t>(i);
  struct clear_places {
    std::vector<int32_t>& places;
    const attribute_set& s;
    ~clear_places() {
      for (int32_t a : s) places[static_cast<size_t>(a)] = -1;
    }
  } clear_at_end{places, s};
  attribute_set x;
  for (uint32_t m = 0; m <= all; ++m) {
    uint32_t smaller = 0;
    for (uint32_t rest = m; rest != 0; rest &= rest - 1) smaller |= reach[m & ~(rest & -rest)];
    f.count_work(n);
    if (smaller == all) {
      reach[m] = all;
      continue;
    }
    x.clear();
    for (size_t i = 0; i < n; ++i) {
      if ((m >> i) & 1) x.push_back(s[i]);
    }
    if (f.work() >= budget_end) return result;
    const std::optional<attribute_set> plus = f.bounded_closure(x, budget_end - f.work());
    if (!plus) return result;
    uint32_t within = m;
    for (int32_t a : *plus) {
      const int32_t at = places[static_cast<size_t>(a)];
      if (at >= 0) within |= uint32_t{1} << at;
    }
    reach[m] = within | smaller;
    for (uint32_t gained = within & ~smaller & ~m; gained != 0; gained &= gained - 1) {
      const auto a = static_cast<size_t>(__builtin_ctz(gained));
      result.cover.push_back({x, {s[a]}});
      if (result.cover.size() > limits.projection_dependencies) return result;
    }
    if (m == all) break;
  }
  std::sort(result.cover.begin(), result.cover.end());
  result.complete = true;
  return result;
}

}  // namespace

projection_result project(const dependency_set& f, const attribute_set& s,
                          const theory_limits& limits) {
  const uint64_t budget_end = f.work() + limits.work;
  // A small S may be projected by its subsets, at a cost known in advance:
  // the elimination, which is most often quicker, gets a few times that.
  theory_limits first = limits;
  if (s.size() <= most_by_subsets) {
    const uint64_t closure = f.dependencies().size() + static_cast<uint64_t>(f.width());
    first.work = std::min(limits.work, (limits.elimination_share << s.size()) * closure);
  }
  uint64_t work = 0;
  const uint64_t start = f.work();
  projection_result result = project_counting(f, s, first, work);
  // A stage is paid before it runs: one that would pass the budget is not
  // run, and its steps were never taken.
  const uint64_t direct = f.work() - start;
  if (!result.complete) work = std::min(work, first.work > direct ? first.work - direct : 0);
  f.count_work(work);
  if (result.complete || s.size() > most_by_subsets || first.work == limits.work) return result;
  return project_by_subsets(f, s, limits, budget_end);
}
