#pragma once
// The main menu: starts dives at the chosen site, counts them, asks for a store rating once a visit, switches the
// sound and quits.
#include <functional>
#include <string>
#include <vector>

#include "core/animated_button.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_image.hpp"

namespace dive {

class Menu : public Component {
public:
    std::vector<Ref<AnimatedButton>> buttons;  // the menu's animated buttons, the dive sites among them
    std::vector<Ref<SceneObject>> padlocks;    // lock icons, hidden until a first dive was started
    Ref<TextLabel> divesleft;                  // hidden at start
    Ref<UiImage> sound;                        // the sound button's icon; opacity shows the sound state
    bool rateChecked = false;                  // the rating check ran for this visit

    void start() override;
    void update() override;
    void visit(Fields& f) override;

    void Level_1() { NextLevel("level1"); }
    void Level_2() { NextLevel("level2"); }
    void Level_3() { NextLevel("level5"); }
    void Level_4() { NextLevel("level4"); }
    void Level_5() { NextLevel("level5"); }
    void NextLevel(const std::string& levelName);
    void Sound();
    void Quit();

private:
    void CheckRating();
};

}  // namespace dive
