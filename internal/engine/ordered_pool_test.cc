#include "internal/engine/ordered_pool.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "internal/base/error.h"

namespace corvantis::engine {
namespace {

// Item i may finish only after item i + 1 has: with a worker per item the
// last finishes first, yet they are handed on first to last.
TEST(OrderedPool, DeliversInItemOrderWhateverTheFinishOrder) {
  constexpr size_t kItems = 6;
  std::mutex mu;
  std::condition_variable cv;
  std::vector<bool> finished(kItems + 1, false);
  finished[kItems] = true;
  std::vector<size_t> finishOrder, delivered;
  OrderedPool(static_cast<int>(kItems))
      .Run(
          kItems,
          [&](size_t i) {
            std::unique_lock lock(mu);
            cv.wait(lock, [&] { return finished[i + 1]; });
            finished[i] = true;
            finishOrder.push_back(i);
            cv.notify_all();
            return i * 10;
          },
          [&](size_t i, size_t result) {
            EXPECT_EQ(result, i * 10);
            delivered.push_back(i);
          });
  EXPECT_EQ(finishOrder, (std::vector<size_t>{5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(delivered, (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
}

// Every item is worked on and delivered once, on the calling thread, with no
// more than kMaxInFlight at work at once however many workers are asked for.
TEST(OrderedPool, EachItemOnceOnTheCallerAndAtMostSixteenAtWork) {
  for (int workers : {-1, 0, 1, 2, 64}) {
    SCOPED_TRACE(workers);
    constexpr size_t kItems = 2000;
    std::vector<std::atomic<int>> worked(kItems);
    std::atomic<int> now{0}, peak{0};
    std::mutex mu;
    std::set<std::thread::id> threads;
    const std::thread::id caller = std::this_thread::get_id();
    size_t next = 0;
    OrderedPool(workers).Run(
        kItems,
        [&](size_t i) {
          int n = ++now;
          for (int p = peak.load(); n > p && !peak.compare_exchange_weak(p, n);) {
          }
          ++worked[i];
          {
            std::lock_guard lock(mu);
            threads.insert(std::this_thread::get_id());
          }
          --now;
          return std::make_unique<size_t>(i);  // results need only be movable
        },
        [&](size_t i, std::unique_ptr<size_t> result) {
          EXPECT_EQ(std::this_thread::get_id(), caller);
          EXPECT_EQ(i, next++);
          EXPECT_EQ(*result, i);
        });
    EXPECT_EQ(next, kItems);
    for (size_t i = 0; i < kItems; ++i) EXPECT_EQ(worked[i].load(), 1) << "item " << i;
    EXPECT_LE(peak.load(), kMaxInFlight);
    EXPECT_LE(threads.size(), static_cast<size_t>(std::clamp(workers, 1, kMaxInFlight)));
    EXPECT_FALSE(threads.contains(caller));
    if (workers <= 1) {
      EXPECT_EQ(threads.size(), 1u);
    }
  }
}

TEST(OrderedPool, NoItemsNoWork) {
  int calls = 0;
  OrderedPool(4).Run(
      0,
      [&](size_t) {
        ++calls;
        return 0;
      },
      [&](size_t, int) { ++calls; });
  EXPECT_EQ(calls, 0);
}

// A failed item is a value like any other: it stops nothing and keeps its place.
TEST(OrderedPool, FailuresTravelAsResults) {
  std::vector<std::string> got;
  OrderedPool(3).Run(
      7,
      [](size_t i) -> Result<size_t> {
        if (i % 3 == 1) return Fail("item " + std::to_string(i));
        return i;
      },
      [&](size_t, Result<size_t> r) { got.push_back(r ? std::to_string(*r) : r.error().message); });
  EXPECT_EQ(got, (std::vector<std::string>{"0", "item 1", "2", "3", "item 4", "5", "6"}));
}

}  // namespace
}  // namespace corvantis::engine
