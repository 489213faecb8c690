// The generator against the reference of tests/support/exercise_checker.h:
// over thousands of seeds and requests drawn from them, every property
// asked holds, every answer is the reference's, no exercise gives itself
// away, and a seed gives the same exercises again.
#include "exercise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "exercise_checker.h"
#include "exercise_random.h"
#include "exercise_render.h"
#include "theory_checker.h"

namespace {

// Copies what the exercise asks and leaves x.answers behind, so the facts that check works out
// from this shape cannot lean on the generator's own answers.
exercise_shape shape_of(const exercise& x) {
  exercise_shape s;
  s.names = x.names;
  s.schemas = x.schemas;
  for (const dependency& d : x.dependencies) s.fds.emplace_back(d.left, d.right);
  s.text = x.text;
  return s;
}

// The numbers rise with the strictness of the form, so they can be compared by size as well as for
// equality: check accepts 2 or more for a schema that must be in 3NF. The -1 is reached only by a
// value outside the four enumerators and equals no form's number.
int form_number(normal_form f) {
  switch (f) {
    case normal_form::first:
      return 0;
    case normal_form::second:
      return 1;
    case normal_form::third:
      return 2;
    case normal_form::boyce_codd:
      return 3;
  }
  return -1;
}

// A request drawn from the test's own generator: sizes of 3 to 7
// attributes and about a third of the properties asked.
exercise_request draw_request(std::mt19937& rng) {
  // n must not be 0, since it is the divisor; the result lies in 0 to n - 1.
  auto below = [&](unsigned n) { return static_cast<int32_t>(rng() % n); };
  exercise_request q;
  q.attributes.min = 3 + below(3);
  // Each maximum is its minimum plus 0 to 2, so no range is ever empty. The largest attribute
  // range is 5 to 7.
  q.attributes.max = q.attributes.min + below(3);
  q.schemas.min = 2 + below(2);
  q.schemas.max = q.schemas.min + below(2);
  q.dependencies.min = 2 + below(3);
  q.dependencies.max = q.dependencies.min + below(3);
  const asked yes_no[] = {asked::any, asked::yes, asked::no};
  const normal_form forms[] = {normal_form::first, normal_form::second, normal_form::third,
                               normal_form::boyce_codd};
  // The draw can itself give asked::any, so losslessness is really constrained in about 1/3 * 2/3
  // = 2/9 of the requests.
  if (below(3) == 0) q.lossless = yes_no[below(3)];
  if (below(4) == 0) q.passes = 1 + below(3);
  if (below(3) == 0) q.preserving = yes_no[below(3)];
  if (below(4) == 0) q.keys = 1 + below(3);
  if (below(4) == 0) q.form_of_r = forms[below(4)];
  // A single form stands for all the schemas. The next draw may replace it with one form per
  // position; schemas.min is at least 2, so that list always has more than one entry, which is how
  // check tells the two cases apart.
  if (below(5) == 0) q.schema_forms.push_back(forms[below(4)]);
  if (below(8) == 0) {
    q.schema_forms.clear();
    for (int32_t s = 0; s < q.schemas.min; ++s) q.schema_forms.push_back(forms[below(4)]);
  }
  q.cover_differs = below(4) == 0;
  if (below(4) == 0) q.bcnf_loses = yes_no[below(3)];
  q.words = below(4) == 0;
  return q;
}

// With asked::any either value passes. Otherwise the value must match the answer asked: for
// asked::no and false, both sides of the comparison are false and the result is true.
bool yes(asked a, bool value) { return a == asked::any || (a == asked::yes) == value; }

std::vector<checker::mask> masks(const std::vector<attribute_set>& sets) {
  std::vector<checker::mask> m;
  for (const attribute_set& s : sets) m.push_back(checker::to_mask(s));
  return m;
}

// Every property asked, every answer and the shape of one exercise.
void check(const exercise_request& q, const exercise& x, const std::string& where) {
  // Puts the seed and the exercise's text into every failure message below, enough to reproduce
  // the case.
  SCOPED_TRACE(where + "\n" + x.text);
  const exercise_shape shape = shape_of(x);
  const exercise_facts f = check_exercise(shape);
  const exercise_answers& a = x.answers;
  const int32_t width = static_cast<int32_t>(x.names.size());

  // The sizes, and no giveaway.
  EXPECT_GE(width, q.attributes.min);
  EXPECT_LE(width, q.attributes.max);
  const int32_t schemas = static_cast<int32_t>(x.schemas.size());
  EXPECT_GE(schemas, q.schemas.min);
  EXPECT_LE(schemas, q.schemas.max);
  const int32_t fds = static_cast<int32_t>(x.dependencies.size());
  EXPECT_GE(fds, q.dependencies.min);
  EXPECT_LE(fds, q.dependencies.max);
  EXPECT_TRUE(std::is_sorted(x.names.begin(), x.names.end()));
  checker::mask used = 0, held = 0;
  for (const dependency& d : x.dependencies) {
    used |= checker::to_mask(d.left) | checker::to_mask(d.right);
    EXPECT_EQ(checker::to_mask(d.left) & checker::to_mask(d.right), 0u);
  }
  // One bit per attribute: five attributes give binary 11111, or 31.
  const checker::mask all = (checker::mask{1} << width) - 1;
  EXPECT_EQ(used, all) << "an attribute in no dependency";
  for (size_t s = 0; s < x.schemas.size(); ++s) {
    const checker::mask m = checker::to_mask(x.schemas[s]);
    held |= m;
    EXPECT_NE(m, all) << "a schema of every attribute";
    for (size_t t = 0; t < x.schemas.size(); ++t) {
      // Both orders of each pair are tried, so containment either way is caught, and so are two
      // equal schemas.
      if (s != t) {
        EXPECT_NE(m & ~checker::to_mask(x.schemas[t]), 0u) << "a schema within another";
      }
    }
  }
  EXPECT_EQ(held, all);
  for (size_t d = 0; d < x.dependencies.size(); ++d) {
    for (size_t e = d + 1; e < x.dependencies.size(); ++e) {
      EXPECT_NE(x.dependencies[d].left, x.dependencies[e].left) << "a left side twice";
    }
  }

  // The properties asked.
  EXPECT_TRUE(yes(q.lossless, f.lossless));
  // The passes asked are a lower bound, while the number of keys below must be met exactly.
  EXPECT_GE(f.passes, q.passes);
  EXPECT_TRUE(yes(q.preserving, f.preserving));
  if (q.keys > 0) {
    EXPECT_EQ(static_cast<int32_t>(f.keys.size()), q.keys);
  }
  if (q.form_of_r) {
    EXPECT_EQ(f.form_of_r, form_number(*q.form_of_r));
  }
  // An empty list asks nothing and ends the loop at once; a list of one is held against every
  // schema, a longer one position by position.
  for (size_t s = 0; s < f.forms.size() && !q.schema_forms.empty(); ++s) {
    EXPECT_EQ(f.forms[s], form_number(q.schema_forms[q.schema_forms.size() > 1 ? s : 0]));
  }
  // Checked one way only: false leaves the cover free to differ or not.
  if (q.cover_differs) {
    EXPECT_TRUE(f.reducible);
  }

  // The answers are the reference's.
  EXPECT_EQ(a.lossless, f.lossless);
  EXPECT_EQ(a.passes, f.passes);
  EXPECT_EQ(a.preserving, f.preserving);
  EXPECT_EQ(std::vector<int>(a.lost.begin(), a.lost.end()), f.lost);
  // Sorted because the comparison with f.keys depends on order, and the order in which the answer
  // lists its keys is not under test.
  std::vector<checker::mask> keys = masks(a.keys);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, f.keys);
  EXPECT_EQ(checker::to_mask(a.prime), f.prime);
  EXPECT_EQ(form_number(a.form_of_r), f.form_of_r);
  // Fatal, unlike the checks around it, because the loop below indexes a.forms up to the size of
  // f.forms.
  ASSERT_EQ(a.forms.size(), f.forms.size());
  for (size_t s = 0; s < f.forms.size(); ++s) EXPECT_EQ(form_number(a.forms[s]), f.forms[s]);
  EXPECT_EQ(a.cover_differs, f.reducible);

