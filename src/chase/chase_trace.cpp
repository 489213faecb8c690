// The recorders of the chase's trace.
#include "chase_trace.h"

#include <algorithm>
#include <utility>

// The returned reference points into `trace.steps`, so it holds only until the next step is
// appended there.
chase_trace::step& trace_step(chase_trace& trace, int64_t call, bool renaming, size_t fd,
                              int32_t col, int32_t group, int32_t u, int32_t v, int32_t after) {
  trace.steps.push_back({static_cast<int32_t>(call),
                         renaming,
                         static_cast<int32_t>(fd),
                         col,
                         group,
                         u,
                         v,
                         after,
                         {}});
  return trace.steps.back();
}

int32_t trace_group(chase_trace& trace, int32_t head, const std::vector<int32_t>& next_row) {
  size_t size = 0;
  for (int32_t r = head; r >= 0; r = next_row[r]) ++size;
  // The count never passes the limit, so the subtraction cannot wrap. With a limit of 10 and 7
  // rows counted, a group of 4 is left out (4 > 3), and after it even a group of 1.
  if (trace.groups_left_out || size > trace.group_row_limit - trace.group_row_count) {
    trace.groups_left_out = true;
    return -1;
  }
  trace.group_row_count += size;
  auto& rows = trace.groups.emplace_back();
  rows.reserve(size);
  for (int32_t r = head; r >= 0; r = next_row[r]) rows.push_back(r);
  return static_cast<int32_t>(trace.groups.size() - 1);
}

chase_trace::step& pass_order_steps::add(int32_t head, size_t rank, chase_trace::step step) {
  // As the vector may grow here, a step's writes must be done before the next one is added.
  held_.emplace_back(std::make_pair(head, rank), std::move(step));
  return held_.back().second;
}

void pass_order_steps::flush(chase_trace& trace) {
  // Pairs compare by head, then rank: (2,1), (0,1), (2,0) become (0,1), (2,0), (2,1).
  std::stable_sort(held_.begin(), held_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& entry : held_) {
    auto& writes = entry.second.writes;
    // The shortcut writes a class's dirty rows before its clean ones, so the writes need sorting
    // too.
    std::sort(
        writes.begin(), writes.end(),
        [](const chase_trace::write& a, const chase_trace::write& b) { return a.row < b.row; });
    trace.steps.push_back(std::move(entry.second));
  }
  held_.clear();
}
