// FoldedBatch.cpp — folding committed frames on the game thread while the writer is busy.
// Needs SaveBatch.
#include "platform/save/FoldedBatch.h"

#include <algorithm>
#include <iterator>  // Required for: std::make_move_iterator()
#include <utility>

namespace mv {

void FoldedBatch::add(SaveBatch& frame) {
  if (batch_.empty()) {
    // The usual frame: the writer took the last batch, so this one goes over as it is.
    std::swap(batch_, frame);
    frame.reset();
    if (indexed_) {
      index_.clear();
      indexed_ = false;
    }
    return;
  }
  if (frame.clearsAll) {
    batch_.changes.clear();
    batch_.clearsAll = true;
    index_.clear();
    indexed_ = true;
  }
  if (!indexed_) {
    // A frame may name a key twice (removed, then written again); the index points at the
    // later change, which is the one that counts.
    for (size_t i = 0; i < batch_.changes.size(); ++i) index_.insert_or_assign(batch_.changes[i].first, i);
    indexed_ = true;
  }
  for (SaveBatch::Change& change : frame.changes) {
    if (const auto it = index_.find(change.first); it != index_.end()) {
      batch_.changes[it->second].second = change.second;
    } else {
      index_.emplace(change.first, batch_.changes.size());
      batch_.changes.push_back(std::move(change));
    }
  }
  // A client's rows change seldom (a few in a session): they go along unfolded.
  if (frame.rewritesTables) {
    batch_.rows.clear();
    batch_.rewritesTables = true;
  }
  batch_.rows.insert(batch_.rows.end(), std::make_move_iterator(frame.rows.begin()),
                     std::make_move_iterator(frame.rows.end()));
  batch_.durable = batch_.durable || frame.durable;
  batch_.lastCommit = std::max(batch_.lastCommit, frame.lastCommit);
  frame.reset();
}

}  // namespace mv
