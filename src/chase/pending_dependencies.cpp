// The work list of dependencies that may be stale.
#include "pending_dependencies.h"

#include <algorithm>

void pending_dependencies::start(const dependency_columns& dependencies, int32_t cols) {
  count_ = dependencies.size();
  // Rounds up to whole words: 100 dependencies take two words and one summary word.
  words_.assign((count_ + 63) / 64, 0);
  summary_.assign((words_.size() + 63) / 64, 0);
  column_start_.assign(static_cast<size_t>(cols) + 1, 0);
  in_use_ = false;
  for (size_t d = 0; d < count_; ++d) {
    if (!dependencies.usable[d]) continue;
    // Counts go one place ahead so that the running sum below turns them into starts: counts 2, 0,
    // 3 become 0, 2, 2, 5.
    for (int32_t c : dependencies.shape_columns[dependencies.shape[d]]) ++column_start_[c + 1];
  }
  for (size_t c = 0; c < static_cast<size_t>(cols); ++c) column_start_[c + 1] += column_start_[c];
  column_dependencies_.resize(static_cast<size_t>(column_start_[cols]));
  // A copy of the starts serves as write positions, leaving column_start_ intact.
  std::vector<int32_t> filled(column_start_.begin(), column_start_.end() - 1);
  for (size_t d = 0; d < count_; ++d) {
    if (!dependencies.usable[d]) continue;
    for (int32_t c : dependencies.shape_columns[dependencies.shape[d]]) {
      column_dependencies_[filled[c]++] = static_cast<int32_t>(d);
    }
  }
}

size_t pending_dependencies::next_in_later_words(size_t word) const {
  for (size_t s = word / 64; s < summary_.size(); ++s) {
    uint64_t bits = summary_[s];
    // Only the first summary word is masked, to drop the words before `word`.
    if (s == word / 64) bits &= ~uint64_t{0} << (word % 64);
    if (bits != 0) {
      const size_t w = s * 64 + lowest_bit(bits);
      // A set summary bit promises a nonzero word, which lowest_bit needs; mark and visit keep
      // that true.
      return w * 64 + lowest_bit(words_[w]);
    }
  }
  return count_;
}

void pending_dependencies::plan_next_sweep(const std::vector<int32_t>& written) {
  const size_t most = count_ / 4;
  size_t held = 0;
  for (int32_t c : written) {
    held += static_cast<size_t>(column_start_[c + 1] - column_start_[c]);
    if (held > most) break;
  }
  if (held > most) {
    if (in_use_) {
      // Old marks must go, because the list may come into use again later and would then start
      // with them.
      std::fill(words_.begin(), words_.end(), 0);
      std::fill(summary_.begin(), summary_.end(), 0);
    }
    in_use_ = false;
    return;
  }
  // While in use, every dependency on a column written after its visit is
  // marked already.
  if (!in_use_) {
    for (int32_t c : written) note_written(c);
  }
  in_use_ = true;
}
