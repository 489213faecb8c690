// The chase with added rows as an explanation: the verdict, what it rests
// on, and the counterexample's rows.
#include "explain_tuple_chase.h"

#include <algorithm>
#include <set>
#include <vector>

void explain_tuple_chase(explanation& e, const explain_limits& limits) {
  e.tuple_chased = true;
  e.tuple_chase = run_tuple_chase(e.columns, e.schema_columns, all_dependencies(e), chase_goal{},
                                  limits.tuple_chase, true);
  const tuple_chase_result& r = e.tuple_chase;
  if (!r.decided()) {
    e.fault_line = e.tuple_dependencies.front().line;
    e.fault_message = chase_refusal(r);
    return;
  }
  e.lossless = r.reached();
  e.all_a_row = r.goal_row;
  if (e.lossless) return;
  // The counterexample: the final tableau's distinct rows, in order.
  std::set<std::vector<int32_t>> seen;
  for (int32_t row = 0; row < r.rows(); ++row) {
    const auto begin = r.tableau.begin() + static_cast<std::ptrdiff_t>(row) * r.width;
    if (seen.insert(std::vector<int32_t>(begin, begin + r.width)).second) {
      e.relation_rows.push_back(row);
    }
  }
}
