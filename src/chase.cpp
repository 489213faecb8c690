// The chase pass and what it keeps between passes.
#include <algorithm>
#include <charconv>
#include <map>
#include <string>
#include <utility>

#include "v_matrix.h"

namespace {

// A 64-bit key for a symbol standing in a cell (Zobrist hashing).
uint64_t cell_key(int32_t row, int32_t col, int32_t symbol) {
  uint64_t x = static_cast<uint64_t>(static_cast<uint32_t>(row)) * 0x9E3779B97F4A7C15ULL ^
               static_cast<uint64_t>(static_cast<uint32_t>(col)) * 0xC2B2AE3D27D4EB4FULL ^
               static_cast<uint64_t>(static_cast<uint32_t>(symbol)) * 0x165667B19E3779F9ULL;
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// Index of the lowest set bit of a nonzero word.
unsigned lowest_bit(uint64_t bits) {
#if defined(__GNUC__) || defined(__clang__)
  return static_cast<unsigned>(__builtin_ctzll(bits));
#else
  unsigned n = 0;
  for (; (bits & 1) == 0; bits >>= 1) ++n;
  return n;
#endif
}

void trace_write(chase_trace& trace, chase_trace::step& step, int32_t row, int32_t before) {
  if (++trace.write_count > trace.write_limit) trace.truncated = true;
  step.writes.push_back({row, before});
}

int32_t find_root(std::vector<int32_t>& parent, int32_t x) {
  while (parent[x] != x) {
    parent[x] = parent[parent[x]];
    x = parent[x];
  }
  return x;
}

}  // namespace

// Codes the initial tableau for the chase: "a" as 0, the initial symbol of
// row i as i + 1.
void v_matrix::start_chase() {
  chase.symbols.assign(static_cast<size_t>(col_count),
                       std::vector<int32_t>(static_cast<size_t>(row_count)));
  for (auto& column : chase.symbols) {
    for (int32_t i = 0; i < row_count; ++i) column[i] = i + 1;
  }
  for (int32_t i = 0; i < row_count; ++i) {
    for (const std::string& name : schemas[i]) chase.symbols[indexof(name)][i] = 0;
  }
  // Initially "a" is held by the rows whose schema has the column, and the
  // initial symbol of every other row by that row alone.
  const size_t symbol_count = static_cast<size_t>(row_count) + 1;
  chase.holders.assign(static_cast<size_t>(col_count) * symbol_count, 1);
  chase.first_a_row.assign(static_cast<size_t>(col_count), row_count);
  for (int32_t c = 0; c < col_count; ++c) holders_of(c)[0] = 0;
  for (int32_t i = 0; i < row_count; ++i) {
    for (const std::string& name : schemas[i]) {
      const int32_t c = indexof(name);
      int32_t* count = holders_of(c);
      ++count[0];
      count[i + 1] = 0;
      chase.first_a_row[c] = std::min(chase.first_a_row[c], i);
    }
  }
  chase.column_round.assign(static_cast<size_t>(col_count), -1);
  chase.symbol_open.assign(static_cast<size_t>(row_count) + 1, 0);
  chase.symbol_unseen.assign(static_cast<size_t>(row_count) + 1, 0);
  chase.column_written.assign(static_cast<size_t>(col_count), 0);
  chase.written_rows.assign(static_cast<size_t>(col_count), {});
  chase.log_base.assign(static_cast<size_t>(col_count), 0);
  chase.round_start.assign(static_cast<size_t>(col_count), 0);
  chase.row_stamp.assign(static_cast<size_t>(row_count), -1);
  chase.symbol_stamp.assign(static_cast<size_t>(row_count) + 1, -1);
  chase.symbol_rep.assign(static_cast<size_t>(row_count) + 1, -1);
  chase.written_cells.assign(
      (static_cast<size_t>(row_count) * static_cast<size_t>(col_count) + 63) / 64, 0);
}

// Resolves every dependency's names to columns, once.
void v_matrix::load_columns() {
  auto resolve = [&](const std::vector<std::string>& names, std::vector<int32_t>& columns) {
    bool usable = true;
    for (const std::string& name : names) {
      int32_t column = indexof(name);
      usable = usable && column >= 0;
      columns.push_back(column);
    }
    return usable;
  };
  const size_t count = fds.size();
  chase.fd_left.assign(count, {});
  chase.fd_right.assign(count, {});
  chase.fd_usable.assign(count, 0);
  chase.fd_record.assign(count, 0);
  chase.record_columns.clear();
  std::map<std::pair<std::vector<int32_t>, std::vector<int32_t>>, int32_t> record_of;
  for (size_t d = 0; d < count; ++d) {
    auto& left = chase.fd_left[d];
    auto& right = chase.fd_right[d];
    bool usable = resolve(fds[d].first, left);
    usable = resolve(fds[d].second, right) && usable;
    std::sort(left.begin(), left.end());
    left.erase(std::unique(left.begin(), left.end()), left.end());
    // Each right column once, in the order written, as a pass meets them;
    // none of the left: a group already agrees there, so they never change.
    std::vector<int32_t> kept;
    for (int32_t c : right) {
      if (!std::binary_search(left.begin(), left.end(), c) &&
          std::find(kept.begin(), kept.end(), c) == kept.end()) {
        kept.push_back(c);
      }
    }
    right = std::move(kept);
    // Nothing to write: such a dependency never changes a cell.
    chase.fd_usable[d] = usable && !right.empty();
    if (!chase.fd_usable[d]) {
      chase.fd_record[d] = -1;
      continue;
    }
    std::vector<int32_t> right_set = right;
    std::sort(right_set.begin(), right_set.end());
    const auto [it, is_new] = record_of.emplace(std::make_pair(left, right_set),
                                                static_cast<int32_t>(chase.record_columns.size()));
    if (is_new) {
      auto& columns = chase.record_columns.emplace_back(left);
      columns.insert(columns.end(), right_set.begin(), right_set.end());
    }
    chase.fd_record[d] = it->second;
  }
  // A left column that no dependency writes, holding no symbol twice, keeps
  // every class to one row: a dependency on it never writes.
  std::vector<char> written(static_cast<size_t>(col_count), 0);
  for (size_t d = 0; d < count; ++d) {
    if (!chase.fd_usable[d]) continue;
    for (int32_t c : chase.fd_right[d]) written[c] = 1;
  }
  std::vector<signed char> all_distinct(static_cast<size_t>(col_count), -1);
  auto distinct = [&](int32_t c) {
    if (all_distinct[c] < 0) {
      const int32_t* count = holders_of(c);
      all_distinct[c] = std::all_of(count, count + row_count + 1, [](int32_t n) { return n < 2; });
    }
    return all_distinct[c] == 1;
  };
  for (size_t d = 0; d < count; ++d) {
    if (!chase.fd_usable[d]) continue;
    for (int32_t c : chase.fd_left[d]) {
      if (!written[c] && distinct(c)) {
        chase.fd_usable[d] = 0;
        break;
      }
    }
  }
  chase.fd_applied.assign(chase.record_columns.size(), -1);
  chase.fd_seen.assign(chase.record_columns.size(), {});
}

// Whether the dependency may change something: neither it nor one acting
// alike has been applied yet, or a cell of one of its columns was written
// since. Applying a dependency twice changes nothing the second time.
bool v_matrix::is_stale(size_t fd) const {
  const int32_t record = chase.fd_record[fd];
  const int64_t applied = chase.fd_applied[record];
  if (applied < 0) return true;
  for (int32_t c : chase.record_columns[record]) {
    if (chase.column_written[c] > applied) return true;
  }
  return false;
}

// Sorts the rows into classes of equal projection on `left`. Leaves in
// `heads` the first row of every class of two or more rows, and chains the
// rows of each such class in ascending order through `next_row` (-1 ends).
void v_matrix::group_rows(const std::vector<int32_t>& left) {
  auto& next_row = chase.next_row;
  auto& tail = chase.class_tail;
  auto& heads = chase.heads;
  const int32_t rows = row_count;
  next_row.assign(static_cast<size_t>(rows), -1);
  tail.resize(static_cast<size_t>(rows));
  heads.clear();
  auto join = [&](int32_t head, int32_t row) {
    if (head == row) {
      tail[row] = row;
      return;
    }
    if (tail[head] == head) heads.push_back(head);
    next_row[tail[head]] = row;
    tail[head] = row;
  };

  if (left.empty()) {
    for (int32_t r = 0; r < rows; ++r) join(0, r);
    return;
  }
  if (left.size() == 1) {
    // Symbols of a column are 0..rows: index the first row of each directly.
    auto& first = chase.slots;
    first.assign(static_cast<size_t>(rows) + 1, -1);
    const auto& column = chase.symbols[left[0]];
    for (int32_t r = 0; r < rows; ++r) {
      int32_t& head = first[column[r]];
      if (head < 0) head = r;
      join(head, r);
    }
    return;
  }
  // A row alone with its symbol in the first left column is a class of its
  // own: only the others are hashed.
  auto& count = chase.first_count;
  count.assign(static_cast<size_t>(rows) + 1, 0);
  const auto& first = chase.symbols[left[0]];
  for (int32_t r = 0; r < rows; ++r) ++count[first[r]];
  size_t shared = 0;
  for (int32_t r = 0; r < rows; ++r) shared += count[first[r]] > 1;
  auto& table = chase.slots;
  size_t size = 2;
  int shift = 63;
  while (size < 2 * shared) {
    size *= 2;
    --shift;
  }
  table.assign(size, -1);

  // Up to three symbols of at most 2^21 values pack into one exact key.
  if (left.size() <= 3 && rows < (1 << 21)) {
    auto& keys = chase.slot_keys;
    keys.resize(size);
    const uint64_t radix = static_cast<uint64_t>(rows) + 1;
    for (int32_t r = 0; r < rows; ++r) {
      if (count[first[r]] < 2) {
        join(r, r);
        continue;
      }
      uint64_t key = 0;
      for (int32_t c : left) {
        key = key * radix + static_cast<uint64_t>(chase.symbols[c][r]);
      }
      size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift);
      while (table[slot] >= 0 && keys[slot] != key) slot = (slot + 1) & (size - 1);
      if (table[slot] < 0) {
        table[slot] = r;
        keys[slot] = key;
      }
      join(table[slot], r);
    }
    return;
  }
  auto same_projection = [&](int32_t a, int32_t b) {
    for (int32_t c : left) {
      if (chase.symbols[c][a] != chase.symbols[c][b]) return false;
    }
    return true;
  };
  for (int32_t r = 0; r < rows; ++r) {
    if (count[first[r]] < 2) {
      join(r, r);
      continue;
    }
    uint64_t h = 0;
    for (int32_t c : left) h = cell_key(0, c, chase.symbols[c][r]) ^ (h * 31);
    size_t slot = h & (size - 1);
    while (table[slot] >= 0 && !same_projection(table[slot], r)) {
      slot = (slot + 1) & (size - 1);
    }
    if (table[slot] < 0) table[slot] = r;
    join(table[slot], r);
  }
}

