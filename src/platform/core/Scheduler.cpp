// Scheduler.cpp — the heap of waits and the routine records.
#include "platform/core/Scheduler.h"

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace mv {

void WaitSeconds::await_suspend(Routine::Handle h) const {
  Scheduler* s = h.promise().scheduler;
  if (s) s->suspend(h, secondsToNanos(seconds));
}

// Coroutine frames still suspended here belong to the scheduler, since start() released them from
// their Routine.
Scheduler::~Scheduler() {
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
}

void Scheduler::start(Routine routine, Component& owner) {
  Routine::Handle h = routine.release();
  if (!h) return;
  const uint64_t id = nextRoutine_++;
  h.promise().scheduler = this;
  h.promise().id = id;
  // The record must exist before resume(), which finds the routine by id. The body has not run
  // yet, because a Routine starts suspended.
  routines_.push_back({h, owner.gameObject().id()});
  routineIds_.push_back(id);
  ++live_;
  resume(id);
}

void Scheduler::suspend(Routine::Handle h, Nanos wait) {
  Entry e{};
  e.due = now_ + wait;
  e.seq = seq_++;
  e.kind = Kind::Resume;
  // The entry holds the id, not the handle: if the routine ends while it waits, resume() finds no
  // record and does nothing.
  e.routine = h.promise().id;
  push(e);
}

void Scheduler::invoke(Component& target, const OpInfo& op, Nanos delay, Nanos period, uint32_t epoch) {
  Entry e{};
  e.due = now_ + delay;
  e.seq = seq_++;
  e.kind = Kind::Invoke;
  e.object = target.gameObject().id();
  e.component = &target;
  e.op = &op;
  e.start = now_;
  e.delay = delay;
  e.period = period;
  e.epoch = epoch;
  push(e);
}

void Scheduler::destroyLater(ObjectId obj, Nanos delay) {
  Entry e{};
  e.due = now_ + delay;
  e.seq = seq_++;
  e.kind = Kind::Destroy;
  e.object = obj;
  push(e);
}

Scheduler::RoutineRecord* Scheduler::findRoutine(uint64_t id) {
  for (std::size_t i = 0; i < routineIds_.size(); ++i)
    if (routineIds_[i] == id) return &routines_[i];
  return nullptr;
}

void Scheduler::finish(uint64_t id) {
  for (std::size_t i = 0; i < routineIds_.size(); ++i) {
    if (routineIds_[i] != id) continue;
    if (routines_[i].handle) routines_[i].handle.destroy();
    // The last record fills the gap. Both vectors get the same move, so an index keeps meaning the
    // same routine in each.
    routines_[i] = routines_.back();
    routineIds_[i] = routineIds_.back();
    routines_.pop_back();
    routineIds_.pop_back();
    --live_;
    return;
  }
}

bool Scheduler::resume(uint64_t id) {
  RoutineRecord* r = findRoutine(id);
  if (!r) return false;
  if (!table_.get(r->owner)) {
    finish(id);
    return false;
  }
  Routine::Handle h = r->handle;
  h.resume();  // may start further routines: r is not valid past this line
  if (h.done()) finish(id);
  return true;
}

void Scheduler::endRoutinesOf(ObjectId obj) {
  // Backwards, because finish() moves the last record into slot i, and that one has been checked
  // already.
  for (std::size_t i = routines_.size(); i-- > 0;)
    if (routines_[i].owner == obj) finish(routineIds_[i]);
}

bool Scheduler::invokeDue(Entry& e) {
  // The object is looked up before e.component is followed, since the component is freed with its
  // object.
  if (!table_.get(e.object)) return false;
  if (e.component->invokeEpoch_ != e.epoch) return false;
  e.op->call(*e.component, 0);
  if (e.period <= 0) return false;
  if (!table_.get(e.object) || e.component->invokeEpoch_ != e.epoch) return false;
  ++e.k;
  // Counted from the planned first call, not from now: start 10 s, delay 1 s and period 0.5 s give
  // 11.5 s, then 12 s, even if a call came late.
  e.due = e.start + e.delay + static_cast<Nanos>(e.k) * e.period;
  return true;
}

void Scheduler::runDue() {
  const uint64_t cutoff = seq_;
  std::vector<Entry> deferred;
  while (!heap_.empty() && heap_.top().due <= now_) {
    Entry e = heap_.top();
    heap_.pop();
    if (e.seq >= cutoff) {  // scheduled during this pass: next frame at the earliest
      deferred.push_back(e);
      continue;
    }
    switch (e.kind) {
      case Kind::Resume: resume(e.routine); break;
      case Kind::Invoke:
        if (invokeDue(e)) {  // at most one call per frame, even for a timer that is behind
          e.seq = seq_++;
          deferred.push_back(e);
        }
        break;
      case Kind::Destroy:
        if (destroyNow_) destroyNow_(e.object);
        break;
    }
  }
  // Pushed back only after the loop: an entry that is still due would otherwise be popped again
  // and again in this pass.
  for (auto& e : deferred) push(e);
}

}  // namespace mv
