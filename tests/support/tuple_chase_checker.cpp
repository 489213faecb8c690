// The chase with MVDs and JDs, literally: a set of tuples and three rules.
#include "tuple_chase_checker.h"

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace tuple_checker {

namespace {

using tuple = std::vector<int>;

bool in(mask m, int c) { return (m >> c) & 1u; }

bool agree(const tuple& a, const tuple& b, mask on) {
  for (size_t c = 0; c < a.size(); ++c) {
    if (in(on, static_cast<int>(c)) && a[c] != b[c]) return false;
  }
  return true;
}

// The chase of `t` to its end; `watched` are tuples renamed alike but not
// part of the tableau.
void chase(int width, const std::vector<dependency>& deps, std::set<tuple>& t,
           std::vector<tuple>& watched) {
  // This ends because the rules draw on a finite stock of symbols and each rename takes one out of
  // its column.
  for (bool changed = true; changed;) {
    changed = false;
    for (const dependency& d : deps) {
      // A copy, since the rules insert into t or replace it during the loops. After a change the
      // search starts again from the first dependency with fresh rows.
      const std::vector<tuple> rows(t.begin(), t.end());
      if (d.kind == dependency::fd) {
        for (const tuple& a : rows) {
          for (const tuple& b : rows) {
            if (changed || !agree(a, b, d.left)) continue;
            for (int c = 0; c < width && !changed; ++c) {
              if (!in(d.right, c) || a[c] == b[c]) continue;
              // The smaller symbol survives, so a distinguished one outlasts a tuple's own. With
              // width 3, column 1 starts with symbols such as 1, 4 and 7, and equating 4 with 1
              // turns every 4 there into 1.
              const int from = std::max(a[c], b[c]), to = std::min(a[c], b[c]);
              // Built anew because elements of a set cannot be altered in place; tuples that have
              // become equal merge into one.
              std::set<tuple> renamed;
              for (tuple r : t) {
                if (r[c] == from) r[c] = to;
                renamed.insert(r);
              }
              t = renamed;
              for (tuple& w : watched) {
                if (w[c] == from) w[c] = to;
              }
              changed = true;
            }
          }
        }
      } else if (d.kind == dependency::mvd) {
        for (const tuple& a : rows) {
          for (const tuple& b : rows) {
            if (!agree(a, b, d.left)) continue;
            // For A->>B, a = (0,1,2) and b = (0,4,5) give (0,1,5). The mirrored tuple (0,4,2)
            // comes when the loops meet the pair the other way round.
            tuple n = b;
            for (int c = 0; c < width; ++c) {
              if (in(d.left | d.right, c)) n[c] = a[c];
            }
            // The insertion stands before the || so that it still runs once changed is true.
            changed = t.insert(n).second || changed;
          }
        }
      } else {
        // Every choice of one tuple per component, agreeing where they meet.
        std::vector<const tuple*> pick(d.components.size());
        std::function<void(size_t)> choose = [&](size_t k) {
          if (k == pick.size()) {
            // -1 marks a column not yet filled, as symbols start at 0. The components must cover
            // every column between them, or -1 would enter the tableau as a symbol.
            tuple n(static_cast<size_t>(width), -1);
            for (size_t i = 0; i < pick.size(); ++i) {
              for (int c = 0; c < width; ++c) {
                if (!in(d.components[i], c)) continue;
                if (n[c] >= 0 && n[c] != (*pick[i])[c]) return;
                n[c] = (*pick[i])[c];
              }
            }
            changed = t.insert(n).second || changed;
            return;
          }
          for (const tuple& r : rows) {
            pick[k] = &r;
            choose(k + 1);
          }
        };
        choose(0);
      }
      if (changed) break;
    }
  }
}

mask all_of(int width) { return (1u << width) - 1; }

}  // namespace

bool implies(int width, const std::vector<dependency>& deps, const dependency& d, mask s) {
  // Symbol c: the first tuple's, distinguished; width * (k + 1) + c the
  // k-th other tuple's own.
  auto own = [&](int k, int c) { return width * (k + 1) + c; };
  std::set<tuple> t;
  std::vector<tuple> watched;
  if (d.kind == dependency::jd) {
    for (size_t k = 0; k < d.components.size(); ++k) {
      tuple r(static_cast<size_t>(width));
      for (int c = 0; c < width; ++c)
        r[c] = in(d.components[k], c) ? c : own(static_cast<int>(k), c);
      t.insert(r);
    }
    chase(width, deps, t, watched);
    for (const tuple& r : t) {
      bool distinguished = true;
      // Columns outside s are ignored, which tests the join on the projection to s.
      for (int c = 0; c < width; ++c) distinguished = distinguished && (!in(s, c) || r[c] == c);
      if (distinguished) return true;
    }
    return false;
  }
  tuple first(static_cast<size_t>(width)), second(static_cast<size_t>(width));
  for (int c = 0; c < width; ++c) {
    first[c] = c;
    second[c] = in(d.left, c) ? c : own(0, c);
  }
  // When the left side holds every column the two tuples are equal and t keeps just one, but
  // watched still has both, in order.
  t = {first, second};
  watched = {first, second};
  chase(width, deps, t, watched);
  // Read from watched because the chase may have renamed symbols of the starting tuples.
  const tuple& a = watched[0];
  const tuple& b = watched[1];
  if (d.kind == dependency::fd) return agree(a, b, d.right);
  for (const tuple& r : t) {
    bool found = true;
    for (int c = 0; c < width && found; ++c) {
      if (!in(s, c)) continue;
      // The tuple an MVD calls for: a's values on both sides of the dependency, b's in the rest of
      // s.
      found = r[c] == (in(d.left | d.right, c) ? a[c] : b[c]);
    }
    if (found) return true;
  }
  return false;
}

namespace {

bool superkey(int width, const std::vector<dependency>& deps, mask s, mask x) {
  dependency fd;
  fd.left = x;
  fd.right = s;
  // Decided by the chase and not by an FD closure, so MVDs and JDs in deps also count.
  return implies(width, deps, fd, all_of(width));
}

}  // namespace

bool fourth_normal_form(int width, const std::vector<dependency>& deps, mask s) {
  for (mask x = 0; x <= s; ++x) {
    if ((x & s) != x || superkey(width, deps, s, x)) continue;
    const mask rest = s & ~x;
    for (mask y = 1; y <= rest; ++y) {
      // Skips y equal to rest, because x and y would then make up all of s and the MVD would hold
      // trivially.
      if ((y & rest) != y || y == rest) continue;
      dependency mvd;
      mvd.kind = dependency::mvd;
      mvd.left = x;
      mvd.right = y;
      if (implies(width, deps, mvd, s)) return false;
    }
  }
  return true;
}

bool fifth_normal_form(int width, const std::vector<dependency>& deps, mask s) {
  // Keys of s, and the FDs K -> s they give.
  std::vector<dependency> key_fds;
  for (mask k = 0; k <= s; ++k) {
    if ((k & s) != k || !superkey(width, deps, s, k)) continue;
    bool minimal = true;
    // Every proper subset of k is a smaller number and was met before it, so comparing with the
    // keys found so far is enough to tell whether k is minimal.
    for (const dependency& other : key_fds) minimal = minimal && (other.left & k) != other.left;
    if (!minimal) continue;
    dependency fd;
    fd.left = k;
    fd.right = s;
    key_fds.push_back(fd);
  }
  std::vector<mask> proper;
  for (mask c = 1; c < s; ++c) {
    if ((c & s) == c) proper.push_back(c);
  }
  std::vector<mask> chosen;
  bool fifth = true;
  // Grows lists of components by rising index, so no list is tried twice in another order. It goes
  // on past a cover of s, since AB, BC, AC may join losslessly where AB, BC does not.
  std::function<void(size_t, mask)> extend = [&](size_t next, mask covered) {
    if (!fifth) return;
    if (covered == s && chosen.size() >= 2) {
      dependency jd;
      jd.kind = dependency::jd;
      jd.components = chosen;
      // A join dependency that holds on s but does not follow from the keys alone breaks the form.
      if (implies(width, deps, jd, s) && !implies(width, key_fds, jd, s)) fifth = false;
    }
    for (size_t i = next; i < proper.size() && fifth; ++i) {
      const mask c = proper[i];
      bool antichain = true;
      // A component inside another adds nothing to the join: 001 and 011 meet in 001, so they are
      // not taken together.
      for (mask o : chosen) antichain = antichain && (o & c) != o && (o & c) != c;
      if (!antichain) continue;
      chosen.push_back(c);
      extend(i + 1, covered | c);
      chosen.pop_back();
    }
  };
  extend(0, 0);
  return fifth;
}

// Asks whether the join dependency on the schemas follows. A column in no schema starts without
// its distinguished symbol, so the answer is then false.
bool lossless(int width, const std::vector<dependency>& deps, const std::vector<mask>& schemas) {
  dependency jd;
  jd.kind = dependency::jd;
  jd.components = schemas;
  return implies(width, deps, jd, all_of(width));
}

}  // namespace tuple_checker