// Applies the dependency as apply_pass does, to the classes of the rows
// written in its columns since it last ran: the other classes were left
// alike by that run and still are, and so are the rows of these classes
// that were not written since (the clean rows). Returns 1 if a cell changed,
// 0 if none, and -1, with nothing done, where grouping all rows is needed or
// cheaper.
template <bool traced>
int v_matrix::apply_to_dirty_rows(size_t fd) {
  const size_t max_dirty = std::max<size_t>(64, static_cast<size_t>(row_count) / 16);
  const auto& left = chase.fd_left[fd];
  const int32_t record = chase.fd_record[fd];
  const auto& seen = chase.fd_seen[record];
  if (left.empty() || chase.fd_applied[record] < 0) return -1;
  const auto& first = chase.symbols[left[0]];
  const int32_t* holders = holders_of(left[0]);
  auto& dirty = chase.dirty;
  auto& row_stamp = chase.row_stamp;
  const int64_t stamp = chase.step;
  dirty.clear();
  size_t k = 0;
  for (int32_t c : chase.record_columns[record]) {
    const auto& log = chase.written_rows[c];
    const int64_t base = chase.log_base[c];
    if (seen[k] < base) return -1;
    for (size_t i = static_cast<size_t>(seen[k++] - base); i < log.size(); ++i) {
      const int32_t r = log[i];
      if (row_stamp[r] == stamp) continue;
      row_stamp[r] = stamp;
      // A row alone with its first left symbol is a class of its own.
      if (holders[first[r]] < 2) continue;
      if (dirty.size() == max_dirty) return -1;
      dirty.push_back(r);
    }
  }

  if (dirty.empty()) return 0;

  // One representative row per projection of the dirty rows, chained by
  // the symbol in the first left column, and found by its packed projection
  // where that fits in a key (as in group_rows).
  int32_t& first_a_row = chase.first_a_row[left[0]];
  // No row before this one holds the symbol: for "a", as far as known; for
  // the initial symbol of row k, row k, since a pass copies a symbol only
  // from the first row of a class to rows after it.
  auto first_row = [&](int32_t symbol) { return symbol == 0 ? first_a_row : symbol - 1; };
  // Per first left symbol: its classes without a clean row found yet, and
  // its rows not yet met by the search below.
  auto& symbol_open = chase.symbol_open;
  auto& symbol_unseen = chase.symbol_unseen;
  int32_t search_from = row_count;
  auto& symbol_stamp = chase.symbol_stamp;
  auto& symbol_rep = chase.symbol_rep;
  auto& reps = chase.reps;
  auto& rep_next = chase.rep_next;
  const bool packed = left.size() <= 3 && row_count < (1 << 21);
  const uint64_t radix = static_cast<uint64_t>(row_count) + 1;
  auto& table = chase.slots;
  auto& keys = chase.slot_keys;
  size_t size = 2;
  int shift = 63;
  while (size < 2 * dirty.size()) {
    size *= 2;
    --shift;
  }
  if (packed) {
    table.assign(size, -1);
    keys.resize(size);
  }
  auto slot_of = [&](int32_t row) {
    uint64_t key = 0;
    for (int32_t c : left) {
      key = key * radix + static_cast<uint64_t>(chase.symbols[c][row]);
    }
    size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift);
    while (table[slot] >= 0 && keys[slot] != key) slot = (slot + 1) & (size - 1);
    keys[slot] = key;
    return slot;
  };
  auto rep_of = [&](int32_t row) {
    const int32_t symbol = first[row];
    if (symbol_stamp[symbol] != stamp) return -1;
    if (packed) return table[slot_of(row)];
    int32_t j = symbol_rep[symbol];
    for (; j >= 0; j = rep_next[j]) {
      bool same = true;
      for (size_t l = 1; l < left.size() && same; ++l) {
        same = chase.symbols[left[l]][row] == chase.symbols[left[l]][reps[j]];
      }
      if (same) break;
    }
    return j;
  };
  reps.clear();
  rep_next.clear();
  // The dirty rows of each class, chained through `dirty_next`.
  auto& dirty_next = chase.dirty_next;
  auto& dirty_first = chase.dirty_first;
  dirty_next.assign(dirty.size(), -1);
  dirty_first.clear();
  for (size_t d = 0; d < dirty.size(); ++d) {
    const int32_t r = dirty[d];
    int32_t j = rep_of(r);
    if (j < 0) {
      const int32_t symbol = first[r];
      if (symbol_stamp[symbol] != stamp) {
        symbol_stamp[symbol] = stamp;
        symbol_rep[symbol] = -1;
        symbol_open[symbol] = 0;
        symbol_unseen[symbol] = holders[symbol];
        search_from = std::min(search_from, first_row(symbol));
      }
      ++symbol_open[symbol];
      rep_next.push_back(symbol_rep[symbol]);
      j = static_cast<int32_t>(reps.size());
      symbol_rep[symbol] = j;
      if (packed) table[slot_of(r)] = j;
      reps.push_back(r);
      dirty_first.push_back(-1);
    }
    dirty_next[d] = dirty_first[j];
    dirty_first[j] = static_cast<int32_t>(d);
  }

  // The first row of each class, and a clean row of it if there is one: the
  // search starts at the first row holding one of the classes' first left
  // symbols, and ends when every class has a clean row or has no more rows.
  auto& head = chase.class_head;
  auto& clean = chase.class_clean;
  head.assign(reps.size(), -1);
  clean.assign(reps.size(), -1);
  size_t open = reps.size();
  // Where the dirty rows share their first left symbol, jump from row to
  // row holding it.
  const int32_t only_symbol = first[reps[0]];
  bool one_symbol = true;
  for (int32_t r : reps) one_symbol = one_symbol && first[r] == only_symbol;
  const auto rows_end = first.begin() + row_count;
  for (int32_t s = search_from; s < row_count && open > 0; ++s) {
    if (one_symbol) {
      s = static_cast<int32_t>(std::find(first.begin() + s, rows_end, only_symbol) - first.begin());
      if (s == row_count) break;
    } else if (symbol_stamp[first[s]] != stamp) {
      continue;
    }
    const int32_t symbol = first[s];
    if (symbol == 0 && symbol_unseen[0] == holders[0]) first_a_row = s;
    const int32_t j = rep_of(s);
    if (j >= 0) {
      if (head[j] < 0) head[j] = s;
      if (clean[j] < 0 && row_stamp[s] != stamp) {
        clean[j] = s;
        --open;
        --symbol_open[symbol];
      }
    }
    if (--symbol_unseen[symbol] == 0) {
      open -= static_cast<size_t>(symbol_open[symbol]);
      symbol_open[symbol] = 0;
    }
  }

  bool changed = false;
  size_t rank = 0;  // of the column among the right columns
  for (int32_t c : chase.fd_right[fd]) {
    const auto& column = chase.symbols[c];
    for (size_t j = 0; j < reps.size(); ++j) {
      // "a" if a row of the class holds it, else the first row's symbol.
      int32_t target = column[head[j]];
      if (clean[j] >= 0 && column[clean[j]] == 0) target = 0;
      for (int32_t d = dirty_first[j]; d >= 0 && target != 0; d = dirty_next[d]) {
        if (column[dirty[d]] == 0) target = 0;
      }
      chase_trace::step* step = nullptr;
      // Records the write of `row` (before it is made) when tracing.
      auto record = [&](int32_t row) {
        if constexpr (traced) {
          if (step == nullptr) {
            // The symbol comes from the class's first row holding "a" (its
            // clean rows all hold one symbol: the first of them stands for
            // them all), or else from its first row.
            int32_t source = head[j];
            if (target == 0) {
              source = clean[j] >= 0 && column[clean[j]] == 0 ? clean[j] : row_count;
              for (int32_t d = dirty_first[j]; d >= 0; d = dirty_next[d]) {
                if (column[dirty[d]] == 0) source = std::min(source, dirty[d]);
              }
            }
            chase.pending_steps.push_back({{head[j], rank},
                                           {static_cast<int32_t>(chase.calls),
                                            false,
                                            static_cast<int32_t>(fd),
                                            c,
                                            -1,
                                            -1,
                                            source,
                                            target,
                                            {}}});
            step = &chase.pending_steps.back().second;
          }
          trace_write(*trace, *step, row, column[row]);
        }
      };
      for (int32_t d = dirty_first[j]; d >= 0; d = dirty_next[d]) {
        if (column[dirty[d]] != target) {
          record(dirty[d]);
          write_cell(dirty[d], c, target);
          changed = true;
        }
      }
      if (clean[j] < 0 || column[clean[j]] == target) continue;
      // The clean rows of the class, among the rows holding its first left
      // symbol.
      const int32_t symbol = first[clean[j]];
      int32_t unseen = holders[symbol];
      for (int32_t s = first_row(symbol); s < row_count && unseen > 0; ++s) {
        if (first[s] != symbol) continue;
        --unseen;
        if (row_stamp[s] != stamp && column[s] != target && rep_of(s) == static_cast<int32_t>(j)) {
          record(s);
          write_cell(s, c, target);
          changed = true;
        }
      }
    }
    ++rank;
  }
  if constexpr (traced) flush_traced_steps();
  return changed ? 1 : 0;
}

