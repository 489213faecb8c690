// The targeted generator: candidates drawn from the seed (dependencies
// first, then schemas, half of them grown from the dependencies' sides so
// that lossless decompositions come up as often as lossy ones), each kept
// only when every property asked holds, tested cheapest first. Counts, per
// property, the candidates tried on it and those that met it, to say which
// one failed when the search gives up.
#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <utility>

#include "exercise.h"
#include "exercise_random.h"

// Draws random candidates and keeps those that pass every test the request asks for.
// generate_exercises draws dependencies, then schemas, then names, all from one exercise_random,
// so adding, dropping or moving a draw changes what a seed produces. Each test goes through tally,
// whose counts name the hardest property when too few exercises are found. request_error must have
// accepted the request first, since the drawing functions rely on its bounds. Schemas and
// dependencies are sorted sets of column indexes, and names are attached only to candidates that
// pass the first tests.
const std::vector<std::string>& exercise_vocabulary() {
  static const std::vector<std::string> words = {
      "Address", "Building", "Course",   "Credits",  "Day",      "Dept",   "Email",
      "Exam",    "Grade",    "Hour",     "Lecturer", "Major",    "Office", "Phone",
      "Room",    "Section",  "Semester", "Student",  "Textbook", "Title"};
  return words;
}

std::optional<std::string> request_error(const exercise_request& q) {
  // The limit follows from draw_names: 26 letters from A to Z, or as many words as the vocabulary
  // holds, since no word is used twice.
  const int32_t most_names =
      q.words ? static_cast<int32_t>(exercise_vocabulary().size()) : int32_t{26};
  // At least two attributes are needed so that a dependency can have one on each side.
  if (q.attributes.min < 2 || q.attributes.max < q.attributes.min ||
      q.attributes.max > most_names) {
    return "--attributes needs MIN-MAX with 2 <= MIN <= MAX <= " + std::to_string(most_names);
  }
  if (q.schemas.min < 1 || q.schemas.max < q.schemas.min || q.schemas.max > 20) {
    return std::string("--schemas needs MIN-MAX with 1 <= MIN <= MAX <= 20");
  }
  if (q.dependencies.min < 1 || q.dependencies.max < q.dependencies.min ||
      q.dependencies.max > 30) {
    return std::string("--dependencies needs MIN-MAX with 1 <= MIN <= MAX <= 30");
  }
  // A single form applies to all schemas and sets no number. Three forms fix the number at three,
  // which fits a range of 2-4 but not one of 4-6.
  if (q.schema_forms.size() > 1) {
    const int32_t n = static_cast<int32_t>(q.schema_forms.size());
    if (n < q.schemas.min || n > q.schemas.max) {
      return "--schema-forms names " + std::to_string(n) +
             " schemas, outside the range of --schemas";
    }
  }
  if (q.keys < 0) return std::string("--keys needs a number of at least 1");
  return std::nullopt;
}

