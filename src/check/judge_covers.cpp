// The judges of the parts that give dependencies or schemas: a minimal or
// canonical cover (equivalent to F, then minimal), and a 3NF or BCNF
// decomposition (covering R, no schema within another, each schema in the
// form, lossless by the chase, and for 3NF preserving). Any answer that
// meets the definition is right, whichever of the many it is.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "check.h"
#include "check_judges.h"
#include "check_values.h"
#include "dependency_theory.h"
#include "explain.h"

namespace {

// Whether `g` and F imply each other: when not, why.
bool equivalent(const check_exercise& x, const std::vector<dependency>& g, judgment& j) {
  // This is the direction from F to the answer: each dependency given must follow from F. The
  // closure of its left side goes into the reason, since an attribute of the right side that is
  // absent from it is the proof.
  for (const dependency& d : g) {
    if (!x.f->implies(d.left, d.right)) {
      wrong(j, "not equivalent",
            dependency_text(x, d) + " does not follow from F: " + closure_text(x, d.left));
      return false;
    }
  }
  // The other direction asks the answer alone, so it needs a set built from `g`. It takes the
  // width of F so that attribute indexes mean the same in both sets.
  const dependency_set gs(x.f->width(), g);
  for (const dependency& d : x.fds) {
    if (!gs.implies(d.left, d.right)) {
      wrong(j, "not equivalent",
            dependency_text(x, d) + " of F does not follow from the answer: there " +
                braces(x, d.left) + "+ = " + braces(x, gs.closure(d.left)));
      return false;
    }
  }
  return true;
}

}  // namespace

// Judges a cover by running its checks in order and stopping at the first that fails: readable,
// equivalent to F, of the right shape, no extraneous attribute, no redundant dependency.
// `canonical` changes the shape asked for and adds the test of right sides.
void judge_cover(const check_exercise& x, const answer_part& p, bool canonical, judgment& j) {
  std::vector<dependency> g;
  std::string error;
  if (!read_dependency_list(x, p.value, g, error)) {
    wrong(j, "unreadable", "line " + std::to_string(j.line) + ": " + error);
    return;
  }
  // Equivalence has to come before the minimality tests. Once it holds, the answer and F give the
  // same closures, so everything below can ask the answer alone.
  if (!equivalent(x, g, j)) return;
  for (size_t i = 0; i < g.size(); ++i) {
    if (!canonical && g[i].right.size() != 1) {
      wrong(j, "right side not single",
            dependency_text(x, g[i]) + " has " + std::to_string(g[i].right.size()) +
                " attributes on the right: a minimal cover has one");
      return;
    }
    // With A->B and A->C, a minimal cover passes, while a canonical one fails at i = 1, k = 0
    // because it must hold A->BC instead. Having `canonical` in the loop condition skips the
    // search altogether for a minimal cover.
    for (size_t k = 0; canonical && k < i; ++k) {
      if (g[k].left == g[i].left) {
        wrong(j, "left side repeated",
              braces(x, g[i].left) + " is the left side of " + dependency_text(x, g[k]) + " and " +
                  dependency_text(x, g[i]) + ": a canonical cover merges them");
        return;
      }
    }
  }
  const dependency_set gs(x.f->width(), g);
  for (size_t i = 0; i < g.size(); ++i) {
    for (int32_t b : g[i].left) {
      // Each left attribute is dropped on its own and the whole answer is asked whether the rest
      // still gives the right side. With A->B and AB->C, dropping A leaves {B}+ = {B}, so A is
      // needed; dropping B leaves {A}+ = {A, B, C}, so B is extraneous.
      const attribute_set less = set_difference(g[i].left, {b});
      if (gs.implies(less, g[i].right)) {
        wrong(j, "extraneous attribute",
              x.e.attributes[static_cast<size_t>(b)] + " is extraneous in " +
                  dependency_text(x, g[i]) + ": " + braces(x, less) +
                  "+ = " + braces(x, gs.closure(less)) + " under the answer");
        return;
      }
    }
    // In a minimal cover each right side is a single attribute, so dropping it would drop the
    // whole dependency. The redundancy loop at the end tests that.
    if (!canonical) continue;
    for (int32_t a : g[i].right) {
      // The copy is made afresh for each attribute, so that one removal at a time is tested. With
      // A->BC and B->C, removing B leaves A->C, which no longer gives B; removing C leaves A->B
      // and B->C, which still give C, so C is extraneous.
      std::vector<dependency> fewer = g;
      fewer[i].right = set_difference(g[i].right, {a});
      const dependency_set fs(x.f->width(), fewer);
      if (fs.implies(g[i].left, {a})) {
        wrong(j, "extraneous attribute",
              x.e.attributes[static_cast<size_t>(a)] + " is extraneous on the right of " +
                  dependency_text(x, g[i]) + ": the rest still implies it");
        return;
      }
    }
  }
  for (size_t i = 0; i < g.size(); ++i) {
    // An empty right side states nothing and counts as redundant without asking the set. It can
    // get this far only in a canonical answer, since a minimal one has already been held to one
    // attribute on the right.
    if (g[i].right.empty() || gs.implies(g[i].left, g[i].right, static_cast<int32_t>(i))) {
      wrong(j, "redundant dependency",
            dependency_text(x, g[i]) + " is redundant: the others imply it");
      return;
    }
  }
  right(j, canonical ? "equivalent to F, no attribute extraneous, each left side once"
                     : "equivalent to F and minimal");
}