bool v_matrix::tracing() const { return trace != nullptr && !trace->truncated; }

int32_t v_matrix::trace_group(int32_t head) {
  size_t size = 0;
  for (int32_t r = head; r >= 0; r = chase.next_row[r]) ++size;
  if (trace->groups_left_out || size > trace->group_row_limit - trace->group_row_count) {
    trace->groups_left_out = true;
    return -1;
  }
  trace->group_row_count += size;
  auto& rows = trace->groups.emplace_back();
  rows.reserve(size);
  for (int32_t r = head; r >= 0; r = chase.next_row[r]) rows.push_back(r);
  return static_cast<int32_t>(trace->groups.size() - 1);
}

// Moves the steps that the shortcut recorded into the trace, in the order
// of a pass: by the group's first row, then by right column; the writes of
// a step by row. They touch distinct cells, so the order changes nothing.
void v_matrix::flush_traced_steps() {
  auto& pending = chase.pending_steps;
  std::stable_sort(pending.begin(), pending.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& entry : pending) {
    auto& writes = entry.second.writes;
    std::sort(
        writes.begin(), writes.end(),
        [](const chase_trace::write& a, const chase_trace::write& b) { return a.row < b.row; });
    trace->steps.push_back(std::move(entry.second));
  }
  pending.clear();
}

