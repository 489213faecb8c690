// The writers of a class's judgments: text for people, JSON Lines (an
// object per student, then one for the class), and a CSV grade sheet (a
// row per student, a column per part). The judgments come from the check
// model, which knows nothing of these.
#ifndef LOSSLESS_CHECK_RENDER_H_
#define LOSSLESS_CHECK_RENDER_H_

#include <string>
#include <vector>

#include "check.h"

struct check_render_options {
  bool scored = false;                    // a rubric was given: write the scores
  std::vector<sheet_fault> class_faults;  // of the class file itself
};

std::string render_check_text(const std::vector<graded_sheet>& sheets,
                              const std::vector<part_summary>& summary,
                              const check_render_options& options);
std::string render_check_json(const std::vector<graded_sheet>& sheets,
                              const std::vector<part_summary>& summary,
                              const check_render_options& options);
std::string render_check_csv(const std::vector<graded_sheet>& sheets,
                             const check_render_options& options);

#endif  // LOSSLESS_CHECK_RENDER_H_
