// The judges of the parts, one function each, and what they share: a
// judgment begun for a part, sets and closures written for reasons.
// Internal to the check library; judge_part dispatches to them.
#ifndef LOSSLESS_CHECK_JUDGES_H_
#define LOSSLESS_CHECK_JUDGES_H_

#include <string>
#include <vector>

#include "check.h"
#include "dependency_theory.h"

// "{A,B}".
std::string braces(const check_exercise& x, const attribute_set& s);
// "{A}+ = {A,C,D}", the closure under F.
std::string closure_text(const check_exercise& x, const attribute_set& s);
// "row 3", counted as the sheet counts.
std::string row_text(const answer_sheet& sheet, int32_t row);

// Sets the judgment right, or wrong with its category and reason.
void right(judgment& j, std::string reason);
void wrong(judgment& j, std::string category, std::string reason);

void judge_lossless(const check_exercise& x, const answer_sheet& sheet, const answer_part& p,
                    judgment& j);
void judge_preserving(const check_exercise& x, const answer_part& p, judgment& j);
void judge_keys(const check_exercise& x, const answer_part& p, judgment& j);
void judge_prime(const check_exercise& x, const answer_part& p, judgment& j);
void judge_closure(const check_exercise& x, const answer_part& p, judgment& j);
void judge_superkey(const check_exercise& x, const answer_part& p, judgment& j);
void judge_implies(const check_exercise& x, const answer_part& p, judgment& j);
void judge_normal_form(const check_exercise& x, const answer_part& p, judgment& j);
void judge_violations(const check_exercise& x, const answer_part& p, judgment& j);
void judge_cover(const check_exercise& x, const answer_part& p, bool canonical, judgment& j);
// A 4NF decomposition: covers R, no schema within another, lossless and
// every schema in 4NF by the chase with the MVDs and JDs too.
void judge_fourth_decomposition(const check_exercise& x, const answer_part& p, judgment& j);
void judge_decomposition(const check_exercise& x, const answer_part& p, normal_form form,
                         judgment& j);
// The tableaux of a sheet, judged together: each from the last right one
// before it (or the initial tableau).
void judge_tableaux(const check_exercise& x, const answer_sheet& sheet,
                    std::vector<judgment>& judgments);

#endif  // LOSSLESS_CHECK_JUDGES_H_
