// The chase with tuple-generating steps: the tableau, its index of rows,
// the FD renamings, the MVD and JD rows, and the proof of a goal.
#include "tuple_chase.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Stops the chase from the depth of a step: past a limit.
struct stopped {};

// Holds the tableau as one flat vector with w_ symbols per row; 0 is the "a" symbol, and larger
// numbers are told apart within a column only, so a 2 in column 0 has nothing to do with a 2 in
// column 1. Rows are appended and never removed, even when a renaming makes two of them equal, so
// a row number stays valid for events, sources and the goal. Generated rows recombine symbols
// already in the tableau and a renaming removes a symbol from its column, so the chase would end
// even without limits.
class chase_run {
 public:
  chase_run(int32_t width, const std::vector<general_dependency>& dependencies,
            const chase_goal& goal, const tuple_chase_limits& limits, bool trace,
            tuple_chase_result& r)
      : w_(width), deps_(dependencies), goal_(goal), limits_(limits), trace_(trace), r_(r) {}

  // Alternates the two kinds of step: FDs go to a fixpoint first and again after each MVD or JD
  // that added rows, so tuple-generating steps work on a tableau with as few symbols as possible.
  // A bare return means that finish_goal or add_row has already set the status.
  void run(const std::vector<attribute_set>& a_columns) {
    for (size_t k = 0; k < a_columns.size(); ++k) {
      // Row k starts with its own symbol k + 1 outside its "a" columns. With width 3 and columns
      // {0, 1} and {0}, the rows are (0, 0, 1) and (0, 2, 2).
      std::vector<int32_t> row(static_cast<size_t>(w_), static_cast<int32_t>(k) + 1);
      for (int32_t c : a_columns[k]) row[static_cast<size_t>(c)] = 0;
      if (!add_row(row)) return;
      // Keeps added_by_ parallel to the rows; add_row extends last_writer_ but leaves this to its
      // callers.
      added_by_.push_back(-1);
    }
    r_.initial = cells_;
    r_.initial_rows = rows();
    // The goal may hold before any step, for instance when a starting row is "a" on all goal
    // columns; the proof is then empty.
    for (int32_t row = 0; row < rows(); ++row) {
      if (reaches(row)) return finish_goal(row);
    }
    try {
      bool changed = true;
      while (changed) {
        changed = false;
        if (apply_fds()) return;
        for (size_t d = 0; d < deps_.size(); ++d) {
          const general_dependency& dep = deps_[d];
          if (dep.kind == dependency_kind::fd) continue;
          // Since rows are never removed, comparing row counts is enough to tell whether the
          // dependency added something.
          const int32_t before = rows();
          const bool done = dep.kind == dependency_kind::mvd ? apply_mvd(static_cast<int32_t>(d))
                                                             : apply_jd(static_cast<int32_t>(d));
          if (done) return;
          if (rows() != before) {
            changed = true;
            if (apply_fds()) return;
          }
        }
      }
      // Reached only after a full pass in which no MVD or JD added a row, with the FDs at their
      // own fixpoint.
      r_.status = chase_status::fixpoint;
    } catch (const stopped&) {
    }
  }

 private:
  // Divides by the width, which run_tuple_chase has checked to be positive.
  int32_t rows() const { return static_cast<int32_t>(cells_.size() / static_cast<size_t>(w_)); }
  int32_t& at(int32_t row, int32_t c) {
    return cells_[static_cast<size_t>(row) * static_cast<size_t>(w_) + static_cast<size_t>(c)];
  }
  // The pointer goes into cells_, so the next add_row may invalidate it; the loops that add rows
  // fetch it afresh on each turn.
  const int32_t* row_of(int32_t row) const {
    return cells_.data() + static_cast<size_t>(row) * static_cast<size_t>(w_);
  }
  // Charges the work first and compares afterwards, so the recorded work can end above the limit.
  // It throws to leave nested loops and the recursion of join_level at once, so it may be called
  // only inside the try block of run.
  void count(uint64_t steps) {
    r_.work += steps;
    if (r_.work > limits_.work) {
      r_.status = chase_status::work_limit;
      throw stopped{};
    }
  }

