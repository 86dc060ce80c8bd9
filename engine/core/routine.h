#pragma once
// Timed routines: step-wise behaviours written as C++20 coroutines and resumed by the engine between frames.
//
//   Routine Blink() {
//       for (;;) { Toggle(); co_await WaitSeconds{0.5f}; }
//   }
//   StartRoutine(Blink());
//
// A routine belongs to the component that started it: it stops when that component is destroyed or its
// object is deactivated, and can be stopped earlier through its RoutineHandle. Routines resume after the
// frame's per-frame work (waits for frames, seconds and conditions) or at the end of the frame (WaitEndOfFrame).
#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, Until, Routine };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;                 // absolute scaled or real time, for the seconds waits
    std::function<bool()> condition;  // for Until
    uint64_t routineId = 0;           // for Routine: the nested routine being waited for
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // `co_await Other()` runs the other routine to its end, under the same owner.
        struct NestedAwaiter {
            std::coroutine_handle<promise_type> child;
            promise_type* parent;
            bool await_ready() const noexcept { return false; }
            bool await_suspend(std::coroutine_handle<>) noexcept;
            void await_resume() const noexcept {}
        };
        NestedAwaiter await_transform(Routine&& nested);
        template <typename W>
        W&& await_transform(W&& waiter) {
            return std::forward<W>(waiter);
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();
    // Gives up ownership of the coroutine frame (the scheduler takes it).
    std::coroutine_handle<promise_type> Release() {
        auto h = handle;
        handle = {};
        return h;
    }
    bool Valid() const { return static_cast<bool>(handle); }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle(h) {}
    std::coroutine_handle<promise_type> handle;
};

// Identifies one started routine; stays valid (and harmless) after the routine ended.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
template <WaitKind K>
struct SimpleWait {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the next frame.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};
// Resumes once `seconds` of scaled time have passed (never while the time scale is 0).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};
// Resumes once `seconds` of real time have passed, whatever the time scale.
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};
// Resumes at the end of this frame, after late work and before destruction and drawing.
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};
// Resumes in the first routine pass in which the condition holds (checked from the next frame on).
// The awaiter itself holds only a ticket for the condition, which the world keeps: g++ 12 mishandles
// the lifetime of non-trivial temporaries in a co_await expression (`co_await WaitUntil{lambda}`), so
// the awaiter is kept trivially destructible.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> condition);
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
    uint64_t ticket = 0;
};

}  // namespace engine
