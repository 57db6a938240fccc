#pragma once
// The in-dive menu: a panel over the dive with four actions (switch the view, sound on or off, graphics quality
// low or high behind the fade, end the dive after a question). The panel's buttons call the operations; Escape
// (or the pad's Start) opens and closes the panel, V (or the pad's North button) switches the view.
#include "platform/scene/component.hpp"

namespace dive {

class GameUI : public Component {
public:
    Ref<SceneObject> menu;  // the panel with the action buttons
    bool showMenu = false;  // the open / closed state of the menu toggle

    void start() override;
    void update() override;
    void visit(Fields& f) override;

    // The menu toggle: opens the panel when it was closed, closes it when it was open.
    void ShowMenu();
    // These close the menu first.
    void SwitchView();
    void Sound();
    void Exit();
    void SelectQuality();

private:
    // Hides the panel and leaves the toggle closed, so the next menu tap opens it again.
    void CloseMenu();
    void ChangeQuality(int level);
};

}  // namespace dive