  // Equal cells give equal hashes but not the reverse, so each lookup by this hash or hash_columns
  // compares the cells themselves before it treats two rows as matching.
  static uint64_t hash_cells(const int32_t* cells, int32_t n) {
    uint64_t h = 1469598103934665603ull;
    for (int32_t i = 0; i < n; ++i) {
      h ^= static_cast<uint32_t>(cells[i]);
      h *= 1099511628211ull;
    }
    return h;
  }
  static uint64_t hash_columns(const int32_t* row, const attribute_set& columns) {
    uint64_t h = 1469598103934665603ull;
    for (int32_t c : columns) {
      h ^= static_cast<uint32_t>(row[c]);
      h *= 1099511628211ull;
    }
    return h;
  }
  bool present(const std::vector<int32_t>& t) const {
    const auto range = index_.equal_range(hash_cells(t.data(), w_));
    for (auto it = range.first; it != range.second; ++it) {
      if (std::equal(t.begin(), t.end(), row_of(it->second))) return true;
    }
    return false;
  }
  // Needed after a renaming: the index is keyed by the contents of whole rows, and stale keys
  // would let present() miss a row and a duplicate be generated.
  void rebuild_index() {
    index_.clear();
    for (int32_t row = 0; row < rows(); ++row) index_.emplace(hash_cells(row_of(row), w_), row);
  }
  // False past the row limit.
  bool add_row(const std::vector<int32_t>& t) {
    // The limit itself is allowed: with a limit of 4 the fourth row goes in and the fifth is
    // refused. The refusal is a return value because the starting rows are added outside the try
    // block; add_generated turns it into a throw.
    if (static_cast<size_t>(rows()) + 1 > limits_.rows) {
      r_.status = chase_status::row_limit;
      return false;
    }
    cells_.insert(cells_.end(), t.begin(), t.end());
    index_.emplace(hash_cells(t.data(), w_), rows() - 1);
    if (trace_) last_writer_.insert(last_writer_.end(), static_cast<size_t>(w_), -1);
    return true;
  }

  // A negative goal row lets any row qualify, and an empty column list asks for "a" in the whole
  // row.
  bool reaches(int32_t row) const {
    if (goal_.none) return false;
    if (goal_.row >= 0 && row != goal_.row) return false;
    const int32_t* cells = row_of(row);
    if (goal_.columns.empty()) {
      return std::all_of(cells, cells + w_, [](int32_t s) { return s == 0; });
    }
    return std::all_of(goal_.columns.begin(), goal_.columns.end(),
                       [&](int32_t c) { return cells[c] == 0; });
  }

  // Records the goal row and, when tracing, reduces the events to the steps the goal depends on:
  // it starts from the event that added the row and the last writers of its goal columns, then
  // follows prerequisites until no new event turns up.
  void finish_goal(int32_t row) {
    r_.status = chase_status::goal;
    r_.goal_row = row;
    if (!trace_) return;
    // Back from the goal's cells through what each event rested on.
    std::vector<char> needed(events_prereq_.size(), 0);
    std::vector<int32_t> todo;
    auto need = [&](int32_t e) {
      if (e >= 0 && !needed[static_cast<size_t>(e)]) {
        needed[static_cast<size_t>(e)] = 1;
        todo.push_back(e);
      }
    };
    need(added_by_[static_cast<size_t>(row)]);
    for (int32_t c = 0; c < w_; ++c) {
      // The binary search needs the goal columns in ascending order; an empty list stands for
      // every column, as in reaches().
      const bool goal_column = goal_.columns.empty() ||
                               std::binary_search(goal_.columns.begin(), goal_.columns.end(), c);
      if (goal_column) need(last_writer(row, c));
    }
    while (!todo.empty()) {
      const int32_t e = todo.back();
      todo.pop_back();
      for (int32_t p : events_prereq_[static_cast<size_t>(e)]) need(p);
    }
    for (size_t e = 0; e < needed.size(); ++e) {
      if (needed[e]) r_.proof.push_back(r_.events[e].step);
    }
    // Events are stored in step order, and a renaming makes one event per rewritten cell under a
    // single step number, so repeats are adjacent. If two cells from step 4 are needed, the proof
    // lists 4 once.
    r_.proof.erase(std::unique(r_.proof.begin(), r_.proof.end()), r_.proof.end());
  }

