// The judges of the parts that state a property: lossless, preserving and
// its lost dependencies, keys, prime attributes, closures, superkey,
// implies, the normal form of a schema and its violations. Each by the
// definition, on the answers of the dependency theory.
#include <algorithm>
#include <string>
#include <vector>

#include "check.h"
#include "check_judges.h"
#include "check_values.h"
#include "dependency_theory.h"

std::string braces(const check_exercise& x, const attribute_set& s) {
  return "{" + set_text(x, s) + "}";
}

// The closure is always taken under F. A closure under the student's own dependencies has to be
// written out by the caller, as `judge_cover` does.
std::string closure_text(const check_exercise& x, const attribute_set& s) {
  return braces(x, s) + "+ = " + braces(x, x.f->closure(s));
}

// Rows are counted from 0 inside and `numbering` shifts them to the count used on the sheet: row 0
// with a numbering of 1 becomes "row 1".
std::string row_text(const answer_sheet& sheet, int32_t row) {
  return "row " + std::to_string(row + sheet.numbering);
}

// Sets the verdict, category and reason together, so a later call replaces an earlier judgment
// completely.
void right(judgment& j, std::string reason) {
  j.right = true;
  j.category = "right";
  j.reason = std::move(reason);
}

// The line and the cell of the judgment are left alone. A caller that wants to point at a place
// sets them itself, before or after this call.
void wrong(judgment& j, std::string category, std::string reason) {
  j.right = false;
  j.category = std::move(category);
  j.reason = std::move(reason);
}

namespace {

// Returns true in every case, so that a caller can write the failed read, the judgment and the
// return as one condition. It prints `j.line`, which must already hold the line the error belongs
// to.
bool unreadable(judgment& j, const std::string& error) {
  wrong(j, "unreadable", "line " + std::to_string(j.line) + ": " + error);
  return true;
}

// The closure is taken over all attributes, not just those of `s`. With A->C and C->B, A is a
// superkey of AB even though the derivation passes through C, which lies outside it.
bool superkey_of(const check_exercise& x, const attribute_set& k, const attribute_set& s) {
  return is_subset(s, x.f->closure(k));
}

// A negative index stands for R itself, any other for a schema of the exercise. `schema_of`
// follows the same rule, so the two must be called with the same index to describe the same
// schema. The reference points into `x`.
const schema_report& report_of(const check_exercise& x, int32_t schema) {
  return schema < 0 ? x.relation_report : x.schema_reports[static_cast<size_t>(schema)];
}

const attribute_set& schema_of(const check_exercise& x, int32_t schema) {
  return schema < 0 ? x.relation : x.schemas[static_cast<size_t>(schema)];
}

}  // namespace

void judge_lossless(const check_exercise& x, const answer_sheet& sheet, const answer_part& p,
                    judgment& j) {
  bool yes = false;
  std::string error;
  if (!read_yes_no(p.value, yes, error) && unreadable(j, error)) return;
  // The reason is built from the true verdict, not from the answer, so it serves both outcomes.
  // The row of the chase is looked at only when the decomposition is lossless.
  const std::string why =
      x.e.lossless ? "the chase makes " + row_text(sheet, x.e.all_a_row) + " all \"a\""
                   : "the chase ends with no row all \"a\": its final tableau, as a relation, "
                     "is a counterexample";
  if (yes == x.e.lossless) {
    right(j, why);
  } else {
    wrong(j, "wrong verdict", std::string(x.e.lossless ? "lossless" : "not lossless") + ": " + why);
  }
}

