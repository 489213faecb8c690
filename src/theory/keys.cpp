// Candidate keys of a schema by Lucchesi and Osborn's search (each key and
// each dependency of the cover give a superkey, reduced to a new key when no
// key listed is within it), keys held as bits for the subset tests; the
// prime attributes.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "dependency_theory.h"

namespace {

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

key_result candidate_keys(const dependency_set& f, const attribute_set& s,
                          const std::vector<dependency>& s_cover, const theory_limits& limits) {
  key_result result;
  const uint64_t budget_end = f.work() + limits.work;
  uint64_t work = s.size();
  if (limits.work == 0) return result;
  // Each attribute of S by its place in S, in the set's scratch array: no
  // array of the width per call.
  std::vector<int32_t>& local = f.attribute_places();
  for (size_t i = 0; i < s.size(); ++i) local[static_cast<size_t>(s[i])] = static_cast<int32_t>(i);
  struct clear_places {
    std::vector<int32_t>& places;
    const attribute_set& s;
    ~clear_places() {
      for (int32_t a : s) places[static_cast<size_t>(a)] = -1;
    }
  } clear_at_end{local, s};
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
  work += sort_work(result.keys.size()) * (held / std::max<size_t>(result.keys.size(), 1) + 1);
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
  // The prime attributes marked by their places in S: a union per key would
  // copy them once per key.
  std::vector<char> prime(s.size(), 0);
  for (const attribute_set& key : result.keys) {
    for (int32_t a : key) prime[static_cast<size_t>(local[static_cast<size_t>(a)])] = 1;
  }
  for (size_t i = 0; i < s.size(); ++i) {
    if (prime[i]) result.prime.push_back(s[i]);
  }
  f.count_work(work + held + s.size());
  return result;
}
