// Scheduler.h — everything that waits game time: routines, invokes by operation name, delayed
// destroys. One min-heap ordered by due time, then by order of scheduling.
//
// A wait ends in the first frame whose game time is at or past its end. Something scheduled
// while due work runs never runs in that same pass. A repeating invoke keeps its own schedule
// (k-th call due at start + delay + k x period), so it does not drift.
#pragma once

#include <cstdint>     // Required for: uint64_t
#include <functional>  // Required for: std::function
#include <queue>    // Required for: std::priority_queue
#include <vector>   // Required for: std::vector

#include "platform/core/ObjectTable.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"

namespace mv {

class Component;
struct OpInfo;

class Scheduler {
 public:
  explicit Scheduler(const ObjectTable& table) : table_(table) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// Current game time as seen by waits scheduled now.
  void setNow(Nanos now) { now_ = now; }
  Nanos now() const { return now_; }

  /// Takes the routine, owned by `owner`, and runs it until its first wait.
  void start(Routine routine, Component& owner);
  /// Engine side of WaitSeconds.
  void suspend(Routine::Handle h, Nanos wait);
  /// Calls `op` on `target` after `delay` (and then every `period` if period > 0).
  void invoke(Component& target, const OpInfo& op, Nanos delay, Nanos period, uint32_t epoch);
  /// Destroys `obj` after `delay` (the callback does the destroying).
  void destroyLater(ObjectId obj, Nanos delay);
  /// Ends every routine owned by a component of the object `obj`.
  void endRoutinesOf(ObjectId obj);

  /// Who carries out a due delayed destroy.
  void setDestroyHandler(std::function<void(ObjectId)> fn) { destroyNow_ = std::move(fn); }
  /// Runs everything due at the current time.
  void runDue();

  std::size_t pending() const { return heap_.size(); }
  std::size_t routineCount() const { return live_; }

 private:
  enum class Kind : uint8_t { Resume, Invoke, Destroy };
  struct Entry {
    Nanos due;
    uint64_t seq;
    Kind kind;
    ObjectId object;            // owner (routine, invoke target) or the object to destroy
    Component* component;       // invoke target
    const OpInfo* op;           // invoke
    uint64_t routine;           // resume: routine id
    Nanos start, delay, period; // repeating invoke schedule
    uint64_t k;
    uint32_t epoch;
    bool operator>(const Entry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  struct RoutineRecord {
    Routine::Handle handle;
    ObjectId owner;
  };
  void push(Entry e) { heap_.push(e); }
  bool resume(uint64_t id);
  bool invokeDue(Entry& e);  // true if it should be pushed again
  RoutineRecord* findRoutine(uint64_t id);
  void finish(uint64_t id);

  const ObjectTable& table_;
  std::function<void(ObjectId)> destroyNow_;
  Nanos now_ = 0;
  uint64_t seq_ = 0;
  uint64_t nextRoutine_ = 1;
  std::size_t live_ = 0;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap_;
  std::vector<RoutineRecord> routines_;  // small: a handful per scene
  std::vector<uint64_t> routineIds_;     // parallel to routines_
};

}  // namespace mv
