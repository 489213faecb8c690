// The chase with added rows as an explanation: the verdict, what it rests
// on, and the counterexample's rows.
#include "explain_tuple_chase.h"

#include "explain_evidence.h"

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
  // The tableaux in the FD chase's fields too, for the readers of those:
  // the final one holds the added rows after the schemas' rows.
  e.initial = r.initial;
  e.final_tableau = r.tableau;
  e.relation_rows.clear();
  e.projections.clear();
  if (e.lossless || !e.dropped.empty()) return;
  // The counterexample: the final tableau's distinct rows, their
  // projections and join, as for the FD chase.
  e.join_tuple_limit = limits.join_tuples;
  build_counterexample(e);
  build_join_and_values(e, limits.join_tuples);
}
