#pragma once
// The renderer walks its components every frame; scanning the whole world for them would cost more than
// drawing. Each renderer component enters its type's list when constructed and leaves it when destroyed (main
// thread only).
#include <algorithm>
#include <cstddef>
#include <vector>

namespace dive {

// Creation order is kept, so "the first camera tagged MainCamera" means the same thing every run.
template <class T>
class Registered {
public:
    static const std::vector<T*>& all() { return list(); }

protected:
    static void enter(T* self) { list().push_back(self); }
    static void leave(T* self) {
        auto& l = list();
        auto it = std::find(l.begin(), l.end(), self);
        if (it != l.end()) l.erase(it);
    }

private:
    static std::vector<T*>& list() {
        static std::vector<T*> items;
        return items;
    }
};

// For the many (mesh renderers, sprites): constant-time removal; order is not kept.
template <class T>
class RegisteredMany {
public:
    static const std::vector<T*>& all() { return list(); }

protected:
    static void enter(T* self, size_t& slot) {
        slot = list().size();
        list().push_back(self);
    }
    static void leave(T* self, size_t slot, size_t T::*slotMember) {
        auto& l = list();
        if (slot >= l.size() || l[slot] != self) return;
        l[slot] = l.back();
        l[slot]->*slotMember = slot;
        l.pop_back();
    }

private:
    static std::vector<T*>& list() {
        static std::vector<T*> items;
        return items;
    }
};

}  // namespace dive