  int32_t last_writer(int32_t row, int32_t c) const {
    return last_writer_[static_cast<size_t>(row) * static_cast<size_t>(w_) +
                        static_cast<size_t>(c)];
  }
  void set_last_writer(int32_t row, int32_t c, int32_t e) {
    last_writer_[static_cast<size_t>(row) * static_cast<size_t>(w_) + static_cast<size_t>(c)] = e;
  }

  // Renames `from` to `to` in column `c`, justified by rows u and v that
  // agree on FD d's left side. Returns whether the goal was reached.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
  bool rename(int32_t d, int32_t c, int32_t from, int32_t to, int32_t u, int32_t v) {
    const general_dependency& dep = deps_[static_cast<size_t>(d)];
    // Collected before any cell changes, because u is itself among the rewritten rows: read later,
    // its last writer in column c would be an event of this same renaming. As it is, prerequisites
    // always point to earlier events.
    std::vector<int32_t> base;
    if (trace_) {
      for (int32_t x : dep.left) {
        base.push_back(last_writer(u, x));
        base.push_back(last_writer(v, x));
      }
      base.push_back(last_writer(u, c));
      base.push_back(last_writer(v, c));
      base.push_back(added_by_[static_cast<size_t>(u)]);
      base.push_back(added_by_[static_cast<size_t>(v)]);
    }
    const int64_t step = ++step_;
    std::vector<int32_t> written;
    for (int32_t row = 0; row < rows(); ++row) {
      if (at(row, c) != from) continue;
      if (trace_) {
        chase_event e;
        e.step = step;
        e.dependency = d;
        e.row = row;
        e.column = c;
        e.from_symbol = from;
        e.to_symbol = to;
        e.from = {u, v};
        std::vector<int32_t> prereq = base;
        // The cell's previous writer and the row's origin are added per row, since they explain
        // why this cell held the old symbol at all; they must be read before set_last_writer
        // replaces the entry.
        prereq.push_back(last_writer(row, c));
        prereq.push_back(added_by_[static_cast<size_t>(row)]);
        clean(prereq);
        const auto index = static_cast<int32_t>(r_.events.size());
        r_.events.push_back(std::move(e));
        events_prereq_.push_back(std::move(prereq));
        set_last_writer(row, c, index);
      }
      at(row, c) = to;
      written.push_back(row);
    }
    // The scan and the index rebuilt: every cell once.
    count(static_cast<uint64_t>(rows()) * static_cast<uint64_t>(w_));
    rebuild_index();
    // Only rewritten rows can have come to satisfy the goal, so the others are not tested again.
    for (int32_t row : written) {
      if (reaches(row)) {
        finish_goal(row);
        return true;
      }
    }
    return false;
  }

  // Drops the -1 entries, which mark starting cells and rows that no event produced, then sorts
  // and removes repeats.
  static void clean(std::vector<int32_t>& events) {
    events.erase(std::remove(events.begin(), events.end(), -1), events.end());
    std::sort(events.begin(), events.end());
    events.erase(std::unique(events.begin(), events.end()), events.end());
  }

