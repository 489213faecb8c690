// Attribute sets, closures (linear in the size of F, a counter per
// dependency) and the minimal cover, with the steps that justify it.
#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "dependency_theory.h"

namespace {

// Brings a list into the form that the set functions below need: ascending, with no repeats.
void make_set(attribute_set& s) {
  std::sort(s.begin(), s.end());
  s.erase(std::unique(s.begin(), s.end()), s.end());
}

}  // namespace

bool is_subset(const attribute_set& a, const attribute_set& b) {
  // Both sets must be sorted. An empty `a` is a subset of every set.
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
    // Sides are made sets first, so that the length of a left side equals its number of entries in
    // `uses_`, which the countdown in `run` relies on.
    make_set(fds_[d].left);
    make_set(fds_[d].right);
    // An empty left side has no attribute to set it off, so `run` must fire these on its own.
    if (fds_[d].left.empty()) empty_left_.push_back(static_cast<int32_t>(d));
    for (int32_t a : fds_[d].left) uses_[static_cast<size_t>(a)].push_back(static_cast<int32_t>(d));
  }
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool dependency_set::run(const attribute_set& x, std::vector<closure_step>* steps, int32_t skip,
                         uint64_t cap) const {
  // A mark counts only if it equals the current epoch, so starting a run needs no clearing. These
  // marks are shared by the const methods, so one set must not be used by two threads at once.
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
  // Records a step only if the dependency brought something new; `added` is the tail of `order_`
  // grown since `before`.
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
  // `order_` is both the result and the queue: `fire` appends to it during the loop, which ends
  // when no attribute is left to follow.
  for (size_t next = 0; next < order_.size(); ++next) {
    if (work > cap) {
      work_ += work;
      return false;
    }
    const auto& uses = uses_[static_cast<size_t>(order_[next])];
    work += uses.size();
    for (int32_t d : uses) {
      const auto du = static_cast<size_t>(d);
      if (d == skip || disabled_[du]) continue;
      // Counters are filled on first touch in a run. For the left side {0, 2} the counter starts
      // at 2, falls to 1 when 0 is taken and to 0 when 2 is, and then the dependency fires.
      if (counted_[du] != epoch_) {
        counted_[du] = epoch_;
        missing_[du] = static_cast<int32_t>(fds_[du].left.size());
      }
      if (--missing_[du] == 0) fire(d);
    }
  }
  work_ += work;
  // The last attribute may push the work past the cap after the test in the loop, so it is
  // compared once more.
  return work <= cap;
}

attribute_set dependency_set::closure(const attribute_set& x, std::vector<closure_step>* steps,
                                      int32_t skip) const {
  run(x, steps, skip);
  attribute_set result = order_;
  // `order_` is in order of reaching, but an attribute set must be sorted.
  std::sort(result.begin(), result.end());
  return result;
}

std::optional<attribute_set> dependency_set::bounded_closure(const attribute_set& x,
                                                             uint64_t max_work) const {
  // A run over its cap gives no set at all, so a partial closure is not mistaken for a full one.
  if (!run(x, nullptr, -1, max_work)) return std::nullopt;
  attribute_set result = order_;
  std::sort(result.begin(), result.end());
  return result;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool dependency_set::implies(const attribute_set& x, const attribute_set& y, int32_t skip) const {
  // The marks of this run answer the question below without building the closure, so no other run
  // may come between.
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
  // `f` may have done work before, so the limit is counted from its present total.
  const uint64_t budget_end = f.work() + limits.work;
  size_t shown_size = 0;
  // A step's closure, while those shown stay within their limit.
  auto shown = [&](const dependency_set& in, const attribute_set& x, int32_t skip) {
    // The closure is computed and its size added even when it is left out. Once the total passes
    // the limit, later ones are left out too.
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
    // Right sides are split into single attributes: AB->BC gives AB->B, dropped as trivial, and
    // AB->C, kept.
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
    // After a removal `i` stays, because the next attribute has moved into its place.
    for (size_t i = 0; i < d.left.size();) {
      // Each early return skips the line that sets `complete` at the end, which is how the caller
      // can tell a cover cut short.
      if (f.work() > budget_end) return result;
      attribute_set rest = d.left;
      rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
      if (f.implies(rest, d.right)) {
        if (f.work() > budget_end) return result;  // before the closure shown
        result.steps.push_back({cover_step::action::extraneous, d, d.left[i], shown(f, rest, -1)});
        d.left = std::move(rest);
      } else {
        ++i;
      }
    }
  }
  if (f.work() > budget_end) return result;
  // Shortened left sides can make two dependencies equal: from A->C and AB->C come two A->C. The
  // first is then implied by the second and dropped, and the second is kept.
  dependency_set g(f.width(), current);
  // `g` counts its own work, so it gets what is left of the budget; the `min` keeps the unsigned
  // difference from wrapping.
  const uint64_t g_budget_end = budget_end - std::min(budget_end, f.work());
  for (size_t d = 0; d < current.size(); ++d) {
    if (g.work() > g_budget_end) {
      f.count_work(g.work());
      return result;
    }
    const auto skip = static_cast<int32_t>(d);
    if (g.implies(current[d].left, current[d].right, skip)) {
      if (g.work() > g_budget_end) {
        f.count_work(g.work());
        return result;
      }
      result.steps.push_back(
          {cover_step::action::redundant, current[d], -1, shown(g, current[d].left, skip)});
      // Dropped for the later tests as well. Otherwise two dependencies that imply each other
      // would both be removed.
      g.disable(skip);
    } else {
      result.minimal.push_back(current[d]);
    }
  }
  f.count_work(g.work());
  // Sorting puts equal left sides next to each other, so comparing with the last canonical entry
  // is enough: A->B and A->C become A->BC.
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
