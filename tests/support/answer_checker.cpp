// Brute force by the definitions; see answer_checker.h.
#include "answer_checker.h"

#include <algorithm>
#include <set>

namespace answer_checker {
namespace {

// Judges answers to an exercise by working out the truth and comparing. Attribute sets are bit
// masks, bit i for attribute i; a tableau cell is negative for the symbol "a" and otherwise holds
// a row number. Closures, keys and normal forms come from checker, while the chase runs here, one
// equated pair of cells at a time. The checks stop at the first mistake, so their order decides
// which category is reported.
bool within(mask a, mask b) { return (a & ~b) == 0; }

verdict ok() { return {true, "right"}; }
verdict bad(const char* category) { return {false, category}; }

int bits(mask m) {
  int n = 0;
  // Each round clears the lowest set bit: 1100, then 1000, then 0 counts two.
  for (; m != 0; m &= m - 1) ++n;
  return n;
}

bool agree(const tableau& t, int u, int v, mask columns) {
  // No columns means nothing to differ in, so a dependency with an empty left side applies to any
  // two rows. Reading t[0] needs at least one row.
  for (size_t c = 0; c < t[0].size(); ++c) {
    if ((columns >> c & 1) != 0 && t[u][c] != t[v][c]) return false;
  }
  return true;
}

// The tableau after one application: rows u and v equal in column c.
tableau equated(tableau t, int u, int v, size_t c) {
  const int p = t[u][c], q = t[v][c];
  // The "a" symbol wins over a row number, and the smaller of two row numbers wins: 2 and 1 become
  // 1, 2 and -1 become -1.
  const int to = p < 0 || q < 0 ? -1 : std::min(p, q);
  // The whole column is rewritten, not just rows u and v, because other rows may share either
  // symbol. One symbol thus vanishes from the column at each application, which is why a chase
  // ends.
  for (auto& row : t) {
    if (row[c] == p || row[c] == q) row[c] = to;
  }
  return t;
}

// Every tableau one application away.
std::vector<tableau> next(const exercise& x, const tableau& t) {
  std::vector<tableau> out;
  const int rows = static_cast<int>(t.size());
  for (const fd& d : x.fds) {
    for (int u = 0; u < rows; ++u) {
      for (int v = 0; v < rows; ++v) {
        // Both (u, v) and (v, u) are tried, so the same tableau can appear twice in the result.
        if (u == v || !agree(t, u, v, d.left)) continue;
        for (int c = 0; c < x.width; ++c) {
          if ((d.right >> c & 1) != 0 && t[u][c] != t[v][c]) out.push_back(equated(t, u, v, c));
        }
      }
    }
  }
  return out;
}

bool has_all_a_row(const tableau& t) {
  return std::any_of(t.begin(), t.end(), [](const std::vector<int>& row) {
    return std::all_of(row.begin(), row.end(), [](int c) { return c < 0; });
  });
}

tableau chase(const exercise& x, tableau t) {
  // Taking the first application each time is enough: the order of a chase with functional
  // dependencies does not change its final tableau.
  for (std::vector<tableau> n = next(x, t); !n.empty(); n = next(x, t)) t = n[0];
  return t;
}

tableau initial_of(int width, const std::vector<mask>& schemas) {
  tableau t(schemas.size(), std::vector<int>(static_cast<size_t>(width)));
  for (size_t r = 0; r < schemas.size(); ++r) {
    // For width 3 and schemas {0,1} and {1,2}, the rows are (-1,-1,0) and (1,-1,-1).
    for (int c = 0; c < width; ++c) t[r][c] = (schemas[r] >> c & 1) != 0 ? -1 : static_cast<int>(r);
  }
  return t;
}

mask preserved(const exercise& x, const std::vector<mask>& schemas, mask left) {
  return checker::preserved_closure(x.fds, schemas, left);
}

// Whether X->Y, within s and holding, has an attribute of Y - X that
// violates the form in s.
bool violating(const exercise& x, mask s, int form, const fd& d) {
  if (!within(d.left | d.right, s)) return false;
  for (int a = 0; a < x.width; ++a) {
    if ((d.right >> a & 1) != 0 && checker::violates(x.fds, s, form, d.left, a)) return true;
  }
  return false;
}

}  // namespace

tableau initial(const exercise& x) { return initial_of(x.width, x.schemas); }

std::vector<tableau> reachable(const exercise& x, const tableau& from) {
  // The set holds the result, including the start itself, and keeps a tableau reached by several
  // orders from being expanded twice.
  std::set<tableau> seen{from};
  std::vector<tableau> todo{from};
  while (!todo.empty()) {
    // Copied before the pop, since the pushes below change the vector it came from.
    const tableau t = todo.back();
    todo.pop_back();
    for (tableau& n : next(x, t)) {
      if (seen.insert(n).second) todo.push_back(n);
    }
  }
  return {seen.begin(), seen.end()};
}

tableau final_tableau(const exercise& x) { return chase(x, initial(x)); }

bool lossless(const exercise& x) { return has_all_a_row(final_tableau(x)); }

verdict lossless(const exercise& x, bool yes) {
  return yes == lossless(x) ? ok() : bad("wrong verdict");
}

verdict preserving(const exercise& x, bool yes, const std::vector<fd>* lost) {
  std::vector<bool> is_lost;
  bool all = true;
  for (const fd& d : x.fds) {
    is_lost.push_back(!within(d.right, preserved(x, x.schemas, d.left)));
    all = all && !is_lost.back();
  }
  if (yes != all) return bad("wrong verdict");
  // With no list given, only the yes or no is judged.
  if (lost == nullptr) return ok();
  for (const fd& l : *lost) {
    // A dependency named as lost need not be one of the exercise's own, but it must follow from
    // them.
    if (!within(l.right, checker::closure(x.fds, l.left))) return bad("not implied");
    if (within(l.right, preserved(x, x.schemas, l.left))) return bad("preserved named lost");
  }
  for (size_t d = 0; d < x.fds.size(); ++d) {
    if (!is_lost[d]) continue;
    // Part of a right side is enough: if A->BC is lost, naming A->B will do, provided A->B passed
    // the checks above.
    const bool named = std::any_of(lost->begin(), lost->end(), [&](const fd& l) {
      return l.left == x.fds[d].left && within(l.right, x.fds[d].right) && l.right != 0;
    });
    if (!named) return bad("lost left out");
  }
  return ok();
}

verdict keys(const exercise& x, const std::vector<mask>& given) {
  for (mask k : given) {
    if (!checker::is_superkey(x.fds, x.all(), k)) return bad("not a superkey");
    for (int a = 0; a < x.width; ++a) {
      // Dropping one attribute at a time suffices, because adding attributes to a superkey leaves
      // it a superkey.
      if ((k >> a & 1) != 0 && checker::is_superkey(x.fds, x.all(), k & ~(mask{1} << a))) {
        return bad("not minimal");
      }
    }
  }
  for (mask k : checker::keys(x.fds, x.all())) {
    if (std::find(given.begin(), given.end(), k) == given.end()) return bad("key missing");
  }
  return ok();
}

namespace {

verdict set_answer(mask truth, mask given) {
  // An answer with both mistakes is reported as missing an attribute.
  if (!within(truth, given)) return bad("missing attribute");
  if (!within(given, truth)) return bad("extra attribute");
  return ok();
}

}  // namespace

verdict prime(const exercise& x, mask given) {
  return set_answer(checker::prime(x.fds, x.all()), given);
}

verdict closure(const exercise& x, mask of, mask given) {
  return set_answer(checker::closure(x.fds, of), given);
}

verdict superkey(const exercise& x, mask k, bool yes) {
  return yes == checker::is_superkey(x.fds, x.all(), k) ? ok() : bad("wrong answer");
}

verdict implies(const exercise& x, fd d, bool yes) {
  return yes == within(d.right, checker::closure(x.fds, d.left)) ? ok() : bad("wrong answer");
}

verdict normal_form(const exercise& x, mask s, int given) {
  const int truth = checker::normal_form(x.fds, s);
  if (given == truth) return ok();
  return bad(given > truth ? "too high" : "too low");
}

verdict violations(const exercise& x, mask s, int form, const std::vector<fd>& given) {
  for (const fd& d : given) {
    if (!violating(x, s, form, d)) return bad("no violation");
  }
  for (const fd& d : x.fds) {
    if (!violating(x, s, form, d)) continue;
    // Only left sides are compared here, so a violation may be given with a different right side.
    if (std::none_of(given.begin(), given.end(), [&](const fd& g) { return g.left == d.left; })) {
      return bad("violation left out");
    }
  }
  return ok();
}

verdict cover(const exercise& x, const std::vector<fd>& given, bool canonical) {
  // Equivalence is checked both ways: first that the exercise implies the given dependencies, then
  // that they imply the exercise's.
  for (const fd& g : given) {
    if (!within(g.right, checker::closure(x.fds, g.left))) return bad("not equivalent");
  }
  for (const fd& d : x.fds) {
    if (!within(d.right, checker::closure(given, d.left))) return bad("not equivalent");
  }
  for (size_t i = 0; i < given.size(); ++i) {
    // A canonical cover may have wider right sides but no repeated left side; otherwise each right
    // side holds exactly one attribute.
    if (!canonical && bits(given[i].right) != 1) return bad("right side not single");
    for (size_t k = 0; canonical && k < i; ++k) {
      if (given[k].left == given[i].left) return bad("left side repeated");
    }
  }
  for (size_t i = 0; i < given.size(); ++i) {
    for (int b = 0; b < x.width; ++b) {
      const mask less = given[i].left & ~(mask{1} << b);
      // When b is not on the left side, less equals it and there is nothing to test.
      if (less != given[i].left && within(given[i].right, checker::closure(given, less))) {
        return bad("extraneous attribute");
      }
    }
    if (!canonical) continue;
    for (int a = 0; a < x.width; ++a) {
      const mask bit = mask{1} << a;
      if ((given[i].right & bit) == 0) continue;
      // The attribute is removed from this dependency alone. In {A->BC, B->C}, dropping C from the
      // first still leaves C in the closure of A, so C is extraneous.
      std::vector<fd> fewer = given;
      fewer[i].right &= ~bit;
      if (within(bit, checker::closure(fewer, given[i].left))) return bad("extraneous attribute");
    }
  }
  for (size_t i = 0; i < given.size(); ++i) {
    std::vector<fd> others = given;
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
    // An empty right side states nothing, so it counts as redundant.
    if (given[i].right == 0 || within(given[i].right, checker::closure(others, given[i].left))) {
      return bad("redundant dependency");
    }
  }
  return ok();
}

verdict decomposition(const exercise& x, const std::vector<mask>& schemas_given, bool third) {
  std::vector<mask> given;
  for (mask s : schemas_given) {
    // Empty schemas are ignored; kept, they would count as lying within any other.
    if (s != 0) given.push_back(s);
  }
  mask all = 0;
  for (mask s : given) all |= s;
  if (all != x.all()) return bad("not covering R");
  for (size_t a = 0; a < given.size(); ++a) {
    for (size_t b = 0; b < given.size(); ++b) {
      // Comparing positions rather than values means a schema given twice is rejected too.
      if (a != b && within(given[a], given[b])) return bad("schema within another");
    }
  }
  for (mask s : given) {
    if (checker::normal_form(x.fds, s) < (third ? 2 : 3))
      return bad(third ? "not in 3NF" : "not in BCNF");
  }
  if (!has_all_a_row(chase(x, initial_of(x.width, given)))) return bad("lossy");
  // Preservation is required only for 3NF, since a BCNF decomposition that keeps every dependency
  // does not always exist.
  if (third) {
    for (const fd& d : x.fds) {
      if (!within(d.right, preserved(x, given, d.left))) return bad("not preserving");
    }
  }
  return ok();
}

verdict tableau_answer(const exercise& x, const tableau& previous, const tableau& given, bool final,
                       const std::vector<tableau>& also_right) {
  // Tableaux listed as also right are accepted before any other test, even when not reachable or
  // not final.
  if (std::find(also_right.begin(), also_right.end(), given) != also_right.end()) return ok();
  const std::vector<tableau> all = reachable(x, previous);
  // The previous tableau is itself among the reachable ones, so an unchanged answer passes this
  // test.
  if (std::find(all.begin(), all.end(), given) == all.end()) return bad("wrong cell");
  // A row of all "a" already settles losslessness, so a final answer may stop there although more
  // applications remain.
  if (final && given != final_tableau(x) && !has_all_a_row(given)) return bad("not final");
  return ok();
}

}  // namespace answer_checker
