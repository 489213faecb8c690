// The exercise read once for every sheet, a sheet judged part by part, a
// rubric's points, and a class's summary per part.
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "check_judges.h"
#include "check_values.h"
#include "dependency_theory.h"
#include "explain.h"

// Prepares an exercise once, judges sheets against it, and turns the judgments into scores and a
// summary of the class. read_exercise comes first and must not have refused, since judging works
// from what it computes. judge_sheet sends parts through judge_part, but holds back tableaux given
// once so that judge_tableaux can judge them together. score_sheet and summarize both work on the
// finished judgments and do not need each other.
int32_t check_exercise::column_of(const std::string& name) const {
  const auto found = columns_by_name.find(name);
  return found == columns_by_name.end() ? -1 : found->second;
}

check_exercise read_exercise(std::istream& in, const read_options& reading) {
  check_exercise x;
  x.e = explain(in, reading);
  // On a refusal the rest stays unfilled, f included, so callers must test refused() before
  // judging.
  if (x.e.refused()) return x;
  for (size_t c = 0; c < x.e.attributes.size(); ++c) {
    x.columns_by_name[x.e.attributes[c]] = static_cast<int32_t>(c);
  }
  x.one_letter_names =
      std::all_of(x.e.attributes.begin(), x.e.attributes.end(), [](const std::string& name) {
        size_t n = 0;  // UTF-8 characters
        // Counts only the bytes that start a character, so a two-byte letter is still one.
        for (char c : name) n += (c & 0xC0) != 0x80;
        return n == 1;
      });
  for (const input_dependency& d : x.e.dependencies) {
    x.fds.push_back({d.left_columns, d.right_columns});
  }
  x.schemas = x.e.schema_columns;
  // Ascending, like the sets read_set makes.
  for (int32_t c = 0; c < x.e.columns; ++c) x.relation.push_back(c);
  if (x.e.relation_declared) {
    for (const std::string& name : x.e.relation) {
      const int32_t c = x.column_of(name);
      // Names that are no attribute, and repeated names, are passed over.
      if (c >= 0 && std::find(x.tableau_columns.begin(), x.tableau_columns.end(), c) ==
                        x.tableau_columns.end()) {
        x.tableau_columns.push_back(c);
      }
    }
  }
  // The student's order is used only if it has every column once. If R is declared with three of
  // four columns, 3 != 4 and the exercise's own order is taken.
  if (x.tableau_columns.size() != x.relation.size()) x.tableau_columns = x.relation;
  x.schema_names = x.e.schema_names;
  // Built before the reports and the preservation results, which all work from it.
  x.f.emplace(x.e.columns, x.fds);
  x.relation_report = analyse_schema(*x.f, x.relation);
  for (const attribute_set& s : x.schemas) x.schema_reports.push_back(analyse_schema(*x.f, s));
  preservation_cache cache;
  // One result per dependency in the order of fds, so both vectors share an index; the cache is
  // shared by all the calls.
  for (const dependency& d : x.fds) {
    x.preservation.push_back(preserves(*x.f, x.schemas, d, {}, &cache, false));
  }
  return x;
}

check_exercise read_exercise(std::string_view text, const read_options& reading) {
  std::istringstream in{std::string(text)};
  return read_exercise(in, reading);
}

// Fills in the name, line and answer first, so every outcome carries them; the judge for the kind
// then adds the verdict.
judgment judge_part(const check_exercise& x, const answer_sheet& sheet, const answer_part& p) {
  judgment j;
  j.part = p.name;
  j.line = p.line;
  j.answer = p.value;
  // Joining the lost list to the answer lets the summary tell apart two answers of "no" with
  // different lists.
  if (p.kind == part_kind::preserving && p.lost_given) j.answer += "; lost: " + p.lost;
  // A repeated part is wrong without a look at either answer, even if one or both are right.
  if (!p.repeated_on.empty()) {
    std::string lines = std::to_string(p.line);
    for (int64_t l : p.repeated_on) lines += ", " + std::to_string(l);
    wrong(j, "given twice", "given on lines " + lines + ": one answer a part");
    return j;
  }
  switch (p.kind) {
    case part_kind::lossless:
      judge_lossless(x, sheet, p, j);
      break;
    case part_kind::preserving:
      judge_preserving(x, p, j);
      break;
    case part_kind::keys:
      judge_keys(x, p, j);
      break;
    case part_kind::prime:
      judge_prime(x, p, j);
      break;
    case part_kind::closure:
      judge_closure(x, p, j);
      break;
    case part_kind::cover:
      judge_cover(x, p, false, j);
      break;
    case part_kind::canonical_cover:
      judge_cover(x, p, true, j);
      break;
    case part_kind::normal_form:
      judge_normal_form(x, p, j);
      break;
    case part_kind::superkey:
      judge_superkey(x, p, j);
      break;
    case part_kind::implies:
      judge_implies(x, p, j);
      break;
    case part_kind::violations:
      judge_violations(x, p, j);
      break;
    case part_kind::third_nf:
      judge_decomposition(x, p, normal_form::third, j);
      break;
    case part_kind::bcnf:
      judge_decomposition(x, p, normal_form::boyce_codd, j);
      break;
    case part_kind::fourth_nf:
      judge_fourth_decomposition(x, p, j);
      break;
    case part_kind::tableau_pass:
    case part_kind::tableau_final: {
      // A tableau depends on the ones before it: judged with them.
      answer_sheet alone = sheet;
      // The copy keeps the sheet's numbering but holds this part alone, with js as its single
      // matching judgment.
      alone.parts = {p};
      std::vector<judgment> js(1, j);
      judge_tableaux(x, alone, js);
      return js[0];
    }
  }
  return j;
}