// Judges the yes or no first, then the list of lost dependencies if one was given. The list is
// checked both ways: nothing in it may be preserved, and no lost dependency of F may be left out.
void judge_preserving(const check_exercise& x, const answer_part& p, judgment& j) {
  bool yes = false;
  std::string error;
  if (!read_yes_no(p.value, yes, error) && unreadable(j, error)) return;
  std::vector<dependency> lost;
  if (p.lost_given && !read_dependency_list(x, p.lost, lost, error)) {
    // The list stands on a line of its own, so the judgment is moved there before the error is
    // reported; otherwise the message would name the line of the yes or no.
    j.line = p.lost_line;
    unreadable(j, error);
    return;
  }
  int32_t first_lost = -1;
  for (size_t d = 0; d < x.preservation.size(); ++d) {
    // `x.preservation` runs parallel to `x.fds`. A single undecided entry ends the judging, even
    // after a lost one has been found, because the list of lost dependencies could not be judged
    // in full.
    if (!x.preservation[d].decided) {
      wrong(j, "not decided",
            "whether " + dependency_text(x, x.fds[d]) +
                " is preserved was not decided within the work limit");
      return;
    }
    if (!x.preservation[d].preserved && first_lost < 0) first_lost = static_cast<int32_t>(d);
  }
  const bool preserving = first_lost < 0;
  if (yes != preserving) {
    wrong(j, "wrong verdict",
          preserving ? "preserving: every dependency of F follows from the projections"
                     : "not preserving: " + dependency_text(x, x.fds[first_lost]) +
                           " is lost (the projections take " + braces(x, x.fds[first_lost].left) +
                           " only to " + braces(x, x.preservation[first_lost].reached) + ")");
    return;
  }
  // Each dependency named lost must hold and be lost; each lost one of F
  // must be named (the same left side, a part of its right side).
  for (const dependency& d : lost) {
    if (!x.f->implies(d.left, d.right)) {
      wrong(j, "not implied", dependency_text(x, d) + " does not hold: " + closure_text(x, d.left));
      return;
    }
    // A named dependency may be one derived from F rather than listed in it, so it is tested
    // afresh instead of being looked up in `x.preservation`.
    if (preserves(*x.f, x.schemas, d).preserved) {
      wrong(j, "preserved named lost",
            dependency_text(x, d) + " is preserved: the projections imply it");
      return;
    }
  }
  if (p.lost_given) {
    for (size_t d = 0; d < x.fds.size(); ++d) {
      if (x.preservation[d].preserved) continue;
      const bool named = std::any_of(lost.begin(), lost.end(), [&](const dependency& l) {
        // If A->BC is lost, naming A->B is enough to cover it. The test for an empty right side is
        // needed because the empty set is a subset of any right side and would otherwise count as
        // naming it.
        return l.left == x.fds[d].left && is_subset(l.right, x.fds[d].right) && !l.right.empty();
      });
      if (!named) {
        wrong(j, "lost left out", dependency_text(x, x.fds[d]) + " is lost too");
        return;
      }
    }
  }
  right(j, preserving ? "every dependency of F follows from the projections"
                      : dependency_text(x, x.fds[first_lost]) + " is lost");
}

// Checks that each set given is a key, then that no key is missing. The first half needs only
// closures, so a wrong set is reported even when the search for all keys was cut short.
void judge_keys(const check_exercise& x, const answer_part& p, judgment& j) {
  std::vector<attribute_set> given;
  std::string error;
  if (!read_set_list(x, p.value, given, error) && unreadable(j, error)) return;
  for (const attribute_set& k : given) {
    if (!superkey_of(x, k, x.relation)) {
      wrong(j, "not a superkey", braces(x, k) + " is no superkey: " + closure_text(x, k));
      return;
    }
    for (int32_t a : k) {
      // Trying single attributes is enough for minimality: closures only grow with their set, so
      // if some smaller subset were a superkey, the set without one attribute would be one too.
      const attribute_set less = set_difference(k, {a});
      if (superkey_of(x, less, x.relation)) {
        wrong(j, "not minimal",
              braces(x, k) + " is a superkey but not minimal: " + x.e.attributes[a] + " can go (" +
                  closure_text(x, less) + ")");
        return;
      }
    }
  }
  const key_result& keys = x.relation_report.keys;
  if (!keys.complete) {
    wrong(j, "not decided", "the keys were not all found within the limits");
    return;
  }
  for (const attribute_set& k : keys.keys) {
    if (std::find(given.begin(), given.end(), k) == given.end()) {
      wrong(j, "key missing", braces(x, k) + " is a key too");
      return;
    }
  }
  right(j, keys.keys.size() == 1 ? "the one key" : "every key, each minimal");
}