// Not const: it writes to the trace that the record points to.
// NOLINTNEXTLINE(readability-make-member-function-const)
chase_trace::step& v_matrix::trace_step(bool renaming, size_t fd, int32_t col, int32_t group,
                                        int32_t u, int32_t v, int32_t after) {
  trace->steps.push_back({static_cast<int32_t>(chase.calls),
                          renaming,
                          static_cast<int32_t>(fd),
                          col,
                          group,
                          u,
                          v,
                          after,
                          {}});
  return trace->steps.back();
}

inline void v_matrix::write_cell(int32_t row, int32_t col, int32_t symbol) {
  int32_t& cell = chase.symbols[col][row];
  chase.tableau_hash ^= cell_key(row, col, cell) ^ cell_key(row, col, symbol);
  int32_t* count = holders_of(col);
  --count[cell];
  ++count[symbol];
  if (symbol == 0) chase.first_a_row[col] = std::min(chase.first_a_row[col], row);
  cell = symbol;
  const size_t bit =
      static_cast<size_t>(row) * static_cast<size_t>(col_count) + static_cast<size_t>(col);
  uint64_t& word = chase.written_cells[bit / 64];
  const uint64_t mask = uint64_t{1} << (bit % 64);
  if ((word & mask) == 0) {
    word |= mask;
    // Past a sixteenth of the bitmap's words, the bitmap is swept instead.
    auto& list = chase.written_list;
    if (list.size() * 16 <= chase.written_cells.size()) list.push_back(bit);
  }
  if (chase.column_round[col] != chase.round) {
    chase.column_round[col] = chase.round;
    chase.round_columns.push_back(col);
  }
  chase.column_written[col] = chase.step;
  // A long log is dropped: the dependencies that have not read it group
  // all rows instead.
  auto& log = chase.written_rows[col];
  if (log.size() >= std::max<size_t>(256, static_cast<size_t>(row_count) / 4)) {
    chase.log_base[col] += static_cast<int64_t>(log.size());
    log.clear();
  }
  log.push_back(row);
}

