// F projected on a schema S: the attributes outside S eliminated one at a
// time (X -> B and B Y -> A give X Y -> A), under a work budget and a bound
// on the dependencies held at once.
#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "dependency_theory.h"

namespace {

projection_result project_counting(const dependency_set& f, const attribute_set& s,
                                   const theory_limits& limits, uint64_t& work) {
  projection_result result;
  const uint64_t budget_end = f.work() + limits.work;
  // Only dependencies whose left side lies within S+ can ever act on a
  // subset of S.
  const attribute_set reach = f.closure(s);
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
  std::vector<int32_t> acting = f.dependencies_without_left();
  for (int32_t a : reach) {
    const std::vector<int32_t>& uses = f.dependencies_using(a);
    work += uses.size();
    acting.insert(acting.end(), uses.begin(), uses.end());
  }
  std::sort(acting.begin(), acting.end());
  acting.erase(std::unique(acting.begin(), acting.end()), acting.end());
  std::vector<dependency> held;  // one right attribute each; dead: right -1
  std::set<dependency> seen;
  for (int32_t k : acting) {
    const dependency& d = f.dependencies()[static_cast<size_t>(k)];
    work += d.left.size();
    if (!std::all_of(d.left.begin(), d.left.end(),
                     [&](int32_t a) { return places[static_cast<size_t>(a)] >= 0; })) {
      continue;
    }
    for (int32_t a : d.right) {
      dependency single{d.left, {a}};
      if (!std::binary_search(d.left.begin(), d.left.end(), a) && seen.insert(single).second) {
        held.push_back(std::move(single));
      }
    }
  }
  // One into an attribute outside S that no left side names adds nothing
  // to S: its attribute would be eliminated first, dropping it.
  std::vector<char> on_left(reach.size(), 0);
  for (const dependency& d : held) {
    work += d.left.size() + 1;
    for (int32_t a : d.left) on_left[place(a)] = 1;
  }
  held.erase(std::remove_if(held.begin(), held.end(),
                            [&](const dependency& d) {
                              const size_t i = place(d.right[0]);
                              return !in_s[i] && !on_left[i];
                            }),
             held.end());
  if (held.size() > limits.projection_dependencies) return result;

  // Whether some live dependency with the same right side has a left side
  // within `d`'s: then `d` adds nothing.
  auto dominated = [&](const dependency& d, size_t skip) {
    for (size_t i = 0; i < held.size(); ++i) {
      ++work;
      if (i != skip && held[i].right == d.right && is_subset(held[i].left, d.left)) return true;
    }
    return false;
  };

  std::vector<uint64_t> into(reach.size(), 0), from(into);
  for (;;) {
    // Eliminate the attribute outside S with the fewest pairs to resolve;
    // one that no dependency held names needs nothing.
    int32_t b = -1;
    uint64_t best_pairs = UINT64_MAX;
    for (const dependency& d : held) {
      work += d.left.size() + 1;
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
    if (work + f.work() > budget_end) return result;
    std::vector<dependency> to_b, with_b, kept;
    for (dependency& d : held) {
      if (d.right[0] == b) {
        to_b.push_back(std::move(d));
      } else if (std::binary_search(d.left.begin(), d.left.end(), b)) {
        with_b.push_back(std::move(d));
      } else {
        kept.push_back(std::move(d));
      }
    }
    held = std::move(kept);
    for (const dependency& x : to_b) {
      for (const dependency& y : with_b) {
        work += x.left.size() + y.left.size();
        if (work + f.work() > budget_end) return result;
        attribute_set rest = y.left;
        rest.erase(std::lower_bound(rest.begin(), rest.end(), b));
        dependency r{set_union(x.left, rest), y.right};
        if (std::binary_search(r.left.begin(), r.left.end(), r.right[0])) continue;
        if (dominated(r, SIZE_MAX)) continue;
        // Drop the ones it makes useless.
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

}  // namespace

projection_result project(const dependency_set& f, const attribute_set& s,
                          const theory_limits& limits) {
  uint64_t work = 0;
  projection_result result = project_counting(f, s, limits, work);
  f.count_work(work);
  return result;
}