namespace {

// A set answer against the true set: the first attribute missing (with
// `why_missing`), then the first extra one.
template <typename missing_reason, typename extra_reason>
void judge_set(const check_exercise& x, const attribute_set& given, const attribute_set& truth,
               judgment& j, missing_reason why_missing, extra_reason why_extra) {
  // The two reasons are passed as functions so that one is worked out only for the attribute that
  // gets named. An answer with both kinds of mistake hears of the missing attribute alone.
  const attribute_set missing = set_difference(truth, given);
  if (!missing.empty()) {
    wrong(j, "missing attribute",
          x.e.attributes[static_cast<size_t>(missing[0])] +
              " is missing: " + why_missing(missing[0]));
    return;
  }
  const attribute_set extra = set_difference(given, truth);
  if (!extra.empty()) {
    wrong(
        j, "extra attribute",
        x.e.attributes[static_cast<size_t>(extra[0])] + " does not belong: " + why_extra(extra[0]));
    return;
  }
  right(j, braces(x, truth));
}

}  // namespace

void judge_prime(const check_exercise& x, const answer_part& p, judgment& j) {
  attribute_set given;
  std::string error;
  if (!read_set(x, p.value, given, error) && unreadable(j, error)) return;
  const key_result& keys = x.relation_report.keys;
  // A key not yet found could make further attributes prime, so an incomplete list cannot settle
  // the answer either way.
  if (!keys.complete) {
    wrong(j, "not decided", "the keys were not all found within the limits");
    return;
  }
  judge_set(
      x, given, keys.prime, j,
      [&](int32_t a) {
        for (const attribute_set& k : keys.keys) {
          if (std::binary_search(k.begin(), k.end(), a)) return "it is in the key " + braces(x, k);
        }
        // This keeps the lambda total should no key hold the attribute. It has to be a
        // `std::string`, as the return type is deduced and must match the return above.
        return std::string();
      },
      [&](int32_t) { return std::string("it is in no key"); });
}

void judge_closure(const check_exercise& x, const answer_part& p, judgment& j) {
  attribute_set given;
  std::string error;
  if (!read_set(x, p.value, given, error) && unreadable(j, error)) return;
  std::vector<closure_step> steps;
  // The closure also records its steps, so that a missing attribute can be explained by the
  // dependency that brought it in. The `dependency` of a step is used as an index into `x.fds`.
  const attribute_set truth = x.f->closure(p.subject, &steps);
  judge_set(
      x, given, truth, j,
      [&](int32_t a) {
        for (const closure_step& s : steps) {
          if (std::binary_search(s.added.begin(), s.added.end(), a)) {
            return dependency_text(x, x.fds[static_cast<size_t>(s.dependency)]) + " adds it";
          }
        }
        return std::string();
      },
      [&](int32_t) { return "it is not in " + closure_text(x, p.subject); });
}

void judge_superkey(const check_exercise& x, const answer_part& p, judgment& j) {
  bool yes = false;
  std::string error;
  if (!read_yes_no(p.value, yes, error) && unreadable(j, error)) return;
  const bool truth = superkey_of(x, p.subject, x.relation);
  // The closure proves the verdict in both directions, so the same text is given whether the
  // student was right or wrong.
  const std::string why = closure_text(x, p.subject) + (truth ? ", all of R" : ", not all of R");
  if (yes == truth) {
    right(j, why);
  } else {
    wrong(j, "wrong answer", why);
  }
}

