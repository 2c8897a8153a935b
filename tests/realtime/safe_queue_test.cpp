// The queue between the link's threads and the game.
#include <thread>

#include <gtest/gtest.h>

#include "realtime/SafeQueue.h"

namespace {

// The tests fix the order in which items leave the queue and what a failed take does to its output
// argument. The second test fills the queue from one thread while another empties it in batches.
TEST(SafeQueue, TakesOldestFirstAndAllAtOnce) {
    Servers::SafeQueue<int> q;
    // Starts at 5 so that the reset to 0 on an empty queue is visible.
    int item = 5;
    EXPECT_FALSE(q.TryDequeue(item));
    EXPECT_EQ(item, 0);
    std::vector<int> all{9};
    EXPECT_FALSE(q.TryDequeueAll(all));
    EXPECT_TRUE(all.empty());
    for (int i = 1; i <= 4; ++i) q.Enqueue(i);
    EXPECT_TRUE(q.TryDequeue(item));
    EXPECT_EQ(item, 1);
    EXPECT_TRUE(q.TryDequeueAll(all));
    EXPECT_EQ(all, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(q.Count(), 0u);
}

TEST(SafeQueue, LosesNothingBetweenThreads) {
    Servers::SafeQueue<int> q;
    constexpr int N = 20000;
    std::thread producer([&] {
        for (int i = 0; i < N; ++i) q.Enqueue(i);
    });
    std::vector<int> seen, batch;
    while (static_cast<int>(seen.size()) < N)
        if (q.TryDequeueAll(batch)) seen.insert(seen.end(), batch.begin(), batch.end());
    producer.join();
    // Comparing every position catches a lost, doubled or swapped number alike.
    for (int i = 0; i < N; ++i) ASSERT_EQ(seen[static_cast<std::size_t>(i)], i);
}

}  // namespace