// Gives the strings of `matrix` the symbols written since the last time:
// where many cells were written, in row order, sweeping the bitmap; where
// few were (as many as a sixteenth of its words), one by one, as listed.
void v_matrix::write_strings() {
  const size_t columns = static_cast<size_t>(col_count);
  char text[32] = {'b'};
  auto write_string = [&](size_t bit) {
    const size_t row = bit / columns, col = bit % columns;
    const int32_t symbol = chase.symbols[col][row];
    if (symbol == 0) {
      matrix[row][col] = distinguished_symbol;
      return;
    }
    char* end = std::to_chars(text + 1, text + 16, symbol - 1).ptr;
    end = std::to_chars(end, text + sizeof text, static_cast<int32_t>(col)).ptr;
    matrix[row][col].assign(text, end);
  };
  auto& list = chase.written_list;
  auto& words = chase.written_cells;
  if (list.size() * 16 <= words.size()) {
    for (size_t bit : list) {
      write_string(bit);
      words[bit / 64] = 0;
    }
  } else {
    for (size_t w = 0; w < words.size(); ++w) {
      for (uint64_t bits = words[w]; bits != 0; bits &= bits - 1) {
        write_string(w * 64 + lowest_bit(bits));
      }
      words[w] = 0;
    }
  }
  list.clear();
}