void judge_implies(const check_exercise& x, const answer_part& p, judgment& j) {
  bool yes = false;
  std::string error;
  if (!read_yes_no(p.value, yes, error) && unreadable(j, error)) return;
  // X->Y follows from F exactly when Y lies within the closure of X, which is why the reason shows
  // that closure beside the right side.
  const bool truth = x.f->implies(p.implied.left, p.implied.right);
  const std::string why = closure_text(x, p.implied.left) +
                          (truth ? ", which holds " : ", without ") + braces(x, p.implied.right);
  if (yes == truth) {
    right(j, why);
  } else {
    wrong(j, "wrong answer", why);
  }
}

namespace {

std::string violation_text(const check_exercise& x, const char* form, const violation& v) {
  return set_text(x, v.left) + "->" + x.e.attributes[static_cast<size_t>(v.right)] + " violates " +
         form + " (" + braces(x, v.left) + "+ within the schema is " + braces(x, v.closure) + ")";
}

}  // namespace

void judge_normal_form(const check_exercise& x, const answer_part& p, judgment& j) {
  const std::string word = lower_case(trimmed(p.value));
  // The position of a name is its rank, compared below with the value of `normal_form` and with
  // the literals 3, 4 and 5. The order here must therefore match the enum, with 1NF at 0 and BCNF
  // at 3.
  const char* names[] = {"1nf", "2nf", "3nf", "bcnf", "4nf", "5nf"};
  int given = -1;
  for (int k = 0; k < 6; ++k) {
    if (word == names[k]) given = k;
  }
  if (given < 0 &&
      unreadable(j, "\"" + p.value + "\" is no normal form: 1NF, 2NF, 3NF, BCNF, 4NF or 5NF")) {
    return;
  }
  const schema_report& r = report_of(x, p.schema);
  if (!r.decided) {
    wrong(j, "not decided", "the normal form was not decided within the work limit");
    return;
  }
  int truth = static_cast<int>(r.form);
  // Past BCNF (asked for, or a BCNF schema), 4NF and 5NF by the chase with
  // the MVDs and JDs too.
  if (r.form == normal_form::boyce_codd && (given > truth || x.e.has_tuple_dependencies())) {
    const higher_forms_report h = higher_forms(static_cast<int32_t>(x.e.attributes.size()),
                                               all_dependencies(x.e), schema_of(x, p.schema));
    const std::string label = schema_label(x, p.schema);
    // An undecided 5NF matters only to an answer of 4NF or 5NF. Once 4NF is known to hold, any
    // lower answer is too low whichever way 5NF would go.
    if (!h.decided || (h.fourth && !h.fifth_decided && given >= 4)) {
      wrong(j, "not decided", "4NF and 5NF of " + label + " were not decided within the limits");
      return;
    }
    // These are positions in `names`: a schema that fails 4NF stays at 3, BCNF, since this branch
    // is entered only for a BCNF schema.
    const int higher = !h.fourth ? 3 : h.fifth ? 5 : 4;
    std::string why;
    if (!h.fourth) {
      why = label + " is in BCNF, not 4NF: " + set_text(x, h.mvd_left) + "->>" +
            set_text(x, h.mvd_right) + " holds on it and its left side is no superkey";
    } else if (!h.fifth) {
      why = label + " is in 4NF, not 5NF: a join dependency holds on it that its keys do not imply";
    } else {
      why = label + " is in 5NF";
    }
    if (given == higher) {
      right(j, why);
    } else {
      wrong(j, given > higher ? "too high" : "too low", why);
    }
    return;
  }
  const std::string label = schema_label(x, p.schema);
  // What keeps the schema from the form above its own.
  std::string above;
  if (r.form == normal_form::third && r.bcnf) above = ": " + violation_text(x, "BCNF", *r.bcnf);
  if (r.form == normal_form::second && r.third) above = ": " + violation_text(x, "3NF", *r.third);
  if (r.form == normal_form::first && r.second) {
    above = ": " + violation_text(x, "2NF", *r.second);
  }
  // "Not higher" is left out for BCNF because the forms above it have not been examined on this
  // path.
  const std::string why =
      label + " is in " + normal_form_name(r.form) +
      (r.form == normal_form::boyce_codd ? "" : std::string(", not higher") + above);
  if (given == truth) {
    right(j, why);
  } else {
    wrong(j, given > truth ? "too high" : "too low", why);
  }
}