  // The cover: equivalent to F, one right attribute each, nothing to drop.
  const std::vector<checker::fd> ff = checker_fds(shape);
  std::vector<checker::fd> cover;
  for (const dependency& d : a.cover) {
    cover.push_back({checker::to_mask(d.left), checker::to_mask(d.right)});
    EXPECT_EQ(d.right.size(), 1u);
  }
  // Two sets of dependencies are equivalent when each implies the other. It is enough to compare
  // closures of the left sides of both sets, hence the two loops.
  for (const checker::fd& d : ff)
    EXPECT_EQ(checker::closure(cover, d.left), checker::closure(ff, d.left));
  for (const checker::fd& d : cover)
    EXPECT_EQ(checker::closure(ff, d.left), checker::closure(cover, d.left));
  for (size_t d = 0; d < cover.size(); ++d) {
    // A dependency is redundant if the others already lead from its left side to its right. In
    // A->B, B->C, A->C the last one is: without it the closure of A still holds C.
    std::vector<checker::fd> others = cover;
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(d));
    EXPECT_EQ(checker::closure(others, cover[d].left) & cover[d].right, 0u) << "redundant";
  }

  // 3NF: each schema in 3NF, lossless, preserving; BCNF: each in BCNF,
  // lossless, and losing a dependency exactly when said.
  EXPECT_TRUE(lossless_by_textbook(shape, a.third));
  EXPECT_TRUE(lossless_by_textbook(shape, a.bcnf));
  const std::vector<checker::mask> third = masks(a.third), bcnf = masks(a.bcnf);
  for (checker::mask s : third) EXPECT_GE(checker::normal_form(ff, s), 2);
  for (checker::mask s : bcnf) EXPECT_EQ(checker::normal_form(ff, s), 3);
  bool bcnf_loses = false;
  // The bits left after masking are right-side attributes that cannot be reached through the
  // schemas. For 3NF there must be none; for BCNF a single such dependency sets bcnf_loses.
  for (const checker::fd& d : ff) {
    EXPECT_EQ(d.right & ~checker::preserved_closure(ff, third, d.left), 0u) << "3NF loses";
    if ((d.right & ~checker::preserved_closure(ff, bcnf, d.left)) != 0) bcnf_loses = true;
  }
  EXPECT_EQ(a.bcnf_loses, bcnf_loses);
  EXPECT_TRUE(yes(q.bcnf_loses, bcnf_loses));
}

