#pragma once
// Base of everything that lives in a scene (objects and components), and the handle that refers to it safely.
#include <cstdint>
#include <memory>

namespace engine {

class Object;

// Shared between an object and every handle to it; `object` turns null when the object is destroyed.
struct ObjectLife {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False once the object has been destroyed (at the end of the frame in which destruction was asked for).
    bool IsAlive() const { return life->object != nullptr; }
    // True from the moment destruction is asked for until it happens.
    bool IsBeingDestroyed() const { return destroyQueued; }
    uint64_t InstanceId() const { return id; }
    const std::shared_ptr<ObjectLife>& Life() const { return life; }

protected:
    friend class World;
    void MarkDead() { life->object = nullptr; }
    bool destroyQueued = false;

private:
    std::shared_ptr<ObjectLife> life;
    uint64_t id;
};

// A weak reference to an Object (or a subclass). Reads as none once the target is destroyed; never dangles.
template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) {  // NOLINT: implicit on purpose, a handle stands where a pointer would
        if (target) {
            life = target->Life();
            ptr = target;
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(other.Get()) {}

    T* Get() const { return (life && life->object) ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    // True when the handle was set to an object that has since been destroyed.
    bool IsStale() const { return life && !life->object; }
    void Reset() {
        life.reset();
        ptr = nullptr;
    }

private:
    std::shared_ptr<ObjectLife> life;
    T* ptr = nullptr;
};

// True when `o` is set and still alive: the test the game uses before touching any stored reference.
inline bool IsLive(const Object* o) { return o && o->IsAlive(); }

}  // namespace engine