namespace {

// The schemas of a decomposition answer, the empty ones left out; false,
// with the part judged wrong, when they cannot be read, do not cover R or
// one lies within another.
bool read_decomposition(const check_exercise& x, const answer_part& p, judgment& j,
                        std::vector<attribute_set>& given) {
  std::string error;
  if (!read_set_list(x, p.value, given, error)) {
    wrong(j, "unreadable", "line " + std::to_string(j.line) + ": " + error);
    return false;
  }
  // An empty schema is a subset of every other, so leaving it in would make the containment test
  // below reject the answer because of it.
  given.erase(
      std::remove_if(given.begin(), given.end(), [](const attribute_set& s) { return s.empty(); }),
      given.end());
  attribute_set all;
  for (const attribute_set& s : given) all = set_union(all, s);
  const attribute_set missing = set_difference(x.relation, all);
  if (!missing.empty()) {
    wrong(j, "not covering R",
          x.e.attributes[static_cast<size_t>(missing[0])] + " is in no schema");
    return false;
  }
  for (size_t a = 0; a < given.size(); ++a) {
    for (size_t b = 0; b < given.size(); ++b) {
      // Of two equal schemas the later is reported as lying within the earlier: for AB, AB the
      // pair (0, 1) is passed over and (1, 0) is reported. A proper subset is reported whichever
      // of the two comes first.
      if (a != b && is_subset(given[a], given[b]) && (given[a] != given[b] || a > b)) {
        wrong(j, "schema within another",
              braces(x, given[a]) + " lies within " + braces(x, given[b]));
        return false;
      }
    }
  }
  return true;
}

}  // namespace

// Judges a 3NF or BCNF decomposition, cheapest structure first: the schemas as sets, then the form
// of each, then losslessness, then preservation. Each step assumes the schemas left by
// `read_decomposition`, which are not empty and cover R.
void judge_decomposition(const check_exercise& x, const answer_part& p, normal_form form,
                         judgment& j) {
  std::vector<attribute_set> given;
  if (!read_decomposition(x, p, j, given)) return;
  const char* form_name = normal_form_name(form);
  for (const attribute_set& s : given) {
    const schema_report r = analyse_schema(*x.f, s);
    if (!r.decided) {
      wrong(j, "not decided",
            "the normal form of " + braces(x, s) + " was not decided within the work limit");
      return;
    }
    // The comparison relies on `normal_form` being declared from the weakest form to the
    // strongest. A schema in BCNF therefore passes when 3NF is asked for.
    if (static_cast<int>(r.form) < static_cast<int>(form)) {
      const std::optional<violation>& v = form == normal_form::boyce_codd ? r.bcnf : r.third;
      std::string why;
      // The violation is only an explanation: without one the schema is still judged wrong, and
      // the reason just ends earlier.
      if (v) why = ": " + set_text(x, v->left) + "->" + x.e.attributes[v->right] + " violates it";
      wrong(j, std::string("not in ") + form_name, braces(x, s) + " is not in " + form_name + why);
      return;
    }
  }
  // The chase of the decomposition, by the one engine of the tool.
  std::ostringstream input;
  // The text handed to the chase has one schema a line, a blank line, then one dependency a line.
  // The blank line is what parts the two lists, so it must stay.
  for (const attribute_set& s : given) input << set_text(x, s) << '\n';
  input << '\n';
  for (const dependency& d : x.fds) input << dependency_text(x, d) << '\n';
  const explanation chased = explain(input.str());
  if (!chased.refused() && !chased.lossless) {
    wrong(j, "lossy", "not lossless: the chase of these schemas ends with no row all \"a\"");
    return;
  }
  // Preservation is asked for 3NF only, because a lossless BCNF decomposition that preserves every
  // dependency need not exist. With AB->C and C->B, splitting on C->B loses AB->C.
  if (form == normal_form::third) {
    for (const dependency& d : x.fds) {
      const preservation_result kept = preserves(*x.f, given, d, {}, nullptr, false);
      if (!kept.preserved) {
        wrong(j, "not preserving", dependency_text(x, d) + " is lost");
        return;
      }
    }
  }
  right(j, std::string("covers R, lossless") + (form == normal_form::third ? ", preserving" : "") +
               ", every schema in " + form_name);
}

void judge_fourth_decomposition(const check_exercise& x, const answer_part& p, judgment& j) {
  std::vector<attribute_set> given;
  if (!read_decomposition(x, p, j, given)) return;
  // Here the multivalued and join dependencies count along with the functional ones, both for the
  // form of each schema and for the chase. The list does not depend on the schema, so it is built
  // once.
  const std::vector<general_dependency> deps = all_dependencies(x.e);
  const auto width = static_cast<int32_t>(x.e.attributes.size());
  for (const attribute_set& s : given) {
    const higher_forms_report h = higher_forms(width, deps, s);
    if (!h.decided) {
      wrong(j, "not decided",
            "whether " + braces(x, s) + " is in 4NF was not decided within the work limit");
      return;
    }
    if (!h.fourth) {
      wrong(j, "not in 4NF",
            braces(x, s) + " is not in 4NF: " + set_text(x, h.mvd_left) + "->>" +
                set_text(x, h.mvd_right) + " holds on it and " + braces(x, h.mvd_left) +
                " is no superkey of it");
      return;
    }
  }
  // The chase with added rows of the schemas.
  if (!run_tuple_chase(width, given, deps, chase_goal{}).reached()) {
    wrong(j, "lossy", "not lossless: the chase of these schemas ends with no row all \"a\"");
    return;
  }
  right(j, "covers R, lossless, every schema in 4NF");
}
