#pragma once
// The animation system walks its components every frame; scanning the world for them would cost more than the
// animation itself. A component joins its type's list in its constructor and leaves in its destructor.
// Main thread only.
#include <algorithm>
#include <vector>

namespace dive {

template <class T>
class LiveList {
public:
    // In creation order, so runs repeat exactly.
    static const std::vector<T*>& all() { return items(); }
    static void enter(T* t) { items().push_back(t); }
    static void leave(T* t) {
        auto& l = items();
        auto it = std::find(l.begin(), l.end(), t);
        if (it != l.end()) l.erase(it);
    }

private:
    // Never destroyed: components still alive at exit leave it after other statics are gone.
    static std::vector<T*>& items() {
        static auto* v = new std::vector<T*>();
        return *v;
    }
};

}  // namespace dive
