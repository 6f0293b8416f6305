// SaveBatch.h — changes of whole frames, as the save store hands them to its writer.
// Needs only the standard library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/save/SaveTable.h"

namespace mv {

/// What one or more consecutive frames changed: optionally "delete every row" first, then the
/// changes in the order they were made (a later one for the same key wins). Applying a batch in
/// one transaction leaves the file exactly as the last of its frames left the store.
struct SaveBatch {
  using Change = std::pair<std::string, std::optional<int32_t>>;  ///< key, new value or nullopt to remove

  /// Every row is deleted before `changes` are applied.
  bool clearsAll = false;
  /// In the order made: a flat vector, so handing a frame over allocates nothing for short keys.
  std::vector<Change> changes;
  /// A frame in it changed a durable key (an ownership, reward or selection flag): its
  /// transaction is synced to the disk before it counts as saved, so a power cut cannot undo it.
  bool durable = false;
  /// The store's commit number of the last frame in it; 0 when it holds none.
  uint64_t lastCommit = 0;

  /// A row of a client's table (SaveTable.h) put, or removed (no cells).
  struct RowChange {
    uint32_t table = 0;
    int64_t id = 0;
    std::optional<std::vector<SaveCell>> cells;
  };
  /// Every client table is emptied before `rows` are applied (a whole file written elsewhere).
  /// The store's own clear() never does this: it clears values, not a client's rows.
  bool rewritesTables = false;
  /// In the order made; a later change of the same row wins.
  std::vector<RowChange> rows;

  /// True when applying the batch would change nothing.
  bool empty() const noexcept { return !clearsAll && changes.empty() && rows.empty() && !rewritesTables; }
  /// Appends a later frame (same effect as applying both in turn); leaves `later` empty for reuse.
  void append(SaveBatch&& later);
  /// Keeps one change per key (the last), sorted by key; drops removals a clear makes moot.
  void compact();
  /// Empties the batch for reuse, keeping the capacity of `changes`.
  void reset() noexcept;
};

}  // namespace mv
