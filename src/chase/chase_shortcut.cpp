// The shortcut: a dependency applied as a pass applies it, but only to the
// classes of its dirty rows (the rows written in its columns since its shape
// last ran). The other classes were left alike by that run and still are,
// and so are the clean rows of these classes. It runs in four phases:
// collect the dirty rows; sort them into classes, one key row each; find
// each class's head and a clean row; write the classes.
#include <algorithm>

#include "chase_engine.h"
#include "v_matrix.h"

// Returns 1 if a cell changed, 0 if none, and -1, with nothing written,
// where grouping all rows is needed or cheaper.
template <bool traced>
int chase_engine::apply_to_dirty_rows(size_t fd) {
  const auto& left = dependencies_.left[fd];
  // A signed side groups all its rows at about one value a row.
  if (left.empty() || !log_.has_run(dependencies_.shape[fd]) || signatures_.side_of(fd) >= 0) {
    return -1;
  }
  if (!collect_dirty_rows(fd)) return -1;
  if (shortcut_.dirty.empty()) return 0;
  find_classes(fd);
  find_heads(fd);
  return write_classes<traced>(fd) ? 1 : 0;
}

// Lists the dirty rows, each once, leaving out those alone with their first
// left symbol (a class of their own). False where the log no longer holds
// them all, or where they are too many for the shortcut to pay.
bool chase_engine::collect_dirty_rows(size_t fd) {
  const size_t max_dirty = std::max<size_t>(64, static_cast<size_t>(tableau_.rows) / 16);
  const auto& left = dependencies_.left[fd];
  const int32_t shape = dependencies_.shape[fd];
  const auto& first = tableau_.symbols[left[0]];
  const int32_t* holders = tableau_.holders_of(left[0]);
  auto& dirty = shortcut_.dirty;
  auto& row_met = shortcut_.row_met;
  const int64_t now = applications_;
  dirty.clear();
  size_t k = 0;
  for (int32_t c : dependencies_.shape_columns[shape]) {
    const int32_t* begin = nullptr;
    const int32_t* end = nullptr;
    if (!log_.unseen_rows(shape, k++, c, &begin, &end)) return false;
    for (const int32_t* it = begin; it != end; ++it) {
      const int32_t r = *it;
      if (row_met[r] == now) continue;
      row_met[r] = now;
      if (holders[first[r]] < 2) continue;
      if (dirty.size() == max_dirty) return false;
      dirty.push_back(r);
    }
  }
  return true;
}

// The class of `row` among those found so far, or -1: by its packed key
// where the left symbols pack, else among the key rows of its first left
// symbol.
int32_t chase_engine::class_of(int32_t row) {
  const auto& left = *shortcut_.left;
  const int32_t symbol = tableau_.symbols[left[0]][row];
  if (shortcut_.symbol_met[symbol] != applications_) return -1;
  if (shortcut_.packed) {
    return shortcut_.classes_by_key.at(
        packed_key_table::key_of(tableau_.symbols, left, row, shortcut_.radix));
  }
  int32_t j = shortcut_.symbol_class[symbol];
  for (; j >= 0; j = shortcut_.key_row_next[j]) {
    const int32_t key_row = shortcut_.key_rows[j];
    bool same = true;
    for (size_t l = 1; l < left.size() && same; ++l) {
      same = tableau_.symbols[left[l]][row] == tableau_.symbols[left[l]][key_row];
    }
    if (same) break;
  }
  return j;
}

// Sorts the dirty rows into classes: the first dirty row met of a class is
// its key row, and its dirty rows are chained from class_first through
// dirty_next. Sets the row where the search for heads starts: the first
// row that may hold one of the classes' first left symbols.
void chase_engine::find_classes(size_t fd) {
  auto& s = shortcut_;
  const auto& left = dependencies_.left[fd];
  const auto& first = tableau_.symbols[left[0]];
  const int32_t* holders = tableau_.holders_of(left[0]);
  const int64_t now = applications_;
  s.left = &left;
  s.packed = packed_key_table::fits(left.size(), tableau_.rows);
  s.radix = static_cast<uint64_t>(tableau_.rows) + 1;
  if (s.packed) s.classes_by_key.reset(s.dirty.size());
  s.key_rows.clear();
  s.key_row_next.clear();
  s.dirty_next.assign(s.dirty.size(), -1);
  s.class_first.clear();
  s.search_from = tableau_.rows;
  for (size_t d = 0; d < s.dirty.size(); ++d) {
    const int32_t r = s.dirty[d];
    int32_t j = class_of(r);
    if (j < 0) {
      const int32_t symbol = first[r];
      if (s.symbol_met[symbol] != now) {
        s.symbol_met[symbol] = now;
        s.symbol_class[symbol] = -1;
        s.symbol_searching[symbol] = 0;
        s.symbol_rows_left[symbol] = holders[symbol];
        s.search_from = std::min(s.search_from, first_row_holding(left[0], symbol));
      }
      ++s.symbol_searching[symbol];
      s.key_row_next.push_back(s.symbol_class[symbol]);
      j = static_cast<int32_t>(s.key_rows.size());
      s.symbol_class[symbol] = j;
      if (s.packed) {
        s.classes_by_key.at(packed_key_table::key_of(tableau_.symbols, left, r, s.radix)) = j;
      }
      s.key_rows.push_back(r);
      s.class_first.push_back(-1);
    }
    s.dirty_next[d] = s.class_first[j];
    s.class_first[j] = static_cast<int32_t>(d);
  }
}

