// Closures, covers, projections, keys, normal forms and preservation, in that
// order: each builds on the ones before and on their work budgets, which is
// why they share one file of about 600 lines.
#include "dependency_theory.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace {

void make_set(attribute_set& s) {
  std::sort(s.begin(), s.end());
  s.erase(std::unique(s.begin(), s.end()), s.end());
}

// Sets of attributes of one schema as bits, for the many subset tests of the
// key search: bit i stands for the schema's i-th attribute.
class bit_sets {
 public:
  explicit bit_sets(size_t bits) : words_((bits + 63) / 64) {}
  size_t words() const { return words_; }
  size_t size() const { return count_; }
  size_t bits() const { return bits_.size(); }
  void add(const std::vector<uint64_t>& set) {
    bits_.insert(bits_.end(), set.begin(), set.end());
    ++count_;
  }
  // Whether some set held is within `set`.
  bool some_within(const std::vector<uint64_t>& set) const {
    if (words_ == 0) return count_ != 0;
    for (size_t k = 0; k < bits_.size(); k += words_) {
      size_t w = 0;
      while (w < words_ && (bits_[k + w] & ~set[w]) == 0) ++w;
      if (w == words_) return true;
    }
    return false;
  }

 private:
  size_t words_;
  size_t count_ = 0;
  std::vector<uint64_t> bits_;
};

}  // namespace

bool is_subset(const attribute_set& a, const attribute_set& b) {
  return std::includes(b.begin(), b.end(), a.begin(), a.end());
}

attribute_set set_union(const attribute_set& a, const attribute_set& b) {
  attribute_set r;
  r.reserve(a.size() + b.size());
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(r));
  return r;
}

attribute_set set_intersection(const attribute_set& a, const attribute_set& b) {
  attribute_set r;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(r));
  return r;
}

attribute_set set_difference(const attribute_set& a, const attribute_set& b) {
  attribute_set r;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(r));
  return r;
}

// --- Closures ---

dependency_set::dependency_set(int32_t width, std::vector<dependency> fds)
    : width_(width),
      fds_(std::move(fds)),
      uses_(static_cast<size_t>(width)),
      disabled_(fds_.size(), 0),
      reached_(static_cast<size_t>(width), 0),
      counted_(fds_.size(), 0),
      missing_(fds_.size(), 0) {
  for (size_t d = 0; d < fds_.size(); ++d) {
    make_set(fds_[d].left);
    make_set(fds_[d].right);
    if (fds_[d].left.empty()) empty_left_.push_back(static_cast<int32_t>(d));
    for (int32_t a : fds_[d].left) uses_[static_cast<size_t>(a)].push_back(static_cast<int32_t>(d));
  }
}

void dependency_set::run(const attribute_set& x, std::vector<closure_step>* steps,
                         int32_t skip) const {
  if (++epoch_ == 0) {  // wrapped: forget every old mark
    std::fill(reached_.begin(), reached_.end(), 0);
    std::fill(counted_.begin(), counted_.end(), 0);
    epoch_ = 1;
  }
  order_.clear();
  uint64_t work = x.size() + empty_left_.size();
  auto reach = [&](int32_t a) {
    if (reached_[static_cast<size_t>(a)] == epoch_) return false;
    reached_[static_cast<size_t>(a)] = epoch_;
    order_.push_back(a);
    return true;
  };
  auto fire = [&](int32_t d) {
    const size_t before = order_.size();
    const attribute_set& right = fds_[static_cast<size_t>(d)].right;
    work += right.size();
    for (int32_t a : right) reach(a);
    if (steps != nullptr && order_.size() != before) {
      attribute_set added(order_.begin() + static_cast<std::ptrdiff_t>(before), order_.end());
      std::sort(added.begin(), added.end());
      steps->push_back({d, std::move(added)});
    }
  };
  for (int32_t a : x) reach(a);
  for (int32_t d : empty_left_) {
    if (d != skip && !disabled_[static_cast<size_t>(d)]) fire(d);
  }
  for (size_t next = 0; next < order_.size(); ++next) {
    const auto& uses = uses_[static_cast<size_t>(order_[next])];
    work += uses.size();
    for (int32_t d : uses) {
      const auto du = static_cast<size_t>(d);
      if (d == skip || disabled_[du]) continue;
      if (counted_[du] != epoch_) {
        counted_[du] = epoch_;
        missing_[du] = static_cast<int32_t>(fds_[du].left.size());
      }
      if (--missing_[du] == 0) fire(d);
    }
  }
  work_ += work;
}

