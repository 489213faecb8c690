// The repeat detector: the hashes of the passes and the checkpoint.
#include "repeat_detector.h"

bool repeat_detector::after_pass(int64_t call, const std::vector<std::vector<int32_t>>& symbols) {
  if (check_at_ == call) {
    check_at_ = 0;
    if (hash_ == checkpoint_hash_ && symbols == checkpoint_) return true;
    drop_checkpoint();  // a collision
  }
  const auto [it, is_new] = call_of_hash_.emplace(hash_, call);
  if (!is_new && check_at_ == 0) {
    checkpoint_ = symbols;
    checkpoint_hash_ = hash_;
    repeat_of_ = call;
    check_at_ = call + (call - it->second);
    it->second = call;
  }
  return false;
}
