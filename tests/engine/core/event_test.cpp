/*
 * Covers callbacks, which pair a target with an operation, and events, which hold lists of them.
 * Handlers leave their traces in hit counters or in vectors captured by reference, and the tests
 * read these after each raise. Tests that create game objects set up a harness first, and
 * destruction needs a frame of it to take effect.
 */
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/testing/test_harness.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace engine;

namespace {
struct Listener : Component {
    int hits = 0;
    void Hit() { ++hits; }
    void Other() {}
};
// Not a component, so it shows that a callback can be bound to an ordinary object as well.
struct Plain {
    int hits = 0;
    void Hit() { ++hits; }
};
}  // namespace

TEST(Callback, EqualForTheSameTargetAndOperation) {
    engine::testing::Harness h;
    auto* a = GameObject::Create("A")->AddComponent<Listener>();
    auto* b = GameObject::Create("B")->AddComponent<Listener>();
    EXPECT_EQ(Callback<>::Bind(a, &Listener::Hit), Callback<>::Bind(a, &Listener::Hit));
    EXPECT_FALSE(Callback<>::Bind(a, &Listener::Hit) == Callback<>::Bind(b, &Listener::Hit));
    EXPECT_FALSE(Callback<>::Bind(a, &Listener::Hit) == Callback<>::Bind(a, &Listener::Other));
    // The two lambdas have different types and cannot be compared themselves. Equality rests on
    // the target and the key "x", which is what lets a handler be removed without keeping the
    // original callback.
    EXPECT_EQ(Callback<>::Make(a, "x", [] {}), Callback<>::Make(a, "x", [] {}));
}

TEST(Event, FreshCallbackRemovesTheLastEqualOne) {
    Plain p;
    Event<> ev;
    ev.Add(Callback<>::Bind(&p, &Plain::Hit));
    ev.Add(Callback<>::Bind(&p, &Plain::Hit));
    ev.Raise();
    EXPECT_EQ(p.hits, 2) << "a handler added twice runs twice";
    // Takes away one of the two equal entries, so the next raise adds one hit: 2 + 1 = 3.
    ev.Remove(Callback<>::Bind(&p, &Plain::Hit));
    ev.Raise();
    EXPECT_EQ(p.hits, 3);
    ev.Remove(Callback<>::Bind(&p, &Plain::Hit));
    ev.Remove(Callback<>::Bind(&p, &Plain::Hit));  // absent: nothing happens
    ev.Raise();
    EXPECT_EQ(p.hits, 3);
}

TEST(Event, RaisesTheListAsItStoodWhenTheRaiseBegan) {
    Event<> ev;
    std::vector<int> order;
    // Kept in a variable because the first handler removes it while the event is being raised. It
    // still runs in that raise.
    auto second = Callback<>::Make<void>(nullptr, "second", [&] { order.push_back(2); });
    ev.Add(Callback<>::Make<void>(nullptr, "first", [&] {
        order.push_back(1);
        ev.Remove(second);
        ev.Add(Callback<>::Make<void>(nullptr, "third", [&] { order.push_back(3); }));
    }));
    ev.Add(second);
    ev.Raise();
    EXPECT_EQ(order, (std::vector<int>{1, 2})) << "changes made during a raise wait for the next one";
    order.clear();
    ev.Raise();
    // This raise runs "first" and the "third" added last time, giving 1 then 3. The "third" added
    // during this raise has to wait again.
    EXPECT_EQ(order.front(), 1);
    EXPECT_EQ(order.back(), 3);
}

TEST(Event, SkipsAndDropsCallbacksWhoseTargetWasDestroyed) {
    engine::testing::Harness h;
    auto* l = GameObject::Create("L")->AddComponent<Listener>();
    Event<> ev;
    ev.Add(Callback<>::Bind(l, &Listener::Hit));
    Component::Destroy(l);
    // Destroy only marks the component; the frame carries the destruction out, after which the
    // event's entry has no live target.
    h.Frame();
    EXPECT_FALSE(ev.HasSubscribers());
    ev.Raise();  // under ASan a call on the dead listener would be caught here
    EXPECT_EQ(ev.Count(), 0);
}

TEST(Event, AThrowingHandlerStopsThatRaiseOnlyAndIsLogged) {
    engine::testing::Harness h;
    Event<int> ev;
    int after = 0;
    ev.Add(Callback<int>::Make<void>(nullptr, "throws", [](int) { throw std::runtime_error("boom"); }));
    ev.Add(Callback<int>::Make<void>(nullptr, "after", [&](int v) { after += v; }));
    ev.Raise(1);
    // The second handler would have made this 1. Reaching this line also shows that the exception
    // did not escape from Raise.
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(h.Log().ContainsSubstring("boom"));
}
