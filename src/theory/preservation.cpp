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

bool preservation_cache::empty_set_adds(const dependency_set& f) {
  if (!empty_closure_grows) empty_closure_grows = !f.closure({}).empty();
  return *empty_closure_grows;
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
  if (limits.work == 0) return r;
  // Per attribute whether it is in Z, per schema the size of its part of Z
  // at its last turn: the cache's arrays, cleared where this call set them
  // (arrays of the width and of the schemas made per call would cost more
  // than most calls), or arrays of this call's own, paid for.
  std::vector<char> own_in_z;
  std::vector<size_t> own_seen_part;
  if (cache == nullptr) {
    // An entry set costs about an eighth of a step.
    f.count_work((static_cast<uint64_t>(f.width()) + schemas.size()) / 8);
    own_in_z.assign(static_cast<size_t>(f.width()), 0);
    own_seen_part.assign(schemas.size(), SIZE_MAX);
  } else {
    cache->in_z.resize(static_cast<size_t>(f.width()), 0);
    cache->seen_part.resize(schemas.size(), SIZE_MAX);
  }
  std::vector<char>& in_z = cache != nullptr ? cache->in_z : own_in_z;
  std::vector<size_t>& seen_part = cache != nullptr ? cache->seen_part : own_seen_part;
  attribute_set z = d.left;       // with steps: Z, in the order reached
  std::vector<int32_t> set_in_z;  // what was set in in_z, to clear
  std::vector<size_t> turned;     // schemas whose seen_part was set, to clear
  struct clear_marks {
    std::vector<char>& in_z;
    std::vector<size_t>& seen_part;
    const std::vector<int32_t>& set_in_z;
    const std::vector<size_t>& turned;
    ~clear_marks() {
      for (int32_t a : set_in_z) in_z[static_cast<size_t>(a)] = 0;
      for (size_t i : turned) seen_part[i] = SIZE_MAX;
    }
  } clear_at_end{in_z, seen_part, set_in_z, turned};
  auto enter = [&](int32_t a) {
    if (in_z[static_cast<size_t>(a)]) return false;
    in_z[static_cast<size_t>(a)] = 1;
    set_in_z.push_back(a);
    return true;
  };
  for (int32_t a : z) enter(a);
  // Attributes of Y not yet in Z, kept up to date as Z grows.
  size_t right_missing = 0;
  for (int32_t a : d.right) right_missing += !in_z[static_cast<size_t>(a)];
  f.count_work(z.size() + d.right.size());
  auto holds_right = [&] { return right_missing == 0; };
  // A schema whose part of Z has not grown since its last turn adds nothing:
  // each round visits, in order, only the schemas that gained attributes of
  // Z since their last turn (every schema in the first round). The schemas
  // of an empty part add nothing unless the empty set's closure is not.
  std::vector<std::vector<int32_t>> own_holders;
  if (cache == nullptr) {
    uint64_t size = static_cast<uint64_t>(f.width()) / 8;
    for (const attribute_set& schema : schemas) size += schema.size();
    f.count_work(size);
    own_holders = schemas_by_attribute(schemas, f.width());
  }
  const std::vector<std::vector<int32_t>>& holders =
      cache != nullptr ? cache->holders_of(schemas, f.width()) : own_holders;
  std::set<size_t> round, next;
  const bool empty_set_adds = cache != nullptr ? cache->empty_set_adds(f) : !f.closure({}).empty();
  if (empty_set_adds) {
    f.count_work(sort_work(schemas.size()));
    for (size_t i = 0; i < schemas.size(); ++i) round.insert(round.end(), i);
  } else {
    for (int32_t a : z) {
      const std::vector<int32_t>& h = holders[static_cast<size_t>(a)];
      f.count_work(sort_work(h.size()) + 1);
      for (int32_t i : h) round.insert(static_cast<size_t>(i));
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
      if (seen_part[i] == SIZE_MAX) turned.push_back(i);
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
        if (enter(a)) added.push_back(a);
      }
      if (added.empty()) continue;
      // What it added is within its own closure: its turn stays done. The
      // schemas holding what it added take their turn later in this round,
      // or in the next.
      seen_part[i] += added.size();
      f.count_work(added.size());
      for (int32_t a : added) {
        if (std::binary_search(d.right.begin(), d.right.end(), a)) --right_missing;
        f.count_work(sort_work(holders[static_cast<size_t>(a)].size()));
        for (int32_t h : holders[static_cast<size_t>(a)]) {
          const auto k = static_cast<size_t>(h);
          if (k != i) (k > i ? round : next).insert(k);
        }
      }
      if (with_steps) {
        z.insert(z.end(), added.begin(), added.end());  // sorted at the end
        r.steps.push_back({static_cast<int32_t>(i), std::move(added)});
      }
    }
    std::swap(round, next);
    next.clear();
  }
  if (with_steps) {
    f.count_work(sort_work(z.size()));
    std::sort(z.begin(), z.end());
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
