/*
 * Connects coroutines to the world's scheduler. Each awaiter describes what it waits for in a
 * WaitState and hands it to World::SuspendCurrent, so it must be awaited from a routine the world
 * is running. A Routine owns its coroutine frame until Release passes it on.
 */
#include "engine/core/routine.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

#include <exception>

namespace engine {

// The exception ends here: the routine finishes as if it had returned, and a parent awaiting it
// carries on.
void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error("Exception in routine: {}", e.what());
    } catch (...) {
        Log::Error("Exception in routine");
    }
}

Routine::promise_type::NestedAwaiter Routine::promise_type::await_transform(Routine&& nested) {
    return NestedAwaiter{nested.Release(), this};
}

bool Routine::promise_type::NestedAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
    // The nested routine runs under the current routine's owner; the parent waits for it to end.
    World& world = World::Current();
    const uint64_t id = world.StartNestedRoutine(child);
    // A nested routine that has already ended leaves nothing to wait for; returning false resumes
    // the parent at once.
    if (!world.IsRoutineRunning(id)) return false;
    world.SuspendCurrent(WaitState{WaitKind::Routine, 0, {}, id});
    return true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle) handle.destroy();
        handle = o.handle;
        o.handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

void WaitFrame::await_suspend(std::coroutine_handle<Routine::promise_type>) const noexcept {
    World::Current().SuspendCurrent(WaitState{WaitKind::NextFrame, 0, {}, 0});
}
void WaitSeconds::await_suspend(std::coroutine_handle<Routine::promise_type>) const noexcept {
    // The wait is stored as an absolute deadline: 0.5 seconds asked for at time 10 gives 10.5.
    World::Current().SuspendCurrent(WaitState{WaitKind::ScaledSeconds, Time::Now() + seconds, {}, 0});
}
void WaitRealSeconds::await_suspend(std::coroutine_handle<Routine::promise_type>) const noexcept {
    World::Current().SuspendCurrent(WaitState{WaitKind::RealSeconds, Time::RealNow() + seconds, {}, 0});
}
void WaitEndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type>) const noexcept {
    World::Current().SuspendCurrent(WaitState{WaitKind::EndOfFrame, 0, {}, 0});
}
WaitUntil::WaitUntil(std::function<bool()> condition) : ticket(World::Current().StashCondition(std::move(condition))) {}

void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type>) const noexcept {
    World& world = World::Current();
    // Taking the condition by its ticket moves it from the world's stash into the wait state.
    world.SuspendCurrent(WaitState{WaitKind::Until, 0, world.TakeCondition(ticket), 0});
}

}  // namespace engine
