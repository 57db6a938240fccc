#pragma once
// The sound button's icon in a dive: a speaker, struck out while the player has switched sound off.
#include "platform/scene/component.hpp"
#include "platform/ui/ui_image.hpp"

namespace dive {

class SoundIcon : public Component {
public:
    Ref<UiImage> icon;  // empty: the image on this object

    void start() override;
    void update() override;
    void visit(Fields& f) override;
};

}  // namespace dive