TEST(Exercise, EveryPropertyAskedHoldsOverThousandsOfSeeds) {
  int made = 0;
  const uint64_t seeds = 2000;
  for (uint64_t seed = 0; seed < seeds; ++seed) {
    std::mt19937 rng(static_cast<unsigned>(seed));
    const exercise_request q = draw_request(rng);
    // Skipped requests still count among the seeds, so the final expectation needs two exercises
    // from more than 1000 of all 2000 seeds.
    if (request_error(q)) continue;
    const generation g = generate_exercises(q, 2, seed, 400, 1e9);
    if (g.exercises.size() == 2) ++made;
    std::set<std::pair<std::vector<attribute_set>, std::vector<dependency>>> seen;
    for (const exercise& x : g.exercises) {
      check(q, x, "seed " + std::to_string(seed));
      // Copies are sorted so that two exercises differing only in the order of schemas or
      // dependencies count as the same.
      std::vector<attribute_set> s = x.schemas;
      std::vector<dependency> d = x.dependencies;
      std::sort(s.begin(), s.end());
      std::sort(d.begin(), d.end());
      EXPECT_TRUE(seen.insert({s, d}).second) << "the same exercise twice, seed " << seed;
    }
    // A fatal failure inside check returns only from check, so the loop has to look for failures
    // itself; it stops at the first bad seed.
    if (::testing::Test::HasFailure()) break;
  }
  // Most requests can be met: a generator that gives up on them tests nothing.
  EXPECT_GT(made, static_cast<int>(seeds / 2));
}

TEST(Exercise, ASeedGivesTheSameExercisesAgainAndAnotherSeedOthers) {
  exercise_request q;
  q.attributes = {5, 7};
  q.lossless = asked::yes;
  q.cover_differs = true;
  // The last seed is the largest 64-bit value; seed + 1 wraps to 0, which is well defined for
  // unsigned numbers.
  for (uint64_t seed : {0ull, 1ull, 42ull, 18446744073709551615ull}) {
    const generation a = generate_exercises(q, 5, seed), b = generate_exercises(q, 5, seed);
    const generation c = generate_exercises(q, 5, seed + 1);
    ASSERT_EQ(a.exercises.size(), 5u);
    ASSERT_EQ(c.exercises.size(), 5u);
    std::string ta, tb, tc;
    for (size_t k = 0; k < 5; ++k) {
      ta += exercise_json_line(a.exercises[k]);
      tb += exercise_json_line(b.exercises[k]);
      tc += exercise_json_line(c.exercises[k]);
    }
    EXPECT_EQ(ta, tb);
    // The joined texts must differ, not each of the five exercises.
    EXPECT_NE(ta, tc);
  }
}

TEST(Exercise, TheRandomNumbersAreThoseOfXoshiroSeededBySplitmix) {
  // The first outputs of splitmix64 from 0 and 1, the reference's values:
  // they tie the sequence to its definition, not to a platform.
  uint64_t state = 0;
  EXPECT_EQ(exercise_random::splitmix64(state), 0xE220A8397B1DCDAFULL);
  // The first call advanced state, so the order of these two lines matters.
  EXPECT_EQ(exercise_random::splitmix64(state), 0x6E789E6AA1B965F4ULL);
  exercise_random rng(7);
  // Draws below a bound stay below it, and reach every value.
  std::set<uint32_t> seen;
  for (int k = 0; k < 1000; ++k) {
    const uint32_t v = rng.below(6);
    ASSERT_LT(v, 6u);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 6u);
}

TEST(Exercise, ImpossibleRequestsNameThePropertyThatFailed) {
  struct impossible {
    const char* name;
    exercise_request request;
    const char* property;
  };
  exercise_request keys;
  keys.attributes = {3, 3};
  keys.keys = 5;  // three attributes have at most three keys
  exercise_request passes;
  passes.attributes = {3, 3};
  passes.schemas = {2, 2};
  passes.passes = 10;
  const impossible cases[] = {{"keys", keys, "--keys"}, {"passes", passes, "--passes"}};
  for (const impossible& c : cases) {
    SCOPED_TRACE(c.name);
    const generation g = generate_exercises(c.request, 1, 1, 5000, 1e9);
    EXPECT_TRUE(g.exercises.empty());
    EXPECT_EQ(g.failed_property, c.property);
    // The search must use up its whole allowance of 5000 candidates before giving up.
    EXPECT_EQ(g.candidates, 5000u);
  }
}

}  // namespace
