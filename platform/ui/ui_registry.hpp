#pragma once
// A live list of every instance of a UI component type, so the UI system never scans the whole world for the
// handful of canvases and sticks. Instances join in their constructor and leave in their destructor.
#include <algorithm>
#include <vector>

namespace dive {

template <class T>
class UiRegistry {
public:
    // A copy: what the caller does with one instance may create or destroy others.
    static std::vector<T*> all() {
        std::vector<T*> out;
        out.reserve(list().size());
        for (UiRegistry* r : list()) out.push_back(static_cast<T*>(r));
        return out;
    }

protected:
    // The base is stored, not T: T is not built yet while this constructor runs.
    UiRegistry() { list().push_back(this); }
    ~UiRegistry() {
        auto& l = list();
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
    }
    UiRegistry(const UiRegistry&) = delete;
    UiRegistry& operator=(const UiRegistry&) = delete;

private:
    // Never destroyed: components left alive at exit still leave the list safely.
    static std::vector<UiRegistry*>& list() {
        static auto* l = new std::vector<UiRegistry*>();
        return *l;
    }
};

}  // namespace dive