// The head of each class, and a clean row of it if there is one: the search
// runs down from the row find_classes set and ends when every class has a clean row or
// no rows of its first left symbol are left.
void chase_engine::find_heads(size_t fd) {
  auto& s = shortcut_;
  const int32_t lead = dependencies_.left[fd][0];
  const auto& first = tableau_.symbols[lead];
  const int32_t* holders = tableau_.holders_of(lead);
  int32_t& first_a_row = tableau_.first_a_row[lead];
  const int64_t now = applications_;
  const int32_t rows = tableau_.rows;
  s.class_head.assign(s.key_rows.size(), -1);
  s.class_clean.assign(s.key_rows.size(), -1);
  size_t searching = s.key_rows.size();
  // Where the dirty rows share their first left symbol, jump from row to
  // row holding it.
  const int32_t only_symbol = first[s.key_rows[0]];
  bool one_symbol = true;
  for (int32_t r : s.key_rows) one_symbol = one_symbol && first[r] == only_symbol;
  const auto rows_end = first.begin() + rows;
  for (int32_t r = s.search_from; r < rows && searching > 0; ++r) {
    if (one_symbol) {
      r = static_cast<int32_t>(std::find(first.begin() + r, rows_end, only_symbol) - first.begin());
      if (r == rows) break;
    } else if (s.symbol_met[first[r]] != now) {
      continue;
    }
    const int32_t symbol = first[r];
    if (symbol == 0 && s.symbol_rows_left[0] == holders[0]) first_a_row = r;
    const int32_t j = class_of(r);
    if (j >= 0) {
      if (s.class_head[j] < 0) s.class_head[j] = r;
      if (s.class_clean[j] < 0 && s.row_met[r] != now) {
        s.class_clean[j] = r;
        --searching;
        --s.symbol_searching[symbol];
      }
    }
    if (--s.symbol_rows_left[symbol] == 0) {
      searching -= static_cast<size_t>(s.symbol_searching[symbol]);
      s.symbol_searching[symbol] = 0;
    }
  }
}

// Writes each class in each right column: "a" if a row of the class holds
// it, else the head's symbol. The clean rows of a class all hold one symbol
// there, so the first clean row stands for them all until they are written.
template <bool traced>
bool chase_engine::write_classes(size_t fd) {
  auto& s = shortcut_;
  const int32_t lead = dependencies_.left[fd][0];
  const auto& first = tableau_.symbols[lead];
  const int32_t* holders = tableau_.holders_of(lead);
  const int32_t rows = tableau_.rows;
  const int64_t now = applications_;
  bool changed = false;
  size_t rank = 0;  // of the column among the right columns
  for (int32_t c : dependencies_.right[fd]) {
    const auto& column = tableau_.symbols[c];
    for (size_t j = 0; j < s.key_rows.size(); ++j) {
      const int32_t head = s.class_head[j], clean = s.class_clean[j];
      int32_t target = column[head];
      if (clean >= 0 && column[clean] == 0) target = 0;
      for (int32_t d = s.class_first[j]; d >= 0 && target != 0; d = s.dirty_next[d]) {
        if (column[s.dirty[d]] == 0) target = 0;
      }
      chase_trace::step* step = nullptr;
      auto write = [&](int32_t row) {
        if constexpr (traced) {
          if (step == nullptr) {
            // The symbol comes from the class's first row holding "a", or
            // else from its head.
            int32_t source = head;
            if (target == 0) {
              source = clean >= 0 && column[clean] == 0 ? clean : rows;
              for (int32_t d = s.class_first[j]; d >= 0; d = s.dirty_next[d]) {
                if (column[s.dirty[d]] == 0) source = std::min(source, s.dirty[d]);
              }
            }
            step = &held_steps_.add(head, rank,
                                    {static_cast<int32_t>(calls_),
                                     false,
                                     static_cast<int32_t>(fd),
                                     c,
                                     -1,
                                     -1,
                                     source,
                                     target,
                                     {}});
          }
          trace_write(*trace_, *step, row, column[row]);
        }
        write_cell(row, c, target);
        changed = true;
      };
      for (int32_t d = s.class_first[j]; d >= 0; d = s.dirty_next[d]) {
        if (column[s.dirty[d]] != target) write(s.dirty[d]);
      }
      if (clean < 0 || column[clean] == target) continue;
      // The clean rows of the class, among the rows holding its first left
      // symbol.
      const int32_t symbol = first[clean];
      int32_t rows_left = holders[symbol];
      for (int32_t r = first_row_holding(lead, symbol); r < rows && rows_left > 0; ++r) {
        if (first[r] != symbol) continue;
        --rows_left;
        if (s.row_met[r] != now && column[r] != target && class_of(r) == static_cast<int32_t>(j)) {
          write(r);
        }
      }
    }
    ++rank;
  }
  if constexpr (traced) held_steps_.flush(*trace_);
  return changed;
}

template int chase_engine::apply_to_dirty_rows<false>(size_t fd);
template int chase_engine::apply_to_dirty_rows<true>(size_t fd);
