// FoldedBatch.h — committed frames the writer has not taken yet, folded to one change per key
// as they arrive, so a game thread waiting on nobody still uses bounded memory and time.
// Needs SaveBatch.
#pragma once

#include <cstddef>

#include "platform/base/KeyHash.h"
#include "platform/save/SaveBatch.h"

namespace mv {

class FoldedBatch {
 public:
  /// True when no frame is waiting.
  bool empty() const noexcept { return batch_.empty(); }
  /// Folds in a committed frame, leaving it empty: swapped in whole if first, else a lookup per change.
  void add(SaveBatch& frame);
  /// The folded changes, for handing over; whoever takes them leaves the batch empty.
  SaveBatch& batch() noexcept { return batch_; }

 private:
  SaveBatch batch_;
  KeyMap<size_t> index_;  // key -> its change in batch_; built only once a second frame comes
  bool indexed_ = false;
};

}  // namespace mv
