// A pool that runs one task per item on a few threads and hands the results
// back on the calling thread in the items' order. Workers take the items in
// order and finish in any order; a finished result waits in its item's slot
// until every earlier one has been handed on, so whatever the caller builds
// from them never depends on which worker was quicker.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace corvantis::engine {

/// The most items worked on at the same time.
inline constexpr int kMaxInFlight = 16;

class OrderedPool {
 public:
  /// workers threads, clamped to 1..kMaxInFlight.
  explicit OrderedPool(int workers) : workers_(std::clamp(workers, 1, kMaxInFlight)) {}

  /// Runs work(i) for every i below count on the workers (no more of them
  /// than there are items), and deliver(i, result) on the calling thread for
  /// i = 0, 1, ... in turn, each as soon as its result and those before it
  /// are there. Each item is worked on and delivered once. work must not
  /// throw: a failure is part of its result.
  template <typename Work, typename Deliver>
  void Run(size_t count, Work&& work, Deliver&& deliver) const {
    using T = std::invoke_result_t<Work&, size_t>;
    if (count == 0) return;
    std::mutex mu;
    std::condition_variable cv;
    std::vector<std::optional<T>> slots(count);  // guarded by mu
    size_t waitingFor = SIZE_MAX;                // guarded by mu
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    const size_t n = std::min(static_cast<size_t>(workers_), count);
    threads.reserve(n);
    for (size_t w = 0; w < n; ++w) {
      threads.emplace_back([&] {
        for (size_t i; (i = next.fetch_add(1)) < count;) {
          T result = work(i);
          bool wake;
          {
            std::lock_guard lock(mu);
            slots[i].emplace(std::move(result));
            wake = waitingFor == i;
          }
          // The caller sleeps only on the slot it needs next, so no other
          // slot needs a wake-up call.
          if (wake) cv.notify_one();
        }
      });
    }
    for (size_t i = 0; i < count; ++i) {
      std::optional<T> result;
      {
        std::unique_lock lock(mu);
        waitingFor = i;
        cv.wait(lock, [&] { return slots[i].has_value(); });
        waitingFor = SIZE_MAX;
        result.swap(slots[i]);
      }
      deliver(i, std::move(*result));
    }
    for (std::thread& t : threads) t.join();
  }

 private:
  int workers_;
};

}  // namespace corvantis::engine
