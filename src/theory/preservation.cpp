// Dependency preservation: whether X -> Y follows from the projections of F
// on the schemas, by growing Z = X through each schema in turn (no
// projection is built), closures within schemas kept for the next calls.
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "dependency_theory.h"

std::vector<std::vector<int32_t>> schemas_by_attribute(const std::vector<attribute_set>& schemas,
                                                       int32_t width) {
  std::vector<std::vector<int32_t>> holders(static_cast<size_t>(width));
  for (size_t i = 0; i < schemas.size(); ++i) {
    for (int32_t a : schemas[i]) holders[static_cast<size_t>(a)].push_back(static_cast<int32_t>(i));
  }
  return holders;
}

const std::vector<std::vector<int32_t>>& preservation_cache::holders_of(
    const std::vector<attribute_set>& schemas, int32_t width) {
  if (holders.empty()) holders = schemas_by_attribute(schemas, width);
  return holders;
}

preservation_result preserves(const dependency_set& f, const std::vector<attribute_set>& schemas,
                              const dependency& d, const theory_limits& limits,
                              preservation_cache* cache, bool with_steps) {
  preservation_result r;
  const uint64_t budget_end = f.work() + limits.work;
  std::vector<char> in_z(static_cast<size_t>(f.width()), 0);
  attribute_set z = d.left;
  for (int32_t a : z) in_z[static_cast<size_t>(a)] = 1;
  auto holds_right = [&] {
    return std::all_of(d.right.begin(), d.right.end(),
                       [&](int32_t a) { return in_z[static_cast<size_t>(a)]; });
  };
  // A schema whose part of Z has not grown since its last turn adds nothing:
  // each round visits, in order, only the schemas that gained attributes of
  // Z since their last turn (every schema in the first round). The schemas
  // of an empty part add nothing unless the empty set's closure is not.
  std::vector<std::vector<int32_t>> own_holders;
  if (cache == nullptr) own_holders = schemas_by_attribute(schemas, f.width());
  const std::vector<std::vector<int32_t>>& holders =
      cache != nullptr ? cache->holders_of(schemas, f.width()) : own_holders;
  std::vector<size_t> seen_part(schemas.size(), SIZE_MAX);
  std::set<size_t> round, next;
  if (!f.closure({}).empty()) {
    for (size_t i = 0; i < schemas.size(); ++i) round.insert(round.end(), i);
  } else {
    for (int32_t a : z) {
      for (int32_t i : holders[static_cast<size_t>(a)]) round.insert(static_cast<size_t>(i));
    }
  }
  while (!round.empty() && !holds_right()) {
    while (!round.empty() && !holds_right()) {
      const size_t i = *round.begin();
      round.erase(round.begin());
      if (f.work() >= budget_end) return r;
      // A turn's look-ups and bookkeeping cost about as much as 50
      // attributes touched.
      f.count_work(schemas[i].size() + 50);
      attribute_set part;
      for (int32_t a : schemas[i]) {
        if (in_z[static_cast<size_t>(a)]) part.push_back(a);
      }
      // A schema wholly within Z adds nothing either.
      if (part.size() == seen_part[i] || part.size() == schemas[i].size()) continue;
      seen_part[i] = part.size();
      attribute_set found;
      const attribute_set* within = nullptr;
      // Large parts are not worth comparing: their closures are computed.
      const bool cached = cache != nullptr && part.size() <= 1000;
      if (cached) {
        auto at = cache->within.find({i, part});
        if (at != cache->within.end()) within = &at->second;
      }
      if (within == nullptr) {
        found = set_intersection(f.closure(part), schemas[i]);
        within = &found;
        if (cached && cache->held + part.size() + found.size() <= cache->limit) {
          cache->held += part.size() + found.size();
          within = &cache->within.emplace(std::make_pair(i, std::move(part)), std::move(found))
                        .first->second;
        }
      }
      attribute_set added;
      for (int32_t a : *within) {
        if (!in_z[static_cast<size_t>(a)]) {
          in_z[static_cast<size_t>(a)] = 1;
          added.push_back(a);
        }
      }
      if (added.empty()) continue;
      // What it added is within its own closure: its turn stays done. The
      // schemas holding what it added take their turn later in this round,
      // or in the next.
      seen_part[i] += added.size();
      f.count_work(added.size());
      for (int32_t a : added) {
        for (int32_t h : holders[static_cast<size_t>(a)]) {
          const auto k = static_cast<size_t>(h);
          if (k != i) (k > i ? round : next).insert(k);
        }
      }
      if (with_steps) {
        z = set_union(z, added);
        r.steps.push_back({static_cast<int32_t>(i), std::move(added)});
      }
    }
    std::swap(round, next);
    next.clear();
  }
  if (with_steps) {
    r.reached = std::move(z);
  } else {
    r.details_left_out = true;
  }
  for (int32_t a : d.right) {
    if (!in_z[static_cast<size_t>(a)]) r.missing.push_back(a);
  }
  r.preserved = r.missing.empty();
  r.decided = true;
  return r;
}
