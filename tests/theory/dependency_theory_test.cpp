// The dependency theory of the core against a brute-force checker on
// generated inputs, and on textbook cases with known answers.
#include "dependency_theory.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "theory_checker.h"
#include "theory_test_support.h"

namespace {

using checker::mask;
using checker::to_mask;
using theory_test::names;
using theory_test::parse;
using theory_test::parse_all;
using theory_test::to_masks;
using theory_test::to_set;

// Attribute 0 prints as A and 1 as B, so {0, 2} gives "AC" and the empty set an empty string. It
// reads well for the first 26 attributes; the tests that print sets stay within 8.
std::string letters(const attribute_set& s) {
  std::string out;
  for (int32_t a : s) out += static_cast<char>('A' + a);
  return out;
}

// An empty left side prints as "->B". Expected lists below are compared with this exact form, so a
// change of format breaks them.
std::string text(const dependency& d) { return letters(d.left) + "->" + letters(d.right); }

struct generated {
  int32_t width;
  std::vector<attribute_set> schemas;
  std::vector<dependency> fds;
};

// Up to 8 attributes, every one in some schema; up to 7 dependencies with
// up to 3 attributes on a side (now and then none on the left).
generated generate(std::mt19937& rng) {
  // A number in 0..n-1, for n above 0. The standard fixes the output of mt19937 but not that of
  // its distributions, so a plain remainder gives the same inputs on every library.
  auto below = [&](int n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
  generated g;
  g.width = 1 + below(8);
  const mask all = (mask{1} << g.width) - 1;
  mask covered = 0;
  const int schema_count = 1 + below(4);
  // Runs past schema_count when attributes are still uncovered. That extra turn adds all the
  // missing ones at once, so there is at most one: with width 3 and A, B covered, the next schema
  // is given C whatever was drawn.
  for (int i = 0; i < schema_count || covered != all; ++i) {
    mask s = static_cast<mask>(rng()) & all;
    if (i >= schema_count) s |= all & ~covered;
    // An empty draw becomes a single attribute, so no schema is empty.
    if (s == 0) s = mask{1} << below(g.width);
    covered |= s;
    g.schemas.push_back(to_set(s));
  }
  auto side = [&](int most) {
    mask m = 0;
    const int size = below(most + 1);
    // Draws may hit the same attribute twice and merge in the mask, so `size` is an upper bound on
    // the side.
    for (int i = 0; i < size; ++i) m |= mask{1} << below(g.width);
    return to_set(m);
  };
  const int fd_count = below(8);
  for (int i = 0; i < fd_count; ++i) {
    attribute_set left = side(3);
    // An empty left side is kept about one time in four, which tests attributes that hold from
    // nothing. The right side is never left empty. The two sides may overlap, so trivial
    // dependencies occur too.
    if (left.empty() && below(4) != 0) left.push_back(below(g.width));
    attribute_set right = side(3);
    if (right.empty()) right.push_back(below(g.width));
    g.fds.push_back({left, right});
  }
  return g;
}

// Compares X+ with the checker, then replays the recorded steps from X. `ref` must hold the
// dependencies of `f` as masks.
void check_closure(const dependency_set& f, const std::vector<checker::fd>& ref, mask x) {
  std::vector<closure_step> steps;
  const attribute_set plus = f.closure(to_set(x), &steps);
  ASSERT_EQ(to_mask(plus), checker::closure(ref, x)) << "closure of " << letters(to_set(x));
  // Replayed, the steps are each justified and reach the closure.
  mask reached = x;
  // For A->B, B->C and X = A, the steps add B, then C. Were B->C listed first, its left side would
  // not be reached yet and the first check would fail. As each step must add something new, idle
  // steps fail as well.
  for (const closure_step& s : steps) {
    const dependency& d = f.dependencies()[static_cast<size_t>(s.dependency)];
    EXPECT_EQ(to_mask(d.left) & ~reached, 0u) << "step " << text(d) << " fires too early";
    EXPECT_EQ(to_mask(s.added) & ~to_mask(d.right), 0u) << "adds what " << text(d) << " does not";
    EXPECT_EQ(to_mask(s.added) & reached, 0u) << "adds again";
    EXPECT_FALSE(s.added.empty());
    reached |= to_mask(s.added);
  }
  EXPECT_EQ(reached, to_mask(plus));
}

void check_cover(const dependency_set& f, const std::vector<checker::fd>& ref) {
  const cover_result c = minimal_cover(f);
  ASSERT_TRUE(c.complete);
  const std::vector<checker::fd> cover = to_masks(c.minimal);
  // F follows from the cover here, and each cover dependency follows from F in the next loop;
  // together they make the two equivalent.
  for (const checker::fd& d : ref) {
    EXPECT_EQ(d.right & ~checker::closure(cover, d.left), 0u) << "the cover loses a dependency";
  }
  for (size_t i = 0; i < cover.size(); ++i) {
    const dependency& d = c.minimal[i];
    SCOPED_TRACE("cover dependency " + text(d));
    ASSERT_EQ(d.right.size(), 1u);
    EXPECT_EQ(cover[i].right & ~checker::closure(ref, cover[i].left), 0u) << "not implied by F";
    EXPECT_EQ(cover[i].left & cover[i].right, 0u) << "trivial";
    // An attribute is extraneous when the rest of the left side still gives the right. With A->C
    // in F, AB->C fails for B, since A alone reaches C. The closure may be taken under F because
    // the cover is equivalent to it.
    for (int32_t b : d.left) {
      const mask rest = cover[i].left & ~(mask{1} << b);
      EXPECT_NE(checker::closure(ref, rest) & cover[i].right, cover[i].right)
          << letters({b}) << " is extraneous";
    }
    // A dependency is redundant when the others still derive it: beside A->B and B->C, A->C would
    // fail here.
    std::vector<checker::fd> others = cover;
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
    EXPECT_NE(checker::closure(others, cover[i].left) & cover[i].right, cover[i].right)
        << "redundant";
  }
  // The canonical cover is the minimal one merged by left side.
  const std::vector<checker::fd> merged = to_masks(c.canonical);
  // The loop looks at the merged dependencies alone and would not notice a left side missing from
  // them; the count does. A->B, A->C, B->D merge to A->BC, B->D with 2 + 1 = 3 right attributes,
  // one for each of the three in the cover.
  size_t pairs = 0;
  for (size_t i = 0; i < merged.size(); ++i) {
    for (size_t j = 0; j < i; ++j) EXPECT_NE(merged[i].left, merged[j].left);
    mask right = 0;
    for (const checker::fd& d : cover) {
      if (d.left == merged[i].left) right |= d.right;
    }
    EXPECT_EQ(merged[i].right, right);
    pairs += static_cast<size_t>(c.canonical[i].right.size());
  }
  EXPECT_EQ(pairs, cover.size());
  // The same input gives the same cover.
  EXPECT_EQ(minimal_cover(f).minimal, c.minimal);
}

void check_schema(const dependency_set& f, const std::vector<checker::fd>& ref, mask s) {
  SCOPED_TRACE("schema " + letters(to_set(s)));
  const schema_report r = analyse_schema(f, to_set(s));
  ASSERT_TRUE(r.decided);
  ASSERT_TRUE(r.keys.complete);
  std::vector<attribute_set> expected_sets;
  // The expected keys are sorted and the reported ones are not, so the analysis must itself return
  // its keys in attribute_set order.
  for (mask k : checker::keys(ref, s)) expected_sets.push_back(to_set(k));
  std::sort(expected_sets.begin(), expected_sets.end());
  EXPECT_EQ(r.keys.keys, expected_sets);
  // Each key but the first found lies within X + (K - Y) for the key and
  // the dependency it came from.
  ASSERT_EQ(r.keys.origins.size(), r.keys.keys.size());
  for (size_t i = 0; i < r.keys.keys.size(); ++i) {
    const key_origin& o = r.keys.origins[i];
    // A negative index marks a key that was not derived from another.
    if (o.key < 0) continue;
    // Under AB->C and C->B, take K = AB and the dependency C->B: C + (AB - B) = AC, which holds
    // the second key. The result may be a superkey, hence the subset test and not equality.
    const attribute_set from =
        set_union(o.by.left, set_difference(r.keys.keys[static_cast<size_t>(o.key)], o.by.right));
    EXPECT_TRUE(is_subset(r.keys.keys[i], from)) << "key " << letters(r.keys.keys[i]);
  }
  EXPECT_EQ(to_mask(r.keys.prime), checker::prime(ref, s));
  // The projection's cover: within S, and the same closures on S.
  for (const dependency& d : r.projection.cover) {
    EXPECT_EQ((to_mask(d.left) | to_mask(d.right)) & ~s, 0u) << text(d) << " leaves S";
  }
  const std::vector<checker::fd> projected = to_masks(r.projection.cover);
  // Equality tests both directions: a cover that is too weak reaches less than the checker's
  // closure within S, one that is too strong reaches more.
  for (const checker::fd& d : checker::projection(ref, s)) {
    EXPECT_EQ(checker::closure(projected, d.left) & s, d.right)
        << "projection closure of " << letters(to_set(d.left));
  }
  // Forms count from 0 for 1NF to 3 for BCNF, and the report's enumerators must keep these values
  // for the cast to compare.
  const int form = checker::normal_form(ref, s);
  EXPECT_EQ(static_cast<int>(r.form), form);
  const std::optional<violation>* reported[] = {&r.second, &r.third, &r.bcnf};
  // `missed` is the form being broken: 1 for 2NF, 2 for 3NF, 3 for BCNF. A schema in 2NF only has
  // form 1, so it must report no violation of 2NF but one each of 3NF and BCNF.
  for (int missed = 1; missed <= 3; ++missed) {
    const std::optional<violation>& v = *reported[missed - 1];
    SCOPED_TRACE("form " + std::to_string(missed));
    EXPECT_EQ(v.has_value(), form < missed);
    if (v) {
      // Several violations may exist, so whichever is reported is put to the checker instead of
      // being compared with a fixed one.
      EXPECT_TRUE(checker::violates(ref, s, missed, to_mask(v->left), v->right));
    }
  }
}

void check_preservation(const dependency_set& f, const std::vector<checker::fd>& ref,
                        const std::vector<attribute_set>& schemas) {
  std::vector<mask> masks;
  // Kept in the order of `schemas`, because a step names its schema by index.
  for (const auto& s : schemas) masks.push_back(to_mask(s));
  // One cache for the whole input, as lossless-explain keeps it.
  preservation_cache cache;
  for (const dependency& d : f.dependencies()) {
    SCOPED_TRACE("dependency " + text(d));
    const preservation_result p = preserves(f, schemas, d, {}, &cache);
    ASSERT_TRUE(p.decided);
    const mask x = to_mask(d.left);
    // All that X reaches when each schema in turn may use only what F implies within it; the
    // dependency is preserved exactly when its right side lies in this.
    const mask full = checker::preserved_closure(ref, masks, x);
    EXPECT_EQ(p.preserved, (to_mask(d.right) & ~full) == 0);
    // The steps replay: each schema adds attributes its projection gives.
    mask z = x;
    // For D->A over AB, BC, CD with A->B, B->C, C->D, D->A: from D, schema CD gives C, then BC
    // gives B, then AB gives A. No schema holds both D and A, yet the dependency is preserved.
    for (const preservation_step& step : p.steps) {
      const mask s = masks[static_cast<size_t>(step.schema)];
      const mask added = to_mask(step.added);
      EXPECT_EQ(added & ~(checker::closure(ref, z & s) & s), 0u);
      EXPECT_EQ(added & z, 0u);
      EXPECT_NE(added, 0u);
      z |= added;
    }
    EXPECT_EQ(z, to_mask(p.reached));
    EXPECT_EQ(to_mask(p.missing), to_mask(d.right) & ~z);
    // A preserved dependency may stop as soon as its right side is reached. A lost one must have
    // exhausted every schema, or the missing attributes would prove nothing.
    if (!p.preserved) {
      EXPECT_EQ(z, full) << "stopped short of the closure";
    }
  }
}

TEST(DependencyTheory, GeneratedInputsAgainstTheChecker) {
  // The fixed seed repeats the same inputs on every run, so the input number in a failure trace is
  // enough to find it again.
  std::mt19937 rng(20261215);
  for (int input = 0; input < 3000; ++input) {
    const generated g = generate(rng);
    std::string shown;
    for (const auto& s : g.schemas) shown += letters(s) + " ";
    for (const auto& d : g.fds) shown += text(d) + " ";
    SCOPED_TRACE("input " + std::to_string(input) + ": " + shown);
    const dependency_set f(g.width, g.fds);
    // Taken from `f` and not from `g.fds`, so the checker sees the very list that the reported
    // indices refer to.
    const std::vector<checker::fd> ref = to_masks(f.dependencies());
    const mask all = (mask{1} << g.width) - 1;
    for (mask x = 0; x <= all; ++x) check_closure(f, ref, x);
    check_cover(f, ref);
    check_schema(f, ref, all);
    for (const auto& s : g.schemas) check_schema(f, ref, to_mask(s));
    check_preservation(f, ref, g.schemas);
    // An ASSERT in a helper leaves only that helper, so the loop has to stop by itself after the
    // first failing input.
    if (HasFailure()) return;
  }
}

// The checker catches planted faults: a wrong key list, a wrong form, a
// violation that holds.
TEST(DependencyTheory, CheckerCatchesPlantedFaults) {
  const std::vector<checker::fd> ref = to_masks(parse_all({"AB->C", "C->B"}));
  const mask abc = to_mask(names("ABC"));
  EXPECT_EQ(checker::keys(ref, abc),
            (std::vector<mask>{to_mask(names("AB")), to_mask(names("AC"))}));
  EXPECT_EQ(checker::normal_form(ref, abc), 2);
  // The third argument is the form broken, 3 for BCNF, and the last an attribute number, 1 for B.
  // C determines B but is no superkey.
  EXPECT_TRUE(checker::violates(ref, abc, 3, to_mask(names("C")), 1));
  // C -> B is no 3NF violation: B is prime. A -> C is no dependency.
  EXPECT_FALSE(checker::violates(ref, abc, 2, to_mask(names("C")), 1));
  EXPECT_FALSE(checker::violates(ref, abc, 3, to_mask(names("A")), 2));
}

// Keys must be listed in the order the analysis returns them, and `schema_forms` in the order of
// `schemas`; `lost` may be in any order, as both sides are sorted before comparing.
struct textbook_case {
  const char* title;
  std::vector<std::string> schemas;
  std::vector<std::string> fds;
  std::string relation_form;      // of R
  std::vector<std::string> keys;  // of R
  std::vector<std::string> schema_forms;
  std::vector<std::string> lost;  // dependencies not preserved
};

std::string form_name(const schema_report& r) {
  // An undecided report matches no expected form, so it fails the case instead of passing by its
  // default value.
  if (!r.decided) return "?";
  const char* names[] = {"1NF", "2NF", "3NF", "BCNF"};
  return names[static_cast<int>(r.form)];
}

TEST(DependencyTheory, TextbookCases) {
  // In the last case, schema CDE has C->D and DE->C, so CE and DE are its keys and every attribute
  // is prime; C alone is no superkey, which leaves it in 3NF and not BCNF.
  const textbook_case cases[] = {
      {"3NF but not BCNF", {"ABC"}, {"AB->C", "C->B"}, "3NF", {"AB", "AC"}, {"3NF"}, {}},
      {"2NF but not 3NF (transitive)", {"ABC"}, {"A->B", "B->C"}, "2NF", {"A"}, {"2NF"}, {}},
      {"1NF (partial dependency)", {"ABC"}, {"A->C"}, "1NF", {"AB"}, {"1NF"}, {}},
      {"decomposed into BCNF, a dependency lost",
       {"AC", "BC"},
       {"AB->C", "C->B"},
       "3NF",
       {"AB", "AC"},
       {"BCNF", "BCNF"},
       {"AB->C"}},
      {"transitive chain decomposed, preserved",
       {"AB", "BC"},
       {"A->B", "B->C"},
       "2NF",
       {"A"},
       {"BCNF", "BCNF"},
       {}},
      {"preserved only through another schema",
       {"AB", "BC", "CD"},
       {"A->B", "B->C", "C->D", "D->A"},
       "BCNF",
       {"A", "B", "C", "D"},
       {"BCNF", "BCNF", "BCNF"},
       {}},
      {"projection needs a derived dependency",
       {"AC", "AB"},
       {"A->B", "B->C"},
       "2NF",
       {"A"},
       {"BCNF", "BCNF"},
       {"B->C"}},
      {"two independent pairs",
       {"ABCD"},
       {"A->B", "B->A", "C->D", "D->C"},
       "3NF",
       {"AC", "AD", "BC", "BD"},
       {"3NF"},
       {}},
      {"the textbook lossless example",
       {"AD", "AB", "BE", "CDE", "AE"},
       {"A->C", "B->C", "C->D", "DE->C", "CE->A"},
       "1NF",
       {"BE"},
       {"BCNF", "BCNF", "BCNF", "3NF", "BCNF"},
       {"A->C", "B->C", "CE->A"}},
  };
  for (const textbook_case& c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<attribute_set> schemas;
    attribute_set all;
    for (const auto& s : c.schemas) {
      schemas.push_back(names(s));
      all = set_union(all, names(s));
    }
    // The width is the number of distinct letters, so the schemas of a case must use consecutive
    // letters from A: with A and C alone, C would be attribute 2 in a width of 2.
    const dependency_set f(static_cast<int32_t>(all.size()), parse_all(c.fds));
    const schema_report r = analyse_schema(f, all);
    EXPECT_EQ(form_name(r), c.relation_form);
    std::vector<std::string> keys;
    for (const auto& k : r.keys.keys) keys.push_back(letters(k));
    EXPECT_EQ(keys, c.keys);
    std::vector<std::string> forms;
    for (const auto& s : schemas) forms.push_back(form_name(analyse_schema(f, s)));
    EXPECT_EQ(forms, c.schema_forms);
    std::vector<std::string> lost;
    for (const dependency& d : f.dependencies()) {
      if (!preserves(f, schemas, d).preserved) lost.push_back(text(d));
    }
    std::sort(lost.begin(), lost.end());
    std::vector<std::string> expected_lost = c.lost;
    std::sort(expected_lost.begin(), expected_lost.end());
    EXPECT_EQ(lost, expected_lost);
  }
}

TEST(DependencyTheory, MinimalCoverOfATextbookSet) {
  const dependency_set f(3, parse_all({"A->BC", "B->C", "A->B", "AB->C"}));
  const cover_result c = minimal_cover(f);
  ASSERT_TRUE(c.complete);
  std::vector<std::string> minimal;
  for (const auto& d : c.minimal) minimal.push_back(text(d));
  EXPECT_EQ(minimal, (std::vector<std::string>{"A->B", "B->C"}));
  std::vector<std::string> steps;
  for (const auto& s : c.steps) {
    // The step's kind as a number, the dependency before it and the attribute dropped. A negative
    // attribute means none, which leaves the trailing space seen in the expected strings.
    steps.push_back(std::to_string(static_cast<int>(s.what)) + " " + text(s.before) + " " +
                    (s.attribute < 0 ? "" : letters({s.attribute})));
  }
  // A->B again is repeated; A is dropped from AB->C, which is then B->C
  // again; A->C and the first B->C are redundant.
  EXPECT_EQ(steps, (std::vector<std::string>{"1 A->B ", "2 AB->C A", "3 A->C ", "3 B->C "}));
}

TEST(DependencyTheory, LimitsStopWithoutGuessing) {
  // Twenty independent pairs: 2^20 keys.
  std::vector<dependency> fds;
  // Each pair determines itself both ways and nothing else, so a key picks one attribute from each
  // of the 20 pairs.
  for (int32_t i = 0; i < 20; ++i) {
    fds.push_back({{2 * i}, {2 * i + 1}});
    fds.push_back({{2 * i + 1}, {2 * i}});
  }
  const dependency_set f(40, fds);
  attribute_set all;
  for (int32_t a = 0; a < 40; ++a) all.push_back(a);
  theory_limits limits;
  limits.keys = 1000;
  const schema_report r = analyse_schema(f, all, limits);
  EXPECT_FALSE(r.keys.complete);
  EXPECT_EQ(r.keys.keys.size(), 1000u);
  // A0 -> A1 breaks BCNF; whether 3NF holds needs every key.
  EXPECT_TRUE(r.bcnf.has_value());
  EXPECT_FALSE(r.decided);
  // A tiny budget leaves a cover and a form undecided.
  limits.work = 10;
  // The key limit is still 1000 but cannot matter for the small set below, whose one key is A;
  // there it is the work budget that runs out.
  EXPECT_FALSE(minimal_cover(f, limits).complete);
  const dependency_set g(3, parse_all({"A->B", "B->C"}));
  const schema_report s = analyse_schema(g, names("ABC"), limits);
  EXPECT_FALSE(s.decided);
}

// A chain of 20 schemas listed last to first, among 5,000 schemas that
// never meet Z: each round adds one attribute, and only the schemas holding
// it take a turn, so the work stays far below 20 rounds of every schema.
TEST(DependencyTheory, PreservationVisitsOnlySchemasThatGain) {
  const int32_t chain = 20, idle = 5000;
  std::vector<dependency> fds;
  std::vector<attribute_set> schemas;
  // Backwards, so schema 0 is {19, 20} and schema 19 is {0, 1}. In forward order a single pass
  // over the list could reach the end of the chain, and the rounds would not be tested.
  for (int32_t i = chain - 1; i >= 0; --i) {
    fds.push_back({{i}, {i + 1}});
    schemas.push_back({i, i + 1});
  }
  for (int32_t k = 0; k < idle; ++k) schemas.push_back({chain + 1 + k});
  const dependency_set f(chain + 1 + idle, fds);
  for (const bool cached : {false, true}) {
    SCOPED_TRACE(cached);
    preservation_cache cache;
    // The counter adds up over all calls on `f`, so each run is measured by the difference.
    const uint64_t before = f.work();
    const preservation_result r =
        preserves(f, schemas, {{0}, {chain}}, {}, cached ? &cache : nullptr);
    EXPECT_TRUE(r.decided && r.preserved);
    ASSERT_EQ(r.steps.size(), static_cast<size_t>(chain));
    // Step 0 uses schema 19 to add attribute 1, and step 19 uses schema 0 to add attribute 20.
    for (int32_t i = 0; i < chain; ++i) {
      EXPECT_EQ(r.steps[static_cast<size_t>(i)].schema, chain - 1 - i);
      EXPECT_EQ(r.steps[static_cast<size_t>(i)].added, attribute_set{i + 1});
    }
    // Every schema in each of 20 rounds would be 100,000 schema turns.
    EXPECT_LT(f.work() - before, uint64_t{10000});
  }
}

}  // namespace
