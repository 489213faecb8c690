// A reference for the judges of lossless-check, written apart from them
// and by the definitions alone, on the bit masks of theory_checker: every
// part's verdict and category from closures by fixpoint, keys over every
// subset, a chase of its own, and the tableaux that some order of
// applications reaches found by visiting every one of them. Exponential on
// purpose; for small exercises only. The categories are the judges' (the
// first fault found, in the same order of checks, as docs/check.md lists).
#ifndef LOSSLESS_TESTS_ANSWER_CHECKER_H_
#define LOSSLESS_TESTS_ANSWER_CHECKER_H_

#include <string>
#include <vector>

#include "theory_checker.h"

namespace answer_checker {

using checker::fd;
using checker::mask;

struct exercise {
  int width = 0;  // attributes 0 .. width - 1
  std::vector<fd> fds;
  std::vector<mask> schemas;  // the rows of the tableau
  mask all() const { return (mask{1} << width) - 1; }
};

struct verdict {
  bool right = false;
  std::string category;  // "right" when right
};

// A tableau: by row, per attribute, -1 for "a", else the first row of the
// column that holds the same symbol.
using tableau = std::vector<std::vector<int>>;

tableau initial(const exercise& x);
// Every tableau that some sequence of applications takes `from` to.
std::vector<tableau> reachable(const exercise& x, const tableau& from);
// The tableau where every chase ends.
tableau final_tableau(const exercise& x);
bool lossless(const exercise& x);

verdict lossless(const exercise& x, bool yes);
// `lost` is null when the answer names no lost dependency.
verdict preserving(const exercise& x, bool yes, const std::vector<fd>* lost);
verdict keys(const exercise& x, const std::vector<mask>& given);
verdict prime(const exercise& x, mask given);
verdict closure(const exercise& x, mask of, mask given);
verdict superkey(const exercise& x, mask k, bool yes);
verdict implies(const exercise& x, fd d, bool yes);
// Forms as theory_checker counts them: 0 1NF, 1 2NF, 2 3NF, 3 BCNF; `s`
// is a schema, or all() for R.
verdict normal_form(const exercise& x, mask s, int given);
verdict violations(const exercise& x, mask s, int form, const std::vector<fd>& given);
verdict cover(const exercise& x, const std::vector<fd>& given, bool canonical);
verdict decomposition(const exercise& x, const std::vector<mask>& given, bool third);
// `previous` is the last right tableau given before it (or the initial);
// `also_right` the tableaux of the tool's own chase that stand for it
// (after that pass; for the final one, the last and those with a row all
// "a"), right whatever the order of applications.
verdict tableau_answer(const exercise& x, const tableau& previous, const tableau& given, bool final,
                       const std::vector<tableau>& also_right = {});

}  // namespace answer_checker

#endif  // LOSSLESS_TESTS_ANSWER_CHECKER_H_
