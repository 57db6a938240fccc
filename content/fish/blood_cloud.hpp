#pragma once
// A cloud of blood in the water where a predator bit: a few soft dark-red puffs that drift apart, swell and
// fade out over `lifetime` seconds. The object is removed by whoever cloned it (a predator: 2 s later).
//
// Scene fields: "lifetime" (seconds, 2), "puffs" (sprites, 6), "size" (start size of a puff, units), "growth"
// (how many times larger a puff ends).
#include <vector>

#include "platform/scene/component.hpp"

namespace dive {

class SpriteRenderer;

class BloodCloud : public Component {
public:
    float lifetime = 2.0f;
    int puffs = 6;
    float size = 0.35f;
    float growth = 4.0f;

    void visit(Fields& f) override;
    void created() override;
    void update() override;
    // 0 when cloned, 1 at the end of its life.
    float age() const { return lifetime > 0 ? age_ / lifetime : 1.0f; }

private:
    struct Puff {
        Ref<SceneObject> object;
        SpriteRenderer* sprite = nullptr;
        Vec3 drift;
        float scale = 1;
    };
    std::vector<Puff> puffs_;
    float age_ = 0;
};

}  // namespace dive
