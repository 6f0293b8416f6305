// SaveBatch.cpp — folding frames together for the writer.
// Needs only the standard library.
#include "platform/save/SaveBatch.h"

#include <algorithm>
#include <iterator>  // Required for: std::make_move_iterator()

namespace mv {

void SaveBatch::append(SaveBatch&& later) {
  // A later clear wipes out whatever this batch would have written.
  if (later.clearsAll) {
    changes.clear();
    clearsAll = true;
  }
  changes.insert(changes.end(), std::make_move_iterator(later.changes.begin()),
                 std::make_move_iterator(later.changes.end()));
  if (later.rewritesTables) {
    rows.clear();
    rewritesTables = true;
  }
  rows.insert(rows.end(), std::make_move_iterator(later.rows.begin()), std::make_move_iterator(later.rows.end()));
  durable = durable || later.durable;
  lastCommit = std::max(lastCommit, later.lastCommit);
  later.reset();
}

void SaveBatch::reset() noexcept {
  changes.clear();
  rows.clear();
  rewritesTables = false;
  clearsAll = false;
  durable = false;
  lastCommit = 0;
}

void SaveBatch::compact() {
  // Stable, so within a run of one key the last change made stays last.
  std::stable_sort(changes.begin(), changes.end(),
                   [](const Change& a, const Change& b) { return a.first < b.first; });
  auto out = changes.begin();
  for (auto run = changes.begin(); run != changes.end();) {
    auto next = std::find_if(run, changes.end(), [&](const Change& c) { return c.first != run->first; });
    Change& last = *std::prev(next);
    const bool moot = clearsAll && !last.second;  // removing a row the clear already deleted
    if (!moot) {
      if (&*out != &last) *out = std::move(last);
      ++out;
    }
    run = next;
  }
  changes.erase(out, changes.end());
  if (rows.empty()) return;
  // The same for the clients' rows: the last change of each row, in the order of the rows.
  std::stable_sort(rows.begin(), rows.end(), [](const RowChange& a, const RowChange& b) {
    return a.table != b.table ? a.table < b.table : a.id < b.id;
  });
  auto kept = rows.begin();
  for (auto run = rows.begin(); run != rows.end();) {
    auto next = std::find_if(run, rows.end(), [&](const RowChange& r) { return r.table != run->table || r.id != run->id; });
    RowChange& last = *std::prev(next);
    if (!(rewritesTables && !last.cells)) {
      if (&*kept != &last) *kept = std::move(last);
      ++kept;
    }
    run = next;
  }
  rows.erase(kept, rows.end());
}

}  // namespace mv
