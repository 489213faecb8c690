// Brute force by the definitions; see theory_checker.h.
#include "theory_checker.h"

namespace checker {

namespace {

bool within(mask a, mask b) { return (a & ~b) == 0; }

// Every subset of s, the empty set first.
template <typename Visit>
void subsets(mask s, Visit visit) {
  // Subtracting s and masking steps through the subsets in ascending order: for s = 101 in binary,
  // x goes 000, 001, 100, 101 and wraps to 000, which ends the loop.
  mask x = 0;
  do {
    visit(x);
    x = (x - s) & s;
  } while (x != 0);
}

}  // namespace

mask to_mask(const std::vector<int32_t>& columns) {
  mask m = 0;
  for (int32_t a : columns) m |= mask{1} << a;
  return m;
}

mask closure(const std::vector<fd>& fds, mask x) {
  for (bool changed = true; changed;) {
    changed = false;
    for (const fd& d : fds) {
      if (within(d.left, x) && !within(d.right, x)) {
        x |= d.right;
        changed = true;
      }
    }
  }
  return x;
}

std::vector<fd> projection(const std::vector<fd>& fds, mask s) {
  std::vector<fd> out;
  // The closure uses all of fds before it is cut to s, so A->B and B->C still give A->C on {A, C}.
  subsets(s, [&](mask x) { out.push_back({x, closure(fds, x) & s}); });
  return out;
}

bool is_superkey(const std::vector<fd>& fds, mask s, mask k) { return within(s, closure(fds, k)); }

std::vector<mask> keys(const std::vector<fd>& fds, mask s) {
  std::vector<mask> superkeys, out;
  subsets(s, [&](mask k) {
    if (is_superkey(fds, s, k)) superkeys.push_back(k);
  });
  for (mask k : superkeys) {
    bool minimal = true;
    for (mask other : superkeys) {
      if (other != k && within(other, k)) minimal = false;
    }
    if (minimal) out.push_back(k);
  }
  return out;
}

mask prime(const std::vector<fd>& fds, mask s) {
  mask p = 0;
  for (mask k : keys(fds, s)) p |= k;
  return p;
}

bool violates(const std::vector<fd>& fds, mask s, int form, mask x, int a) {
  const mask bit = mask{1} << a;
  const mask plus = closure(fds, x);
  // Sets aside what breaks no form: sides outside s, a trivial dependency, one that does not
  // follow from fds, and a superkey on the left.
  if (!within(x, s) || (s & bit) == 0 || (x & bit) != 0 || (plus & bit) == 0 || within(s, plus)) {
    return false;
  }
  if (form == 3) return true;
  if ((prime(fds, s) & bit) != 0) return false;
  if (form == 2) return true;
  // Only form 1 gets here, with a nonprime: it takes a proper part of a key on the left to break
  // 2NF.
  for (mask k : keys(fds, s)) {
    if (within(x, k) && x != k) return true;
  }
  return false;
}

int normal_form(const std::vector<fd>& fds, mask s) {
  bool bcnf = true, third = true, second = true;
  const mask p = prime(fds, s);
  const std::vector<mask> ks = keys(fds, s);
  subsets(s, [&](mask x) {
    const mask gained = (closure(fds, x) & s) & ~x;
    if (gained == 0 || is_superkey(fds, s, x)) return;
    bcnf = false;
    if ((gained & ~p) != 0) third = false;
    for (mask k : ks) {
      if (within(x, k) && x != k && (gained & ~p) != 0) second = false;
    }
  });
  // Whatever clears second has cleared third and bcnf too, so the first flag still set names the
  // highest form. A->B on ABC has the key AC, and A alone gains the nonprime B: all three fall,
  // giving 0.
  return bcnf ? 3 : third ? 2 : second ? 1 : 0;
}

mask preserved_closure(const std::vector<fd>& fds, const std::vector<mask>& schemas, mask x) {
  std::vector<fd> all;
  for (mask s : schemas) {
    for (const fd& d : projection(fds, s)) all.push_back(d);
  }
  return closure(all, x);
}

}  // namespace checker