namespace {

// Why X->Y is no violation of `form` in s (empty when it is one): the
// definitions, with the keys of s for primes and partial dependencies.
std::string no_violation(const check_exercise& x, const dependency& d, const attribute_set& s,
                         const key_result& keys, normal_form form) {
  // The tests run from what excuses a dependency under every form to what excuses it only under
  // the weaker ones. The stricter forms return as soon as no excuse is left for them, so the order
  // must be kept.
  if (!is_subset(set_union(d.left, d.right), s)) return "it does not lie within the schema";
  if (!x.f->implies(d.left, d.right)) return "it does not hold: " + closure_text(x, d.left);
  // Only attributes the left side does not already hold can violate anything: AB->BC is judged by
  // C alone.
  const attribute_set new_part = set_difference(d.right, d.left);
  if (new_part.empty()) return "it is trivial";
  if (superkey_of(x, d.left, s)) {
    return braces(x, d.left) + " is a superkey (" + closure_text(x, d.left) + ")";
  }
  if (form == normal_form::boyce_codd) return "";
  // One attribute that is not prime is enough to keep the violation, so the whole new part must
  // lie within the primes.
  const bool all_prime = is_subset(new_part, keys.prime);
  if (all_prime) return "every attribute of " + braces(x, new_part) + " is prime";
  if (form == normal_form::third) return "";
  for (const attribute_set& k : keys.keys) {
    // Being larger than the left side and containing it makes the left side a proper part of the
    // key. This is the partial dependency that 2NF forbids, so the empty string is returned.
    if (k.size() > d.left.size() && is_subset(d.left, k)) return "";
  }
  return braces(x, d.left) + " is no proper part of a key";
}

}  // namespace

// Checks that everything given is a violation, then that every violating dependency of F is
// covered. The dependencies given may be derived ones, since `no_violation` asks only that F
// implies them.
void judge_violations(const check_exercise& x, const answer_part& p, judgment& j) {
  std::vector<dependency> given;
  std::string error;
  if (!read_dependency_list(x, p.value, given, error) && unreadable(j, error)) return;
  const schema_report& r = report_of(x, p.schema);
  const attribute_set& s = schema_of(x, p.schema);
  // Primes and partial dependencies are read off the keys, so with some keys missing a dependency
  // could wrongly pass for a violation.
  if (!r.keys.complete) {
    wrong(j, "not decided", "the keys were not all found within the limits");
    return;
  }
  const char* form = normal_form_name(p.form);
  for (const dependency& d : given) {
    const std::string why = no_violation(x, d, s, r.keys, p.form);
    if (!why.empty()) {
      wrong(j, "no violation", dependency_text(x, d) + " does not violate " + form + ": " + why);
      return;
    }
  }
  size_t violations = 0;
  for (const dependency& d : x.fds) {
    // A dependency of F that reaches outside the schema is excused here and need not be named:
    // with the schema AB, A->BC is passed over as a whole.
    if (!no_violation(x, d, s, r.keys, p.form).empty()) continue;
    ++violations;
    // Only left sides are compared, so naming A->B also covers a violating A->C. The match is
    // known to be a violation itself, because the loop above has already accepted everything
    // given.
    const bool named = std::any_of(given.begin(), given.end(),
                                   [&](const dependency& g) { return g.left == d.left; });
    if (!named) {
      wrong(j, "violation left out",
            dependency_text(x, d) + " violates " + form + " too: " + closure_text(x, d.left));
      return;
    }
  }
  right(j, violations == 0 ? std::string("no dependency of F violates ") + form
                           : "every dependency of F that violates " + std::string(form));
}