void v_matrix::note_applied(size_t fd) {
  const int32_t record = chase.fd_record[fd];
  chase.fd_applied[record] = chase.step;
  auto& seen = chase.fd_seen[record];
  seen.clear();
  for (int32_t c : chase.record_columns[record]) {
    seen.push_back(chase.log_base[c] + static_cast<int64_t>(chase.written_rows[c].size()));
  }
}

// Every dependency that a write of the previous round made stale has run
// since: the rows logged before this round began are needed no more.
void v_matrix::end_round() {
  write_strings();
  auto move_on = [&](int32_t c) {
    auto& log = chase.written_rows[c];
    const int64_t drop = chase.round_start[c] - chase.log_base[c];
    if (drop > 0) {
      log.erase(log.begin(), log.begin() + drop);
      chase.log_base[c] = chase.round_start[c];
    }
    chase.round_start[c] = chase.log_base[c] + static_cast<int64_t>(log.size());
  };
  // A column whose log neither grew in this round nor in the one before
  // holds no row logged before this round began.
  for (int32_t c : chase.last_round_columns) {
    if (chase.column_round[c] != chase.round) move_on(c);
  }
  for (int32_t c : chase.round_columns) move_on(c);
  chase.last_round_columns.swap(chase.round_columns);
  chase.round_columns.clear();
  ++chase.round;
}

