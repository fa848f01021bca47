/*
 * Pins down the contracts of three building blocks: a keyed listener list, a create-on-first-use
 * service base and a reference-counting smart pointer. The listener tests record calls in local
 * variables captured by reference and compare the record after a dispatch. The service tests count
 * constructions and hook runs in static members, which live as long as the process, so each
 * service type here is used by one test only. The pointer tests hand the object the address of a
 * local counter that its destructor raises, and so notice a destruction without touching freed
 * memory.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "app/core/ObServer.h"
#include "app/core/Singlton.h"
#include "engine/core/ReleasePool.h"

namespace {

using Listeners = ObServer<struct ListenerTag, std::function<void(int)>>;

// Reports its own destruction through a counter that the test owns, so the counter must outlive
// the object. A null pointer, which is the default, turns the reporting off.
struct Tracked : engine::Ref {
    explicit Tracked(int* deaths = nullptr) : deaths(deaths) {}
    ~Tracked() override {
        if (deaths) ++*deaths;
    }
    int* deaths;
};
// Adds nothing but a distinct type, which lets the tests convert from a derived pointer to a base
// pointer.
struct Derived : Tracked {
    using Tracked::Tracked;
};

}  // namespace

TEST(ObServer, DispatchesInAscendingKeyOrderWithTheArguments) {
    Listeners list;
    std::vector<std::pair<int, int>> calls;
    // The keys are added out of order and one is negative, so plain insertion order would not
    // pass.
    for (int key : {30, -2, 7, 0}) list.add(key, [&calls, key](int v) { calls.emplace_back(key, v); });
    // Key 7 is already present and no dispatch is running, so this replaces its callback: the
    // record shows 70 where 7 would have stood.
    list.add(7, [&calls](int v) { calls.emplace_back(70, v); });
    list.pushevent(5);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{-2, 5}, {0, 5}, {70, 5}, {30, 5}}));
}

TEST(ObServer, AdditionsAndRemovalsDuringADispatchWaitForItsEnd) {
    Listeners list;
    std::vector<int> calls;
    // This callback runs first and changes the list while it is being walked. The first dispatch
    // must still give 1, 2, 3. Afterwards 1 and 2 are gone and 0 has come in, so the second one
    // gives 0, 3.
    list.add(1, [&](int) {
        calls.push_back(1);
        list.remove(2);  // still called in this dispatch
        list.add(0, [&](int) { calls.push_back(0); });
        list.add(3, [&](int) { calls.push_back(-3); });  // key 3 is present: the addition is dropped
        list.remove(1);
    });
    list.add(2, [&](int) { calls.push_back(2); });
    list.add(3, [&](int) { calls.push_back(3); });

    list.pushevent(0);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(list.contains(1));
    EXPECT_FALSE(list.contains(2));

    calls.clear();
    list.pushevent(0);
    // A 3 and not a -3 shows that key 3 kept its first callback.
    EXPECT_EQ(calls, (std::vector<int>{0, 3}));
}

TEST(ObServer, NestedDispatchesApplyChangesOnlyWhenTheOutermostEnds) {
    Listeners list;
    std::vector<int> calls;
    bool nested = false;
    list.add(1, [&](int depth) {
        calls.push_back(depth);
        // The inner pushevent reaches this same callback again, and without the flag it would
        // recurse without end.
        if (nested) return;
        nested = true;
        list.add(2, [&](int d) { calls.push_back(100 + d); });
        list.pushevent(depth + 1);
        EXPECT_FALSE(list.contains(2)) << "still deferred inside the outer dispatch";
    });
    list.pushevent(0);
    // The 0 comes from the outer dispatch and the 1 from the inner one. A 101 or 100 would mean
    // that key 2 was called before the outer dispatch had ended.
    EXPECT_EQ(calls, (std::vector<int>{0, 1}));
    EXPECT_TRUE(list.contains(2));
}

TEST(ObServer, MutedListsCallNobody) {
    Listeners list;
    int calls = 0;
    list.add(1, [&](int) { ++calls; });
    list.setMuted(true);
    list.pushevent(1);
    EXPECT_EQ(calls, 0);
    list.setMuted(false);
    list.pushevent(1);
    EXPECT_EQ(calls, 1);
}

TEST(ObServer, NestedMutesStaySilentUntilTheOutermostUnmute) {
    Listeners list;
    int calls = 0;
    list.add(1, [&](int) { ++calls; });
    list.mute();
    list.mute();
    list.unmute();
    list.pushevent(1);
    EXPECT_EQ(calls, 0) << "one mute still holds";
    list.unmute();
    list.unmute();  // one too many: ignored
    list.pushevent(1);
    EXPECT_EQ(calls, 1);
    list.mute();
    list.pushevent(1);
    EXPECT_EQ(calls, 1) << "an extra unmute did not leave a credit behind";
}

namespace {

// The counters are static so that a test can read them before an instance exists.
struct CountingService : Singlton<CountingService> {
    inline static int constructed = 0;
    inline static int created = 0;
    int seenByHook = 0;
    CountingService() { ++constructed; }
    void onCreate() override {
        ++created;
        // The hook may reach its own instance without creating a second one.
        seenByHook = shared().seenByHook + 1;
    }
};

// The pause before the value is written widens the window in which another thread could get hold
// of an instance whose hook has not finished. Such a thread would read 0 in place of 42.
struct RacedService : Singlton<RacedService> {
    inline static std::atomic<int> created{0};
    int value = 0;
    void onCreate() override {
        ++created;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        value = 42;
    }
};

}  // namespace

TEST(Singlton, CreatesOnFirstUseAndRunsTheHookOnce) {
    EXPECT_EQ(CountingService::constructed, 0);
    CountingService& first = CountingService::shared();
    CountingService& second = CountingService::shared();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(CountingService::constructed, 1);
    EXPECT_EQ(CountingService::created, 1);
    // The field starts at 0 and the hook stores 0 + 1. A second run of the hook would have left 2.
    EXPECT_EQ(first.seenByHook, 1);
}

TEST(Singlton, ThreadsRacingForTheFirstUseSeeOneFinishedInstance) {
    std::vector<std::thread> threads;
    // Sized up front so that each thread writes a slot of its own without a lock and no slot
    // moves. The values are read only after all threads are joined.
    std::vector<int> seen(8);
    for (int i = 0; i < 8; ++i) threads.emplace_back([&seen, i] { seen[i] = RacedService::shared().value; });
    for (auto& t : threads) t.join();
    EXPECT_EQ(RacedService::created, 1);
    for (int v : seen) EXPECT_EQ(v, 42);
}

TEST(IntrusivePtr, HoldsExactlyOneReference) {
    int deaths = 0;
    {
        Tracked* raw = new Tracked(&deaths);  // the creator's reference, dropped below
        IntrusivePtr<Tracked> a(raw);
        EXPECT_EQ(raw->referenceCount(), 2u);
        raw->release();
        // With the creator's reference gone, a alone accounts for 1 and this copy makes it 2. The
        // later move hands b's reference to moved, so the count stays at 2 until moved is reset.
        IntrusivePtr<Tracked> b = a;
        EXPECT_EQ(a->referenceCount(), 2u);
        b = a;
        b = a.get();
        EXPECT_EQ(a->referenceCount(), 2u) << "assigning the same object changes nothing";
        IntrusivePtr<Tracked> moved = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(a->referenceCount(), 2u);
        moved.reset();
        EXPECT_EQ(a->referenceCount(), 1u);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(IntrusivePtr, AssignmentRetainsTheNewObjectBeforeReleasingTheOld) {
    int deaths = 0;
    IntrusivePtr<Tracked> a = make_intrusive<Tracked>(&deaths);
    IntrusivePtr<Tracked> b = make_intrusive<Tracked>(&deaths);
    // The object that a held loses its last reference here, hence one death, and both pointers now
    // share the second object.
    a = b;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(b->referenceCount(), 2u);
    // Leaves a as the only holder. If the next assignment released before it retained, the count
    // would reach 0 and the object would be gone.
    b.reset();
    // An object kept alive only by the pointer it is assigned to survives.
    a = a.get();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(a->referenceCount(), 1u);
    IntrusivePtr<Tracked> base = make_intrusive<Derived>(&deaths);
    a = nullptr;
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(base);
}

TEST(IntrusivePtr, MakeIntrusiveLeavesTheReleasePoolAlone) {
    // The pool may already hold entries from elsewhere, so its size is compared with this starting
    // value and not with 0.
    std::size_t pooled = engine::ReleasePool::current().size();
    int deaths = 0;
    {
        IntrusivePtr<Tracked> p = make_intrusive<Tracked>(&deaths);
        EXPECT_EQ(p->referenceCount(), 1u);
        EXPECT_EQ(engine::ReleasePool::current().size(), pooled);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(IntrusivePtr, ConvertsUpAndComparesByObject) {
    IntrusivePtr<Derived> derived = make_intrusive<Derived>();
    IntrusivePtr<Tracked> base = derived;
    EXPECT_TRUE(base == derived);
    EXPECT_TRUE(base == derived.get());
    EXPECT_FALSE(base == nullptr);
    // One reference each for derived and base; the comparisons above leave the count as it was.
    EXPECT_EQ(derived->referenceCount(), 2u);
    // Pointers that compare equal must hash alike to work as keys of unordered containers, so the
    // hash has to follow the object's address.
    EXPECT_EQ(std::hash<IntrusivePtr<Tracked>>()(base), std::hash<Tracked*>()(derived.get()));
}