graded_sheet judge_sheet(const check_exercise& x, const answer_sheet& sheet) {
  graded_sheet g;
  g.student = sheet.student;
  g.faults = sheet.faults;
  for (const answer_part& p : sheet.parts) {
    const bool tableau = p.kind == part_kind::tableau_pass || p.kind == part_kind::tableau_final;
    // A tableau given once gets an unjudged entry to hold its place, so g.parts keeps the same
    // indexes as sheet.parts. A repeated one gets its verdict from judge_part.
    if (tableau && p.repeated_on.empty()) {
      judgment j;
      j.part = p.name;
      j.line = p.line;
      j.answer = p.value;
      g.parts.push_back(j);
    } else {
      g.parts.push_back(judge_part(x, sheet, p));
    }
  }
  judge_tableaux(x, sheet, g.parts);
  return g;
}

// The part's own entry comes before "*"; with neither, the part is worth 0.
double rubric::points_of(const std::string& part) const {
  auto found = points.find(part);
  if (found == points.end()) found = points.find("*");
  return found == points.end() ? 0 : found->second;
}

// Stops at the first bad line, leaving the points read before it in r. If a part is listed twice,
// the later line holds.
bool read_rubric(std::string_view text, rubric& r, std::string& error) {
  int64_t line = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view content = trimmed(text.substr(start, end - start));
    start = end + 1;
    ++line;
    if (content.empty() || content.front() == '#') continue;
    // The last colon separates the points, so a part's name may itself contain one.
    const size_t colon = content.rfind(':');
    const std::string number(
        trimmed(content.substr(colon == std::string_view::npos ? 0 : colon + 1)));
    char* number_end = nullptr;
    const double points = std::strtod(number.c_str(), &number_end);
    // strtod stops at the first character it cannot use, so "2 points" fails on the rest. An empty
    // number would leave nothing over and needs its own test.
    if (colon == std::string_view::npos || number.empty() || *number_end != '\0' || points < 0) {
      error = "line " + std::to_string(line) + ": not PART: POINTS";
      return false;
    }
    // The part's name as judgments give it: a head of the notation without
    // its names spelt out is kept as written, lower case.
    r.points[lower_case(trimmed(content.substr(0, colon)))] = points;
  }
  return true;
}

void score_sheet(const rubric& r, graded_sheet& g) {
  // Starting from 0 lets a sheet be scored again, with another rubric for instance, without adding
  // up.
  g.score = 0;
  for (const judgment& j : g.parts) {
    // Both sides are in lower case, but the rest must match: points for "closure A,B" are not
    // found under "closure BA".
    if (j.right) g.score += r.points_of(lower_case(j.part));
  }
}

std::vector<part_summary> summarize(const std::vector<graded_sheet>& sheets) {
  std::vector<part_summary> parts;
  // Runs parallel to parts: entry k counts the wrong answers to part k by their text.
  std::vector<std::map<std::string, size_t>> wrong_answers;
  for (const graded_sheet& g : sheets) {
    for (const judgment& j : g.parts) {
      auto found = std::find_if(parts.begin(), parts.end(),
                                [&](const part_summary& s) { return s.part == j.part; });
      if (found == parts.end()) {
        parts.push_back({j.part, 0, 0, {}, {}, 0});
        wrong_answers.emplace_back();
        // push_back may have moved the elements, so the iterator is taken anew.
        found = parts.end() - 1;
      }
      ++found->answered;
      if (j.right) {
        ++found->right;
        continue;
      }
      ++found->categories[j.category];
      ++wrong_answers[static_cast<size_t>(found - parts.begin())][j.answer];
    }
  }
  for (size_t k = 0; k < parts.size(); ++k) {
    for (const auto& [answer, count] : wrong_answers[k]) {
      // Strictly greater, over a map in text order: if "no" and "yes" were each wrong twice, "no"
      // is reported.
      if (count > parts[k].most_common_wrong_count) {
        parts[k].most_common_wrong = answer;
        parts[k].most_common_wrong_count = count;
      }
    }
  }
  return parts;
}
