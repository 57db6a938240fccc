#pragma once
// Scene components that dress a chest template, its treasures and its flare with the shared meshes of
// chest_meshes.hpp when they are created.
//
// ChestModel: the body with a collider, and a child "Lid" on the hinge, which the chest's opening clip turns.
// TreasureModel: field "kind" (Coins, Goblet, Gem).
// FlareModel: an additive glow square (scale the object to size it), drawn from both sides.
#include "content/chest/chest_meshes.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class ChestModel : public Component {
public:
    void created() override;
};

class TreasureModel : public Component {
public:
    TreasureKind kind = TreasureKind::Coins;
    void visit(Fields& f) override;
    void created() override;
};

class FlareModel : public Component {
public:
    Color color = Color::hex(0xffd878);
    void visit(Fields& f) override;
    void created() override;
};

}  // namespace dive
