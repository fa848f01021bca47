/*
 * Exercises the engine's basic services: reference counting and checked casts, the pool of
 * deferred releases, transforms and rects, seeded random numbers, the clock and the main queue.
 * Object lifetimes are observed through a counter that lives in the test and is bumped by the
 * tracked object's destructor. The random stream, clock, queue and current pool are reached
 * through static calls, so tests share their state. For that reason the random tests seed before
 * drawing and the queue tests drain before posting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <thread>
#include <vector>

#include "engine/core/AffineTransform.h"
#include "engine/core/Clock.h"
#include "engine/core/MainQueue.h"
#include "engine/core/Random.h"
#include "engine/core/RefPtr.h"
#include "engine/core/ReleasePool.h"

using namespace engine;

namespace {

struct Tracked : Ref {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    // Not owned. The int must outlive the object, because the destructor writes through this
    // pointer.
    int* deaths;
};

struct OtherBase {
    virtual ~OtherBase() = default;
    int other = 7;
};
// OtherBase is the second base and unrelated to Ref, so getting from a Ref* to it needs the
// object's run-time type and a pointer adjustment.
struct Mixed : Ref, OtherBase {};

}  // namespace

TEST(Ref, IdsGrowWithCreationOrderAndAreNeverZero) {
    auto a = makeRef<Mixed>();
    auto b = makeRef<Mixed>();
    EXPECT_NE(a->uniqueId(), 0u);
    EXPECT_LT(a->uniqueId(), b->uniqueId());
    std::uint64_t old = b->uniqueId();
    // Drops the sole reference, so the object is gone before `c` is made; `c` may reuse its memory
    // but must not reuse its id.
    b.reset();
    auto c = makeRef<Mixed>();
    EXPECT_GT(c->uniqueId(), old) << "ids are never reused";
}

TEST(Ref, IdsMadeOnSeveralThreadsAreDistinct) {
    constexpr int kEach = 5000;  // more than one thread's block of ids
    std::vector<std::uint64_t> ids[3];
    std::vector<std::thread> workers;
    for (auto& list : ids)
        workers.emplace_back([&list] {
            // The temporary dies at the end of the statement, so memory is recycled while ids must
            // not be. Each thread fills its own vector, which is why no lock is needed.
            for (int i = 0; i < kEach; ++i) list.push_back(makeRef<Mixed>()->uniqueId());
        });
    for (auto& worker : workers) worker.join();
    std::vector<std::uint64_t> all;
    for (const auto& list : ids) {
        // is_sorted lets equal neighbours pass; repeated ids are caught by the merged check below.
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end())) << "each thread's grow";
        all.insert(all.end(), list.begin(), list.end());
    }
    // Sorting puts equal ids side by side, so adjacent_find sees every duplicate, and puts the
    // smallest first, so one comparison rules out zero for the whole list.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_NE(all.front(), 0u);
}

TEST(Ref, CheckedCastWorksThroughMultipleInheritance) {
    auto m = makeRef<Mixed>();
    Ref* base = m.get();
    ASSERT_NE(refCast<OtherBase>(base), nullptr);
    EXPECT_EQ(refCast<OtherBase>(base)->other, 7);
    EXPECT_EQ(refCast<Tracked>(base), nullptr);
    EXPECT_EQ(refCast<Mixed>(static_cast<Ref*>(nullptr)), nullptr);
}

TEST(RefPtr, HoldsExactlyOneReference) {
    int deaths = 0;
    {
        RefPtr<Tracked> a = makeRef<Tracked>(&deaths);
        EXPECT_EQ(a->referenceCount(), 1u);
        RefPtr<Tracked> b = a;
        EXPECT_EQ(a->referenceCount(), 2u);
        b = a;  // self-assignment of the same object changes nothing
        EXPECT_EQ(a->referenceCount(), 2u);
        // A move hands over the reference: the count stays at 2 and `b` is left empty.
        RefPtr<Tracked> moved = std::move(b);
        EXPECT_EQ(a->referenceCount(), 2u);
        EXPECT_FALSE(b);
        // The first object loses this holder and drops from 2 to 1, leaving `a`. The second object
        // lives in `moved`, so both die at the end of the scope and `deaths` reaches 2.
        moved = makeRef<Tracked>(&deaths);  // old released after the new one is held
        EXPECT_EQ(a->referenceCount(), 1u);
    }
    EXPECT_EQ(deaths, 2);
}

TEST(ReleasePool, DrainReleasesOnceAndCatchesReleasesMadeWhileDraining) {
    int deaths = 0;
    struct Chain : Tracked {
        using Tracked::Tracked;
        ~Chain() override {
            // Runs while the pool is already draining, so drain() has to cope with entries added
            // during its own pass.
            if (next) next->autorelease();
        }
        Tracked* next = nullptr;
    };
    auto* first = new Chain(&deaths);
    first->next = new Tracked(&deaths);
    first->autorelease();
    RefPtr<Tracked> kept = createAutoreleased<Tracked>(&deaths);
    // One reference belongs to the pool and one to `kept`. The drain gives up the pool's, so the
    // object survives with a count of 1 and adds nothing to `deaths`.
    EXPECT_EQ(kept->referenceCount(), 2u);
    EXPECT_TRUE(ReleasePool::current().contains(kept.get()));

    ReleasePool::current().drain();
    EXPECT_EQ(deaths, 2) << "the chained object is released in the same drain";
    EXPECT_EQ(kept->referenceCount(), 1u);
    EXPECT_EQ(ReleasePool::current().size(), 0u);
}

TEST(AffineTransform, ComposesInvertsAndBoundsRects) {
    // Scale by 2, then translate by (10, 5).
    AffineTransform scale{2, 0, 0, 2, 0, 0};
    // The right-hand operand acts first: (1, 1) scales to (2, 2), then moves to (12, 7). The other
    // order would give (22, 12).
    AffineTransform m = AffineTransform::translation(10, 5) * scale;
    EXPECT_EQ(m.apply(Vec2{1, 1}), (Vec2{12, 7}));
    Vec2 back = m.inverse().apply(Vec2{12, 7});
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 1, 1e-5);
    // A matrix with zero determinant has no inverse; the result is then the identity.
    EXPECT_EQ((AffineTransform{0, 0, 0, 0, 1, 1}).inverse(), AffineTransform::identity());

    // A 90 degree turn of a 4x2 box gives a 2x4 box.
    AffineTransform turn{0, -1, 1, 0, 0, 0};
    Rect r = turn.apply(Rect{0, 0, 4, 2});
    EXPECT_FLOAT_EQ(r.size.width, 2);
    EXPECT_FLOAT_EQ(r.size.height, 4);
}

TEST(Rect, InclusiveAndStrictContainment) {
    Rect r{0, 0, 10, 10};
    EXPECT_TRUE(r.containsPoint({10, 10}));
    EXPECT_FALSE(r.containsPointStrictly({10, 10}));
    EXPECT_TRUE(r.containsPointStrictly({5, 5}));
    // Touching at the single corner (10, 10) counts as an intersection; a gap of 0.5 does not.
    EXPECT_TRUE(r.intersects(Rect{10, 10, 1, 1}));
    EXPECT_FALSE(r.intersects(Rect{10.5f, 0, 1, 1}));
}

TEST(Random, SeededStreamRepeatsAndStaysInRange) {
    Random::seed(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::rangeInt(90, 110));
    Random::seed(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::rangeInt(90, 110), first[i]);
    for (int v : first) {
        EXPECT_GE(v, 90);
        EXPECT_LE(v, 110);
    }
    for (int i = 0; i < 10000; ++i) {
        float u = Random::unit();
        ASSERT_GE(u, 0.f);
        ASSERT_LT(u, 1.f);
    }
    // Independent of the C library's stream.
    srand48(5);
    long expected = lrand48();
    srand48(5);
    // If unit() drew from the C library's state, the lrand48() after it would return the second
    // number of the stream instead of the first.
    Random::unit();
    EXPECT_EQ(lrand48(), expected);
}

// The same numbers on every compiler and standard library: a seed names one game.
TEST(Random, ASeedGivesTheSameDrawsEverywhere) {
    Random::seed(0);
    EXPECT_EQ(Random::next(), 11091344671253066420ull) << "xoshiro256** from splitmix64(0)";
    Random::seed(7);
    std::vector<int> dice;
    for (int i = 0; i < 6; ++i) dice.push_back(Random::rangeInt(1, 6));
    EXPECT_EQ(dice, (std::vector<int>{5, 2, 6, 6, 6, 6}));
    const int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    // The full int span holds 2^32 values, one more than a 32-bit unsigned can count, so the width
    // must be worked out in a wider type. Each draw continues the same stream, so reordering these
    // lines changes the expected numbers.
    EXPECT_EQ(Random::rangeInt(lowest, highest), -1886555454);
    EXPECT_EQ(Random::rangeInt(highest, lowest), -1698935349) << "bounds in either order";
    EXPECT_EQ(Random::rangeInt(lowest, highest), -413577322);
    EXPECT_FLOAT_EQ(Random::unit(), 0.15181607f);
    EXPECT_FLOAT_EQ(Random::unit(), 0.54136759f);
    EXPECT_EQ(Random::rangeInt(3, 3), 3);
}

TEST(Random, SmallRangesAreEven) {
    Random::seed(11);
    int counts[3] = {};
    for (int i = 0; i < 30000; ++i) ++counts[Random::rangeInt(-1, 1) + 1];
    // An even split is 30000 / 3 = 10000. The standard deviation is about 82, so 400 is a wide
    // margin, and the fixed seed makes the outcome repeatable.
    for (int count : counts) EXPECT_NEAR(count, 10000, 400);
}

TEST(Clock, AStoppedClockMovesOnlyWhenAdvancedAndNeverGoesBackWhenStartedAgain) {
    Clock::setWallSeconds(1'700'000'000);
    ASSERT_TRUE(Clock::isStopped());
    double start = Clock::monotonic();
    EXPECT_EQ(Clock::wallSeconds(), 1'700'000'000);
    Clock::advance(0.5);
    Clock::advance(0.5);
    EXPECT_EQ(Clock::wallSeconds(), 1'700'000'001) << "fractions add up";
    Clock::advance(-100);
    EXPECT_EQ(Clock::wallSeconds(), 1'700'000'001) << "never backwards";
    Clock::advance(86400);
    // 0.5 + 0.5 + 86400 = 86401; the step of -100 was ignored.
    EXPECT_DOUBLE_EQ(Clock::monotonic(), start + 86401);

    // Monotonic time must carry on from the advanced value, not fall back to the system's own
    // reading. This also leaves the clock running for later tests.
    Clock::useSystemTime();
    EXPECT_FALSE(Clock::isStopped());
    EXPECT_GE(Clock::monotonic(), start + 86401);
    Clock::advance(1000);
    EXPECT_LT(Clock::monotonic(), start + 86401 + 1000) << "a running clock is not moved";
    std::int64_t now = Clock::wallSeconds();
    EXPECT_GT(now, 1'600'000'000) << "the calendar again";
}

TEST(MainQueue, RunsPostedWorkOnDrainInOrderAndDefersWorkPostedWhileDraining) {
    auto& queue = MainQueue::shared();
    queue.drain();
    std::vector<int> order;
    queue.post([&] {
        order.push_back(1);
        // Queued during the first drain, which therefore reports 2 and leaves this for the next
        // one. It refers to locals, so it has to run before the test returns.
        queue.post([&] { order.push_back(3); });
    });
    queue.post([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(queue.drain(), 2u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    queue.drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(MainQueue, AcceptsPostsFromOtherThreads) {
    auto& queue = MainQueue::shared();
    queue.drain();
    // Counts rounds of the loop below, not closures run. It is a cap that turns a lost post into a
    // failed assertion instead of an endless wait.
    std::atomic<int> ran{0};
    std::vector<int> seen;
    std::thread producer([&] {
        // The closures run on the draining thread, so `seen` is touched there alone and needs no
        // lock.
        for (int i = 0; i < 10000; ++i) queue.post([&seen, i] { seen.push_back(i); });
    });
    while (seen.size() < 10000) {
        queue.drain();
        std::this_thread::yield();
        if (++ran > 100000000) break;
    }
    // After the join nothing more can be posted, so one last drain empties the queue of this
    // test's work.
    producer.join();
    queue.drain();
    ASSERT_EQ(seen.size(), 10000u);
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(seen[i], i);
}