attribute_set dependency_set::closure(const attribute_set& x, std::vector<closure_step>* steps,
                                      int32_t skip) const {
  run(x, steps, skip);
  attribute_set result = order_;
  std::sort(result.begin(), result.end());
  return result;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool dependency_set::implies(const attribute_set& x, const attribute_set& y, int32_t skip) const {
  run(x, nullptr, skip);
  // Counts the attributes looked at: the first one missing ends it.
  auto missing = std::find_if(
      y.begin(), y.end(), [this](int32_t a) { return reached_[static_cast<size_t>(a)] != epoch_; });
  work_ += static_cast<uint64_t>(missing - y.begin()) + 1;
  return missing == y.end();
}

// --- Covers ---

cover_result minimal_cover(const dependency_set& f, const theory_limits& limits) {
  cover_result result;
  const uint64_t budget_end = f.work() + limits.work;
  size_t shown_size = 0;
  // A step's closure, while those shown stay within their limit.
  auto shown = [&](const dependency_set& in, const attribute_set& x, int32_t skip) {
    attribute_set plus = in.closure(x, nullptr, skip);
    shown_size += plus.size();
    if (shown_size <= limits.shown_closures) return plus;
    result.closures_left_out = true;
    return attribute_set{};
  };
  std::set<dependency> seen;
  std::vector<dependency> current;
  const auto& fds = f.dependencies();
  for (size_t d = 0; d < fds.size(); ++d) {
    for (int32_t a : fds[d].right) {
      dependency single{fds[d].left, {a}};
      result.split.push_back(single);
      result.split_from.push_back(static_cast<int32_t>(d));
      if (std::binary_search(single.left.begin(), single.left.end(), a)) {
        result.steps.push_back({cover_step::action::trivial, single, -1, {}});
      } else if (!seen.insert(single).second) {
        result.steps.push_back({cover_step::action::repeated, single, -1, {}});
      } else {
        current.push_back(std::move(single));
      }
    }
  }
  // Every set along the way is equivalent to F, so F's own closures decide
  // whether a left attribute is extraneous.
  for (dependency& d : current) {
    for (size_t i = 0; i < d.left.size();) {
      if (f.work() > budget_end) return result;
      attribute_set rest = d.left;
      rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
      if (f.implies(rest, d.right)) {
        result.steps.push_back({cover_step::action::extraneous, d, d.left[i], shown(f, rest, -1)});
        d.left = std::move(rest);
      } else {
        ++i;
      }
    }
  }
  dependency_set g(f.width(), current);
  const uint64_t g_budget_end = budget_end - std::min(budget_end, f.work());
  for (size_t d = 0; d < current.size(); ++d) {
    if (g.work() > g_budget_end) {
      f.count_work(g.work());
      return result;
    }
    const auto skip = static_cast<int32_t>(d);
    if (g.implies(current[d].left, current[d].right, skip)) {
      result.steps.push_back(
          {cover_step::action::redundant, current[d], -1, shown(g, current[d].left, skip)});
      g.disable(skip);
    } else {
      result.minimal.push_back(current[d]);
    }
  }
  f.count_work(g.work());
  std::sort(result.minimal.begin(), result.minimal.end());
  for (const dependency& d : result.minimal) {
    if (!result.canonical.empty() && result.canonical.back().left == d.left) {
      result.canonical.back().right.push_back(d.right[0]);
    } else {
      result.canonical.push_back(d);
    }
  }
  result.complete = true;
  return result;
}

// --- Projections ---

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

// --- Keys ---

key_result candidate_keys(const dependency_set& f, const attribute_set& s,
                          const std::vector<dependency>& s_cover, const theory_limits& limits) {
  key_result result;
  const uint64_t budget_end = f.work() + limits.work;
  uint64_t work = 0;
  std::vector<int32_t> local(static_cast<size_t>(f.width()), -1);
  for (size_t i = 0; i < s.size(); ++i) local[static_cast<size_t>(s[i])] = static_cast<int32_t>(i);
  // Attributes on no right side of the cover are in every key.
  std::vector<char> derivable(s.size(), 0);
  for (const dependency& d : s_cover) {
    for (int32_t a : d.right) {
      if (local[static_cast<size_t>(a)] >= 0)
        derivable[static_cast<size_t>(local[static_cast<size_t>(a)])] = 1;
    }
  }
  bit_sets found(s.size());
  auto bits_of = [&](const attribute_set& x) {
    std::vector<uint64_t> bits(found.words(), 0);
    for (int32_t a : x) {
      const auto i = static_cast<size_t>(local[static_cast<size_t>(a)]);
      bits[i / 64] |= uint64_t{1} << (i % 64);
    }
    return bits;
  };
  auto over_budget = [&] { return f.work() + work > budget_end; };
  // Reduces a superkey of S to a key, dropping attributes in column order.
  auto reduce = [&](attribute_set k) {
    for (size_t i = 0; i < k.size() && !over_budget();) {
      if (!derivable[static_cast<size_t>(local[static_cast<size_t>(k[i])])]) {
        ++i;
        continue;
      }
      attribute_set rest = k;
      rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
      work += rest.size();
      if (f.implies(rest, s)) {
        k = std::move(rest);
      } else {
        ++i;
      }
    }
    return k;
  };

  size_t held = 0;  // attributes of the keys listed
  // Only keys reduced to the end are listed.
  auto search = [&] {
    // The attributes on no right side are in every key; when they
    // determine S, reducing S drops every other one.
    attribute_set first;
    for (size_t i = 0; i < s.size(); ++i) {
      if (!derivable[i]) first.push_back(s[i]);
    }
    work += s.size();
    if (!f.implies(first, s)) first = reduce(s);
    if (over_budget()) return false;
    found.add(bits_of(first));
    held += first.size();
    result.keys.push_back(std::move(first));
    result.origins.emplace_back();
    for (size_t k = 0; k < result.keys.size(); ++k) {
      for (const dependency& d : s_cover) {
        attribute_set t = set_union(d.left, set_difference(result.keys[k], d.right));
        // A word compared costs a small part of a closure's step.
        work += found.size() * found.words() / 32 + t.size();
        if (found.some_within(bits_of(t))) continue;
        if (result.keys.size() >= limits.keys || found.bits() + held >= limits.key_words) {
          return false;
        }
        attribute_set key = reduce(std::move(t));
        if (over_budget()) return false;
        found.add(bits_of(key));
        held += key.size();
        result.keys.push_back(std::move(key));
        result.origins.push_back({static_cast<int32_t>(k), d});
      }
    }
    return true;
  };
  result.complete = search();
  // Sorted, with the origins following their keys.
  std::vector<size_t> order(result.keys.size()), rank(order.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return result.keys[a] < result.keys[b]; });
  for (size_t i = 0; i < order.size(); ++i) rank[order[i]] = i;
  key_result sorted;
  for (size_t i : order) {
    sorted.keys.push_back(std::move(result.keys[i]));
    key_origin origin = std::move(result.origins[i]);
    if (origin.key >= 0) origin.key = static_cast<int32_t>(rank[static_cast<size_t>(origin.key)]);
    sorted.origins.push_back(std::move(origin));
  }
  result.keys = std::move(sorted.keys);
  result.origins = std::move(sorted.origins);
  for (const attribute_set& key : result.keys) result.prime = set_union(result.prime, key);
  return result;
}

// --- Normal forms ---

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

// --- Preservation ---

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