// Applies one dependency as a pass does: within each class, every row gets
// "a" when some row of the class holds it, or else the first row's symbol.
// Rows of other classes keep the symbols being replaced.
bool v_matrix::apply_pass(size_t fd) {
  // While whole groups are recorded, every pass groups all rows.
  if (tracing() && !trace->groups_left_out) return apply_pass_traced(fd);
  const int dirty_result =
      tracing() ? apply_to_dirty_rows<true>(fd) : apply_to_dirty_rows<false>(fd);
  if (dirty_result >= 0) return dirty_result == 1;
  if (tracing()) return apply_pass_traced(fd);
  group_rows(chase.fd_left[fd]);
  bool changed = false;
  for (int32_t head : chase.heads) {
    for (int32_t c : chase.fd_right[fd]) {
      const auto& column = chase.symbols[c];
      int32_t target = column[head];
      for (int32_t r = head; r >= 0 && target != 0; r = chase.next_row[r]) {
        if (column[r] == 0) target = 0;
      }
      for (int32_t r = head; r >= 0; r = chase.next_row[r]) {
        if (column[r] != target) {
          write_cell(r, c, target);
          changed = true;
        }
      }
    }
  }
  return changed;
}

// apply_pass, recording its steps in the order of the pass written out:
// groups by first row, then the right columns as written.
bool v_matrix::apply_pass_traced(size_t fd) {
  group_rows(chase.fd_left[fd]);
  std::sort(chase.heads.begin(), chase.heads.end());
  bool changed = false;
  for (int32_t head : chase.heads) {
    int32_t group = -1;
    for (int32_t c : chase.fd_right[fd]) {
      const auto& column = chase.symbols[c];
      int32_t source = head;
      for (int32_t r = head; r >= 0; r = chase.next_row[r]) {
        if (column[r] == 0) {
          source = r;
          break;
        }
      }
      const int32_t target = column[source];
      chase_trace::step* step = nullptr;
      for (int32_t r = head; r >= 0; r = chase.next_row[r]) {
        if (column[r] == target) continue;
        if (step == nullptr) {
          if (group < 0) group = trace_group(head);
          step = &trace_step(false, fd, c, group, -1, source, target);
        }
        trace_write(*trace, *step, r, column[r]);
        write_cell(r, c, target);
        changed = true;
      }
    }
  }
  return changed;
}