  // Every FD to a fixpoint; true when the goal was reached.
  bool apply_fds() {
    for (bool changed = true; changed;) {
      changed = false;
      for (size_t d = 0; d < deps_.size(); ++d) {
        const general_dependency& dep = deps_[d];
        if (dep.kind != dependency_kind::fd) continue;
        // Keeps the first row of each group that agrees on the left side. Comparing later rows
        // with that one is enough, since a pass without a renaming leaves each of them equal to it
        // on the right side. An empty left side puts all rows in one group.
        std::unordered_multimap<uint64_t, int32_t> first;
        for (int32_t row = 0; row < rows() && !changed; ++row) {
          count(dep.left.size() + 1);
          const uint64_t h = hash_columns(row_of(row), dep.left);
          int32_t u = -1;
          const auto range = first.equal_range(h);
          for (auto it = range.first; it != range.second && u < 0; ++it) {
            const int32_t* a = row_of(it->second);
            const int32_t* b = row_of(row);
            if (std::all_of(dep.left.begin(), dep.left.end(),
                            [&](int32_t x) { return a[x] == b[x]; })) {
              u = it->second;
            }
          }
          if (u < 0) {
            first.emplace(h, row);
            continue;
          }
          for (int32_t c : dep.right) {
            const int32_t s = at(u, c), t = at(row, c);
            if (s == t) continue;
            // The larger symbol gives way to the smaller: "a" wins.
            const bool u_gives = s > t;
            // The row whose symbol is replaced is passed first and the row whose symbol stays
            // second. If u holds 2 and the other row holds 0, 2 becomes 0 throughout the column
            // and u comes first.
            if (rename(static_cast<int32_t>(d), c, std::max(s, t), std::min(s, t),
                       u_gives ? u : row, u_gives ? row : u)) {
              return true;
            }
            // A renaming may alter left-side columns, which makes the hashes in `first` stale. The
            // flag ends the row loops of this FD and those after it, and the scan starts over from
            // the first FD.
            changed = true;
            break;
          }
        }
      }
    }
    return false;
  }

  // Adds `t` from `sources`, each giving the columns of its part; true when
  // the goal was reached.
  bool add_generated(int32_t d, const std::vector<int32_t>& t, const std::vector<int32_t>& sources,
                     const std::vector<const attribute_set*>& parts) {
    if (!add_row(t)) throw stopped{};
    const int32_t row = rows() - 1;
    if (trace_) {
      chase_event e;
      e.step = ++step_;
      e.dependency = d;
      e.added = true;
      e.row = row;
      e.from = sources;
      e.cells = t;
      // The new row rests on the origin of each source and on the last writers of just the cells
      // taken from it, so unrelated changes to a source stay out of the proof.
      std::vector<int32_t> prereq;
      for (size_t k = 0; k < sources.size(); ++k) {
        prereq.push_back(added_by_[static_cast<size_t>(sources[k])]);
        for (int32_t c : *parts[k]) prereq.push_back(last_writer(sources[k], c));
      }
      clean(prereq);
      const auto index = static_cast<int32_t>(r_.events.size());
      r_.events.push_back(std::move(e));
      events_prereq_.push_back(std::move(prereq));
      // The adding event counts as the writer of each cell in the new row, so a later step that
      // uses one of them leads back to it.
      for (int32_t c = 0; c < w_; ++c) set_last_writer(row, c, index);
      added_by_.push_back(index);
    } else {
      ++step_;
      added_by_.push_back(-1);
    }
    if (reaches(row)) {
      finish_goal(row);
      return true;
    }
    return false;
  }