namespace {

// The properties a candidate is tested on, cheapest first.
enum property {
  // The values index property_names and both arrays of tally, so a new property needs its text at
  // the same position, and property_count must stay last.
  p_schemas,
  p_names,
  p_cover,
  p_keys,
  p_form_of_r,
  p_preserving,
  p_forms,
  p_chase,
  p_passes,
  p_lossless,
  p_decided,
  p_bcnf,
  p_distinct,
  property_count
};
const char* const property_names[property_count] = {
    "schemas apart (none within another, none of one attribute or of all)",
    "every attribute in some dependency",
    "--cover-differs",
    "--keys",
    "--form-of-r",
    "--preserving",
    "--schema-forms",
    "passes that settle",
    "--passes",
    "--lossless",
    "answers within the theory's budget",
    "--bcnf-loses",
    "distinct exercises"};

// Counts per property how many candidates reached its test and how many passed. A candidate
// dropped earlier is not counted for later properties, so each share is relative to those actually
// tried.
struct tally {
  uint64_t tried[property_count] = {};
  uint64_t met[property_count] = {};
  // Records the test and returns its outcome.
  bool test(property p, bool ok) {
    ++tried[p];
    met[p] += ok;
    return ok;
  }
};

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
attribute_set pick(exercise_random& rng, int32_t width, int32_t size, const attribute_set& not_in) {
  // Draws without replacement from the columns outside not_in, which must be sorted for the binary
  // search. With width 4 and not_in {1} the pool is {0,2,3}. A pool that runs out gives fewer than
  // size columns.
  attribute_set pool;
  for (int32_t c = 0; c < width; ++c) {
    if (!std::binary_search(not_in.begin(), not_in.end(), c)) pool.push_back(c);
  }
  attribute_set chosen;
  for (int32_t k = 0; k < size && !pool.empty(); ++k) {
    const size_t at = rng.below(static_cast<uint32_t>(pool.size()));
    chosen.push_back(pool[at]);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
  }
  // Sorted because the callers search, merge and compare these sets as ordered ones.
  std::sort(chosen.begin(), chosen.end());
  return chosen;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::vector<dependency> draw_dependencies(exercise_random& rng, int32_t width, int32_t count) {
  std::vector<dependency> fds;
  // Narrow relations have few distinct left sides, so the tries are bounded. With width 2 only {0}
  // and {1} exist: asking for 3 dependencies ends after 60 tries with at most 2, and the caller
  // drops the candidate if that is below the minimum.
  for (int32_t tries = 0; static_cast<int32_t>(fds.size()) < count && tries < 20 * count; ++tries) {
    const uint32_t roll = rng.below(100);
    // One attribute in 55 of 100 cases, two in 35, three in 10.
    int32_t left = roll < 55 ? 1 : roll < 90 ? 2 : 3;
    // Leaves at least one column for the right side. With width 3 and a left side of 2, the right
    // side is then cut to 1.
    left = std::min(left, width - 1);
    const int32_t right = std::min(rng.chance(30) ? 2 : 1, width - left);
    dependency d;
    d.left = pick(rng, width, left, {});
    // Passing d.left keeps the two sides disjoint, so no dependency is trivial.
    d.right = pick(rng, width, right, d.left);
    // One dependency a left side: two would be one dependency written twice.
    const bool left_taken =
        std::any_of(fds.begin(), fds.end(), [&](const dependency& e) { return e.left == d.left; });
    if (!left_taken) fds.push_back(d);
  }
  return fds;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::vector<attribute_set> draw_schemas(exercise_random& rng, int32_t width, int32_t count,
                                        const std::vector<dependency>& fds) {
  std::vector<attribute_set> schemas;
  // Drawn once per candidate: either all of its schemas grow from dependencies or none does.
  const bool from_dependencies = rng.chance(50);
  for (int32_t k = 0; k < count; ++k) {
    if (from_dependencies && !fds.empty()) {
      const dependency& d = fds[rng.below(static_cast<uint32_t>(fds.size()))];
      attribute_set s = set_union(d.left, d.right);
      // One time in four an attribute from outside s is added; when s already holds all of them,
      // pick returns nothing and s stays as it is.
      if (rng.chance(25)) s = set_union(s, pick(rng, width, 1, s));
      schemas.push_back(s);
    } else {
      // Keeps random schemas below the full width where possible: at most 3 columns for width 4, 5
      // for width 6 and 7 for width 10. The outer max keeps the range valid at width 2, where the
      // inner value is 1.
      const int32_t most = std::max(2, std::min(width - 1, 2 + width / 2));
      schemas.push_back(pick(rng, width, rng.between(2, most), {}));
    }
  }
  // Every attribute in some schema: R is their union.
  for (int32_t c = 0; c < width; ++c) {
    const bool held = std::any_of(schemas.begin(), schemas.end(), [&](const attribute_set& s) {
      return std::binary_search(s.begin(), s.end(), c);
    });
    if (!held) {
      // Needs at least one schema, which the lower bound on --schemas ensures. The added column
      // can make a schema whole or swallow another, so schemas_fit has to run after this.
      attribute_set& s = schemas[rng.below(static_cast<uint32_t>(schemas.size()))];
      s = set_union(s, {c});
    }
  }
  return schemas;
}

// No schema within another (nor the same), none of one attribute, none of
// every attribute unless allowed.
bool schemas_fit(const std::vector<attribute_set>& schemas, int32_t width, bool whole) {
  for (size_t i = 0; i < schemas.size(); ++i) {
    if (schemas[i].size() < 2) return false;
    // A lone schema has been filled up to every attribute by draw_schemas, so a candidate with one
    // schema passes only when whole schemas are allowed.
    if (!whole && static_cast<int32_t>(schemas[i].size()) == width) return false;
    for (size_t j = 0; j < schemas.size(); ++j) {
      // Equal schemas are subsets of each other, so duplicates are caught here too.
      if (i != j && is_subset(schemas[i], schemas[j])) return false;
    }
  }
  return true;
}

// An attribute counts as used on either side of a dependency.
bool every_attribute_used(const std::vector<dependency>& fds, int32_t width) {
  std::vector<char> used(static_cast<size_t>(width), 0);
  for (const dependency& d : fds) {
    for (int32_t c : d.left) used[static_cast<size_t>(c)] = 1;
    for (int32_t c : d.right) used[static_cast<size_t>(c)] = 1;
  }
  return std::all_of(used.begin(), used.end(), [](char u) { return u != 0; });
}

// With any, every value passes; with yes, only true; with no, only false, as (no == yes) is false
// and equals a false value.
bool is_yes(asked a, bool value) { return a == asked::any || (a == asked::yes) == value; }

// The exercise's content as sets: the same schemas and dependencies in any
// order are the same exercise.
std::pair<std::vector<attribute_set>, std::vector<dependency>> content(const exercise& x) {
  // Sorts copies, so the exercise keeps the order it was drawn in. The columns inside each set are
  // sorted already, so only the lists need it.
  std::pair<std::vector<attribute_set>, std::vector<dependency>> c{x.schemas, x.dependencies};
  std::sort(c.first.begin(), c.first.end());
  std::sort(c.second.begin(), c.second.end());
  return c;
}

std::vector<std::string> draw_names(exercise_random& rng, int32_t width, bool words) {
  std::vector<std::string> names;
  if (!words) {
    // Letters take no random draw and are in byte order as they come.
    for (int32_t c = 0; c < width; ++c) names.emplace_back(1, static_cast<char>('A' + c));
    return names;
  }
  std::vector<std::string> pool = exercise_vocabulary();
  for (int32_t c = 0; c < width; ++c) {
    const size_t at = rng.below(static_cast<uint32_t>(pool.size()));
    names.push_back(pool[at]);
    // Removing the word keeps the names distinct.
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
  }
  // Column order is the byte order of the names. Sorting after the schemas were drawn is harmless,
  // because those hold indexes and no name was tied to one yet.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// NOLINTBEGIN(bugprone-easily-swappable-parameters)
generation generate_exercises(const exercise_request& q, int32_t count, uint64_t seed,
                              uint64_t per_exercise, double seconds) {
  // NOLINTEND(bugprone-easily-swappable-parameters)
  generation g;
  exercise_random rng(seed);
  tally t;
  std::set<std::pair<std::vector<attribute_set>, std::vector<dependency>>> seen;
  const auto start = std::chrono::steady_clock::now();
  const bool fixed_schemas = q.schema_forms.size() > 1;
  // Candidates since the last exercise kept; the limit per_exercise applies to each search anew,
  // not to the whole run.
  uint64_t since_last = 0;
  while (static_cast<int32_t>(g.exercises.size()) < count && since_last < per_exercise) {
    ++since_last;
    ++g.candidates;
    // The clock is read at every 64th candidate only. Running out of time shortens the list but
    // does not change the exercises found before.
    if ((g.candidates & 63) == 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) {
      break;
    }
    const int32_t width = rng.between(q.attributes.min, q.attributes.max);
    const int32_t schema_count = fixed_schemas ? static_cast<int32_t>(q.schema_forms.size())
                                               : rng.between(q.schemas.min, q.schemas.max);
    exercise x;
    x.dependencies =
        draw_dependencies(rng, width, rng.between(q.dependencies.min, q.dependencies.max));
    x.schemas = draw_schemas(rng, width, schema_count, x.dependencies);
    // Not recorded in the tally: if every candidate ends here, no property has been tried and the
    // sizes are named as the cause.
    if (static_cast<int32_t>(x.dependencies.size()) < q.dependencies.min) continue;
    if (!t.test(p_schemas, schemas_fit(x.schemas, width, q.whole_schema))) continue;
    // When unused attributes are allowed the test is skipped altogether, so the property cannot be
    // blamed later.
    if (!q.unused_attribute && !t.test(p_names, every_attribute_used(x.dependencies, width))) {
      continue;
    }
    x.names = draw_names(rng, width, q.words);
    x.text = exercise_text(x.names, x.schemas, x.dependencies);

    // The cheap answers first, and the rest only for a candidate that
    // meets those asked.
    const dependency_set f(width, x.dependencies);
    if (q.cover_differs) {
      const cover_result cover = minimal_cover(f);
      const bool differs =
          std::any_of(cover.steps.begin(), cover.steps.end(), [](const cover_step& s) {
            return s.what == cover_step::action::extraneous ||
                   s.what == cover_step::action::redundant;
          });
      if (!t.test(p_cover, differs)) continue;
    }
    // One analysis of R serves both tests, and it is skipped when neither is asked.
    if (q.keys > 0 || q.form_of_r) {
      attribute_set all(static_cast<size_t>(width));
      for (int32_t c = 0; c < width; ++c) all[static_cast<size_t>(c)] = c;
      const schema_report r = analyse_schema(f, all);
      // An incomplete list cannot prove the number of keys, so it counts as not met even if its
      // length happens to match.
      if (q.keys > 0 &&
          !t.test(p_keys, r.keys.complete && static_cast<int32_t>(r.keys.keys.size()) == q.keys)) {
        continue;
      }
      if (q.form_of_r && !t.test(p_form_of_r, r.decided && r.form == *q.form_of_r)) continue;
    }
    if (q.preserving != asked::any) {
      bool preserved = true;
      preservation_cache cache;
      for (const dependency& d : f.dependencies()) {
        // The first loss settles the question. Whether the answer was decided is not looked at
        // here; answers_of tests each dependency again and p_decided rejects the candidate if one
        // was not.
        if (!preserves(f, x.schemas, d, {}, &cache, false).preserved) {
          preserved = false;
          break;
        }
      }
      if (!t.test(p_preserving, is_yes(q.preserving, preserved))) continue;
    }
    if (!q.schema_forms.empty()) {
      bool all_met = true;
      for (size_t s = 0; s < x.schemas.size() && all_met; ++s) {
        const schema_report r = analyse_schema(f, x.schemas[s]);
        // One form per schema when several were given, otherwise the first form for all of them.
        const normal_form want = q.schema_forms[fixed_schemas ? s : 0];
        all_met = r.decided && r.form == want;
      }
      if (!t.test(p_forms, all_met)) continue;
    }
    exercise_answers chased;
    chase_exercise(x.text, chased);
    // Asked of every candidate, whatever the request, because the number of passes means little
    // for a chase that cycles.
    if (!t.test(p_chase, chased.settles)) continue;
    if (q.passes > 0 && !t.test(p_passes, chased.passes >= q.passes)) continue;
    if (!t.test(p_lossless, is_yes(q.lossless, chased.lossless))) continue;
    if (q.bcnf_loses != asked::any) {
      const std::optional<bool> loses = bcnf_loses(x.text);
      // No answer within the work limit counts as not met, for yes and no alike.
      if (!t.test(p_bcnf, loses && is_yes(q.bcnf_loses, *loses))) continue;
    }
    // Computes everything again, the chase included, so it is left to candidates that met every
    // property asked.
    x.answers = answers_of(x);
    if (!t.test(p_decided, x.answers.decided)) continue;
    // Comes last so that seen holds only exercises that are kept; second is false when the same
    // content was there already. It must precede the move below, which empties x.
    if (!t.test(p_distinct, seen.insert(content(x)).second)) continue;
    g.exercises.push_back(std::move(x));
    since_last = 0;
  }
  if (static_cast<int32_t>(g.exercises.size()) < count) {
    // The property met least often by the candidates tried on it.
    double least = 2;
    for (int p = 0; p < property_count; ++p) {
      // Untried properties have no share, and skipping them avoids a division by zero.
      if (t.tried[p] == 0) continue;
      const double share = static_cast<double>(t.met[p]) / static_cast<double>(t.tried[p]);
      // A property met by 3 of 60 has a share of 0.05 and beats one met by 50 of 100. On a tie the
      // earlier property stays, as the comparison is strict.
      if (share < least) {
        least = share;
        g.failed_property = property_names[p];
        g.met_share = share;
      }
    }
    if (g.failed_property.empty()) g.failed_property = "the sizes asked";
  }
  return g;
}
