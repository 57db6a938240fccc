/*
 * Gives tests a component whose lifecycle callbacks append its label and the event to one list
 * shared by all probes, and whose "Bump" op raises a counter for event tests.
 */
#pragma once
// A component that writes down every call it gets, for lifecycle tests.
#include <string>
#include <vector>

#include "platform/scene/world.hpp"

namespace dive::test {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// Read once while a Probe is constructed, so set it before adding the component; later changes
// leave existing labels alone.
inline std::string& NextLabel() {
    static std::string l = "p";
    return l;
}

class Probe : public Component {
public:
    std::string label = NextLabel();
    int value = 0;
    Ref<SceneObject> other;
    void created() override { Journal().push_back(label + ".created"); }
    void start() override { Journal().push_back(label + ".start"); }
    void update() override { Journal().push_back(label + ".update"); }
    void afterUpdate() override { Journal().push_back(label + ".after"); }
    void destroyed() override { Journal().push_back(label + ".destroyed"); }
    void visit(Fields& f) override {
        f("label", label);
        f("value", value);
        f("other", other);
        f.op("Bump", [this] { ++value; });
    }
};

}  // namespace dive::test