  // Swaps the remaining columns between rows that agree on the left side. With left {0}, right {1}
  // and rows (0, 0, 1) and (0, 2, 2), the four pairs give both rows again, which are skipped, and
  // the new rows (0, 0, 2) and (0, 2, 1).
  bool apply_mvd(int32_t d) {
    const general_dependency& dep = deps_[static_cast<size_t>(d)];
    attribute_set left_right = set_union(dep.left, dep.right);
    attribute_set rest;
    for (int32_t c = 0; c < w_; ++c) {
      if (!std::binary_search(left_right.begin(), left_right.end(), c)) rest.push_back(c);
    }
    const attribute_set v_part = set_union(dep.left, rest);
    // Fixes the rows to be grouped; rows added below join no group in this call, and the next pass
    // of run looks at them.
    const int32_t n = rows();
    // Rows by their X part, in order; within a group, a row for each
    // distinct Y part and each distinct rest: the rows to add are their
    // pairs, so a group the MVD already holds costs its size, not its square.
    std::unordered_map<uint64_t, std::vector<int32_t>> by_hash;
    std::vector<std::vector<int32_t>> groups;
    for (int32_t row = 0; row < n; ++row) {
      count(dep.left.size() + 1);
      // One hash can belong to several groups, so the list holds group numbers and the first row
      // of each is compared with the current row.
      std::vector<int32_t>& heads = by_hash[hash_columns(row_of(row), dep.left)];
      int32_t g = -1;
      for (int32_t h : heads) {
        const int32_t* a = row_of(groups[static_cast<size_t>(h)].front());
        const int32_t* b = row_of(row);
        if (std::all_of(dep.left.begin(), dep.left.end(),
                        [&](int32_t x) { return a[x] == b[x]; })) {
          g = h;
          break;
        }
      }
      if (g < 0) {
        g = static_cast<int32_t>(groups.size());
        heads.push_back(g);
        groups.emplace_back();
      }
      groups[static_cast<size_t>(g)].push_back(row);
    }
    std::vector<int32_t> t(static_cast<size_t>(w_));
    for (const std::vector<int32_t>& group : groups) {
      if (group.size() < 2) continue;
      const std::vector<int32_t> ys = distinct_on(group, dep.right);
      const std::vector<int32_t> zs = distinct_on(group, rest);
      for (int32_t u : ys) {
        for (int32_t v : zs) {
          count(static_cast<uint64_t>(w_));
          const int32_t* a = row_of(u);
          const int32_t* b = row_of(v);
          // Copies v whole, then overwrites the left and right columns from u; on the left columns
          // the two agree.
          for (int32_t c = 0; c < w_; ++c) t[static_cast<size_t>(c)] = b[c];
          for (int32_t c : left_right) t[static_cast<size_t>(c)] = a[c];
          if (present(t)) continue;
          if (add_generated(d, t, {u, v}, {&left_right, &v_part})) return true;
        }
      }
    }
    return false;
  }

  // The first row of `rows` for each distinct part on `columns`, in order.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
  std::vector<int32_t> distinct_on(const std::vector<int32_t>& rows, const attribute_set& columns) {
    std::vector<int32_t> firsts;
    std::unordered_multimap<uint64_t, int32_t> seen;
    for (int32_t row : rows) {
      count(columns.size() + 1);
      const uint64_t h = hash_columns(row_of(row), columns);
      bool known = false;
      const auto range = seen.equal_range(h);
      for (auto it = range.first; it != range.second && !known; ++it) {
        const int32_t* a = row_of(it->second);
        const int32_t* b = row_of(row);
        known =
            std::all_of(columns.begin(), columns.end(), [&](int32_t c) { return a[c] == b[c]; });
      }
      if (!known) {
        seen.emplace(h, row);
        firsts.push_back(row);
      }
    }
    return firsts;
  }

  // The join of the projections of the rows on all components at once.
  bool apply_jd(int32_t d) {
    const general_dependency& dep = deps_[static_cast<size_t>(d)];
    const size_t n = dep.components.size();
    // Per component, a row for each distinct projection.
    std::vector<std::vector<int32_t>> reps(n);
    for (size_t k = 0; k < n; ++k) {
      std::unordered_multimap<uint64_t, int32_t> seen;
      for (int32_t row = 0; row < rows(); ++row) {
        count(dep.components[k].size() + 1);
        const uint64_t h = hash_columns(row_of(row), dep.components[k]);
        bool known = false;
        const auto range = seen.equal_range(h);
        for (auto it = range.first; it != range.second && !known; ++it) {
          const int32_t* a = row_of(it->second);
          const int32_t* b = row_of(row);
          known = std::all_of(dep.components[k].begin(), dep.components[k].end(),
                              [&](int32_t c) { return a[c] == b[c]; });
        }
        if (!known) {
          seen.emplace(h, row);
          reps[k].push_back(row);
        }
      }
    }
    std::vector<int32_t> value(static_cast<size_t>(w_), -1);
    std::vector<int32_t> chosen(n, -1);
    std::vector<const attribute_set*> parts;
    for (const attribute_set& c : dep.components) parts.push_back(&c);
    return join_level(d, dep, reps, 0, value, chosen, parts);
  }

