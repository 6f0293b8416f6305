// SaveFigures.h — what the save store's writer thread has done so far: how far the file has
// come, and how long its transactions and checkpoints took. Read by the kill tests (which frame
// reached the file) and the benchmarks. Needs only the standard library.
#pragma once

#include <cstdint>

namespace mv {

struct SaveFigures {
  /// The commit number (SaveStore::commitCount() at that frame) of the last frame in the file.
  uint64_t savedCommit = 0;
  uint64_t transactions = 0;        ///< written, each one or more whole frames
  uint64_t syncedTransactions = 0;  ///< of those, synced to the disk (a durable key changed)
  uint64_t failedTransactions = 0;  ///< rolled back; their frames are retried
  uint64_t checkpoints = 0;         ///< log folded into the database (tried, failed ones too)
  int64_t transactionNanos = 0;     ///< total time in transactions, writer thread
  int64_t transactionNanosMax = 0;
  int64_t checkpointNanos = 0;      ///< total time in checkpoints, writer thread
  int64_t checkpointNanosMax = 0;
};

}  // namespace mv
