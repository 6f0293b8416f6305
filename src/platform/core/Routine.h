// Routine.h — routines that wait seconds of game time (C++20 coroutines).
//
//   Routine LevelManager::ScoreCount() {
//     co_await WaitSeconds{1.0f};
//     ...
//     startRoutine(ScoreCount());   // a fresh instance counts its wait from this frame
//   }
//
// A routine belongs to the component that started it and ends with that component's object.
#pragma once

#include <coroutine>  // Required for: std::coroutine_handle
#include <exception>  // Required for: std::terminate()

#include "platform/core/Time.h"

namespace mv {

class Scheduler;

class Routine {
 public:
  struct promise_type {
    Scheduler* scheduler = nullptr;
    uint64_t id = 0;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  /// Gives up ownership of the coroutine (the scheduler takes it).
  Handle release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

/// Suspends the routine until `seconds` of game time have passed (at least until the next frame).
struct WaitSeconds {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace mv