  // Backtracking join: level k picks a row for component k that agrees with the columns already
  // fixed in `value`, where -1 means open. With components {0, 1} and {1, 2}, picking (0, 0, 1)
  // first gives (0, 0, -1), and the second component then accepts only rows with 0 in column 1. At
  // the last level a row not yet present is added.
  bool join_level(int32_t d, const general_dependency& dep,
                  const std::vector<std::vector<int32_t>>& reps, size_t k,
                  std::vector<int32_t>& value, std::vector<int32_t>& chosen,
                  const std::vector<const attribute_set*>& parts) {
    if (k == reps.size()) {
      count(static_cast<uint64_t>(w_));
      if (present(value)) return false;
      return add_generated(d, value, chosen, parts);
    }
    const attribute_set& component = dep.components[k];
    std::vector<int32_t> set_here;
    for (int32_t row : reps[k]) {
      count(component.size());
      const int32_t* cells = row_of(row);
      bool fits = true;
      for (int32_t c : component) {
        const int32_t v = value[static_cast<size_t>(c)];
        if (v >= 0 && v != cells[c]) {
          fits = false;
          break;
        }
      }
      if (!fits) continue;
      set_here.clear();
      for (int32_t c : component) {
        if (value[static_cast<size_t>(c)] < 0) {
          value[static_cast<size_t>(c)] = cells[c];
          set_here.push_back(c);
        }
      }
      chosen[k] = row;
      const std::vector<int32_t> undo = set_here;
      if (join_level(d, dep, reps, k + 1, value, chosen, parts)) return true;
      // Reopens just the columns this level filled; those set by earlier levels must keep their
      // symbols for the next candidate.
      for (int32_t c : undo) value[static_cast<size_t>(c)] = -1;
    }
    return false;
  }

  int32_t w_;
  // The dependencies, goal, limits and result are held by reference and must outlive the object;
  // run_tuple_chase keeps it on its own stack for the length of one call.
  const std::vector<general_dependency>& deps_;
  const chase_goal& goal_;
  const tuple_chase_limits& limits_;
  bool trace_;
  tuple_chase_result& r_;
  std::vector<int32_t> cells_;
  std::unordered_multimap<uint64_t, int32_t> index_;
  std::vector<int32_t> last_writer_;  // per cell: the event that last wrote it, -1 none
  std::vector<int32_t> added_by_;     // per row: the event that added it, -1 initial
  std::vector<std::vector<int32_t>> events_prereq_;
  int64_t step_ = 0;

 public:
  const std::vector<int32_t>& cells() const { return cells_; }
};

}  // namespace

const char* dependency_kind_name(dependency_kind kind) {
  switch (kind) {
    case dependency_kind::mvd:
      return "mvd";
    case dependency_kind::jd:
      return "jd";
    default:
      return "fd";
  }
}

// Runs one chase and copies out the tableau however it ended, so after a limit the result holds
// the rows built so far.
tuple_chase_result run_tuple_chase(int32_t width, const std::vector<attribute_set>& a_columns,
                                   const std::vector<general_dependency>& dependencies,
                                   const chase_goal& goal, const tuple_chase_limits& limits,
                                   bool trace) {
  tuple_chase_result r;
  r.width = width;
  r.row_limit = limits.rows;
  r.work_limit = limits.work;
  // Without columns there is nothing to chase, and the goal is not looked at.
  if (width <= 0) {
    r.status = chase_status::fixpoint;
    return r;
  }
  chase_run run(width, dependencies, goal, limits, trace, r);
  run.run(a_columns);
  r.tableau = run.cells();
  // When the starting rows alone pass the row limit, run returns before it saves them, so the rows
  // that did fit are kept as the initial tableau.
  if (r.initial.empty()) r.initial = r.tableau;
  return r;
}

// Puts the two undecided endings into words, using the limits that run_tuple_chase stored in the
// result, so the caller need not keep them.
std::string chase_refusal(const tuple_chase_result& r) {
  if (r.status == chase_status::row_limit) {
    return "the chase would pass " + std::to_string(r.row_limit) +
           " rows (the row limit): not decided";
  }
  if (r.status == chase_status::work_limit) {
    return "the chase took more than " + std::to_string(r.work_limit) +
           " steps (the work limit): not decided";
  }
  return "";
}
