#pragma once
// Generation-checked references. Every scene object and component holds a slot in one table; destroying it bumps
// the slot's generation, so every Ref to it reads empty from then on. Main thread only.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace dive {

class LifeTable {
public:
    static uint32_t acquire(uint32_t& generation);
    static void release(uint32_t slot);
    static bool alive(uint32_t slot, uint32_t generation) {
        return slot < gens().size() && gens()[slot] == generation;
    }
    static size_t liveCount();

private:
    static std::vector<uint32_t>& gens();
};

// Base of everything a Ref can point to.
class Living {
public:
    Living() { slot_ = LifeTable::acquire(generation_); }
    Living(const Living&) = delete;
    Living& operator=(const Living&) = delete;
    virtual ~Living() { LifeTable::release(slot_); }
    uint32_t lifeSlot() const { return slot_; }
    uint32_t lifeGeneration() const { return generation_; }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

[[noreturn]] void fatalEmptyRef(const char* typeName);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {
        reset(o.get());
    }
    void reset(T* p = nullptr) {
        ptr_ = p;
        if (p) {
            const Living* l = p;
            slot_ = l->lifeSlot();
            gen_ = l->lifeGeneration();
        }
    }
    T* get() const { return ptr_ && LifeTable::alive(slot_, gen_) ? ptr_ : nullptr; }
    // Dereferencing an empty reference is a scene configuration fault; it stops with a clear message.
    T* operator->() const {
        T* p = get();
        if (!p) fatalEmptyRef(typeid(T).name());
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

}  // namespace dive