// Applies one dependency as the textbook chase does: the symbols that a
// class holds in a right column become one, "a" winning, else the symbol of
// the lowest row of origin, and they are renamed throughout the column.
bool v_matrix::apply_renaming(size_t fd, std::vector<std::vector<int32_t>>& parent) {
  group_rows(chase.fd_left[fd]);
  bool changed = false;
  if (tracing()) {
    // Renamed one pair of symbols at a time, so that every step can be
    // shown on the tableau as it stands; the end result is the same.
    std::sort(chase.heads.begin(), chase.heads.end());
    for (int32_t c : chase.fd_right[fd]) {
      auto& column = chase.symbols[c];
      for (int32_t head : chase.heads) {
        int32_t group = -1;
        // The class's symbols all become its least: "a" (0), else the
        // initial symbol of the lowest row.
        int32_t v = head;
        for (int32_t r = head; r >= 0; r = chase.next_row[r]) {
          if (column[r] < column[v]) v = r;
        }
        for (int32_t u = head; u >= 0; u = chase.next_row[u]) {
          const int32_t before = column[u], after = column[v];
          if (before == after) continue;
          if (group < 0) group = trace_group(head);
          chase_trace::step& step = trace_step(true, fd, c, group, u, v, after);
          for (int32_t r = 0; r < row_count; ++r) {
            if (column[r] != before) continue;
            trace_write(*trace, step, r, before);
            write_cell(r, c, after);
          }
          changed = true;
        }
      }
    }
    return changed;
  }
  for (int32_t c : chase.fd_right[fd]) {
    auto& roots = parent[c];
    bool merged = false;
    for (int32_t head : chase.heads) {
      int32_t winner = find_root(roots, chase.symbols[c][head]);
      for (int32_t r = chase.next_row[head]; r >= 0; r = chase.next_row[r]) {
        winner = std::min(winner, find_root(roots, chase.symbols[c][r]));
      }
      for (int32_t r = head; r >= 0; r = chase.next_row[r]) {
        int32_t root = find_root(roots, chase.symbols[c][r]);
        if (root != winner) {
          roots[root] = winner;
          merged = true;
        }
      }
    }
    if (!merged) continue;
    for (int32_t r = 0; r < row_count; ++r) {
      int32_t root = find_root(roots, chase.symbols[c][r]);
      if (root == chase.symbols[c][r]) continue;
      write_cell(r, c, root);
    }
    changed = true;
  }
  return changed;
}

// Chases the tableau as it stands to the end, renaming symbols column-wide.
// The verdict is the textbook one: every write of the passes so far equated
// symbols that the textbook chase equates too.
void v_matrix::finish_by_renaming() {
  std::vector<std::vector<int32_t>>().swap(chase.checkpoint);
  std::vector<std::vector<int32_t>> parent(static_cast<size_t>(col_count));
  for (auto& roots : parent) {
    roots.resize(static_cast<size_t>(row_count) + 1);
    for (int32_t s = 0; s <= row_count; ++s) roots[s] = s;
  }
  bool changed = true;
  while (changed) {
    changed = false;
    for (size_t d = 0; d < fds.size(); ++d) {
      if (!chase.fd_usable[d] || !is_stale(d)) continue;
      ++chase.step;
      changed = apply_renaming(d, parent) || changed;
      note_applied(d);
    }
    end_round();
  }
}

bool v_matrix::algoritmus() {
  if (chase.fd_record.size() != fds.size()) load_columns();
  ++chase.calls;
  bool result = false;
  for (size_t d = 0; d < fds.size(); ++d) {
    if (!chase.fd_usable[d] || !is_stale(d)) continue;
    ++chase.step;
    result = apply_pass(d) || result;
    note_applied(d);
  }
  end_round();
  if (!result) return false;
  if (found_repeat()) {
    // Back at an earlier tableau: the passes would cycle forever.
    if (trace != nullptr) {
      trace->repeat_call = chase.calls;
      trace->repeat_of_call = chase.repeat_of;
    }
    finish_by_renaming();
  }
  return true;
}

// Whether the tableau after this call is one that an earlier call left.
// Every call's hash is kept; when a hash comes back, the tableau is saved
// and, if the passes really cycle, it comes back after as many calls again,
// when it is compared whole. So a cycle is caught within two of its periods
// from where it starts.
bool v_matrix::found_repeat() {
  const int64_t call = chase.calls;
  if (chase.repeat_check_at == call) {
    chase.repeat_check_at = 0;
    if (chase.tableau_hash == chase.checkpoint_hash && chase.symbols == chase.checkpoint) {
      return true;
    }
    std::vector<std::vector<int32_t>>().swap(chase.checkpoint);  // a collision
  }
  const auto [it, is_new] = chase.call_of_hash.emplace(chase.tableau_hash, call);
  if (!is_new && chase.repeat_check_at == 0) {
    chase.checkpoint = chase.symbols;
    chase.checkpoint_hash = chase.tableau_hash;
    chase.repeat_of = call;
    chase.repeat_check_at = call + (call - it->second);
    it->second = call;
  }
  return false;
}
