#pragma once
// Callbacks that compare by target object and operation, and events built on them.
//
// Two callbacks are equal when they are bound to the same target and the same operation, so a caller
// removes a handler by binding a fresh callback for the same object and method:
//
//   ev.Add(Callback<>::Bind(this, &Cube::OnTimer));
//   ev.Remove(Callback<>::Bind(this, &Cube::OnTimer));
//
// When the target is a scene object or component, the callback holds it weakly: an event skips and
// drops a callback whose target has been destroyed, and never calls it.
#include "engine/core/log.h"
#include "engine/core/object.h"

#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace engine {

// Identity of an operation: a member-function pointer, a free function or a caller-chosen key.
class OperationKey {
public:
    OperationKey() = default;
    template <typename M>
    static OperationKey FromMember(M method) {
        static_assert(sizeof(M) <= sizeof(bytes));
        OperationKey k;
        std::memcpy(k.bytes, &method, sizeof(M));
        k.type = &typeid(M);
        return k;
    }
    // A named operation, for lambdas: Callback<>::Make(this, "hold", [this] { ... }).
    static OperationKey FromName(const char* name) {
        OperationKey k;
        k.name = name;
        k.type = &typeid(const char*);
        return k;
    }
    bool operator==(const OperationKey& o) const {
        if (type != o.type) return false;
        if (name || o.name) return name && o.name && std::strcmp(name, o.name) == 0;
        return std::memcmp(bytes, o.bytes, sizeof(bytes)) == 0;
    }

private:
    alignas(8) unsigned char bytes[16] = {};
    const char* name = nullptr;
    const std::type_info* type = nullptr;
};

template <typename... Args>
class Callback {
public:
    Callback() = default;

    // Binds a method of `target`. A target that is an engine::Object is held weakly.
    template <typename T, typename U, typename R>
    static Callback Bind(T* target, R (U::*method)(Args...)) {
        static_assert(std::is_base_of_v<U, T>, "the method must belong to the target's class");
        Callback c;
        c.SetTarget(target);
        c.op = OperationKey::FromMember(method);
        U* base = target;
        c.fn = [base, method](Args... a) { (base->*method)(a...); };
        return c;
    }
    // Binds a free function.
    static Callback Bind(void (*function)(Args...)) {
        Callback c;
        c.op = OperationKey::FromMember(function);
        c.fn = function;
        return c;
    }
    // A lambda or other callable, identified by (target, name). `target` may be null.
    template <typename T, typename F>
    static Callback Make(T* target, const char* name, F&& f) {
        Callback c;
        c.SetTarget(target);
        c.op = OperationKey::FromName(name);
        c.fn = std::forward<F>(f);
        return c;
    }

    bool operator==(const Callback& o) const { return targetAddress == o.targetAddress && op == o.op; }
    explicit operator bool() const { return static_cast<bool>(fn); }
    // True when the target was a scene object that has since been destroyed.
    bool TargetDestroyed() const { return weak && (!life || !life->object); }
    void operator()(Args... a) const { fn(a...); }
    const void* Target() const { return targetAddress; }

private:
    template <typename T>
    void SetTarget(T* target) {
        targetAddress = static_cast<const void*>(target);
        if constexpr (std::is_base_of_v<Object, T>) {
            if (target) {
                life = target->Life();
                weak = true;
            }
        }
    }

    std::function<void(Args...)> fn;
    const void* targetAddress = nullptr;
    std::shared_ptr<ObjectLife> life;
    bool weak = false;
    OperationKey op;
};

// An ordered list of callbacks. Add appends; Remove takes out the last equal callback; Raise calls the
// list as it stood when the raise began. A callback that throws stops that raise (logged as an error).
template <typename... Args>
class Event {
public:
    using CallbackType = Callback<Args...>;

    void Add(CallbackType cb) { callbacks.push_back(std::move(cb)); }
    void Remove(const CallbackType& cb) {
        for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it) {
            if (*it == cb) {
                callbacks.erase(std::next(it).base());
                return;
            }
        }
    }
    void operator+=(CallbackType cb) { Add(std::move(cb)); }
    void operator-=(const CallbackType& cb) { Remove(cb); }

    bool Contains(const CallbackType& cb) const {
        for (auto& c : callbacks)
            if (c == cb) return true;
        return false;
    }
    // Live subscribers; callbacks whose target is gone do not count.
    bool HasSubscribers() const {
        for (auto& c : callbacks)
            if (!c.TargetDestroyed()) return true;
        return false;
    }
    int Count() const { return static_cast<int>(callbacks.size()); }
    void Clear() { callbacks.clear(); }

    void Raise(Args... args) {
        DropDestroyed();
        const std::vector<CallbackType> snapshot = callbacks;
        try {
            for (const CallbackType& c : snapshot) {
                if (c.TargetDestroyed()) continue;
                c(args...);
            }
        } catch (const std::exception& e) {
            Log::Error("Exception in event handler: {}", e.what());
        }
    }
    // Raises only when there is a live subscriber (what "if it has subscribers" means in the game).
    void RaiseIfSubscribed(Args... args) {
        if (HasSubscribers()) Raise(args...);
    }

private:
    void DropDestroyed() {
        std::erase_if(callbacks, [](const CallbackType& c) { return c.TargetDestroyed(); });
    }
    std::vector<CallbackType> callbacks;
};

}  // namespace engine
