#pragma once
// The one dialog box of a scene: a translated message, a left button that is always there and optional right
// and close buttons, each running the caller's action after starting the slide-out. It parks off the right
// edge of the screen, slides in on Show and out again on Hide.
#include <functional>
#include <string_view>

#include "platform/math/vec.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_rect.hpp"

namespace dive {

class MessageBox : public Component {
public:
    Ref<TextLabel> text;        // the message
    Ref<TextLabel> okText;      // label of the left button
    Ref<TextLabel> cancelText;  // label of the right button
    Ref<Button> ok;             // always visible
    Ref<Button> cancel;         // visible only with a right action
    Ref<Button> close;          // visible only with a close action; its label is left alone
    Ref<SceneObject> watchad;   // optional ad marker beside the right button
    // The box of the current scene.
    static Ref<MessageBox> instance;
    Vec3 pos;           // rest position (local), taken at start
    bool hide = false;  // true = slide out / stay out

    using Action = std::function<void()>;

    void created() override;
    void start() override;
    void update() override;
    void visit(Fields& f) override;

    // Shows the box with three text keys and up to three actions; an empty action hides its button. Replaces
    // every action an earlier Show gave.
    void Show(std::string_view leftKey, std::string_view rightKey, std::string_view textKey, Action okAction,
              Action cancelAction, Action closeAction);
    // Slides out; the object stays active off screen.
    void Hide();

private:
    void Bind(const Ref<Button>& button, Action action);
    void CentreLoneButton(bool hasCancel);
    Vec3 okHome_;
    bool okHomeTaken_ = false;
    Ref<UiRect> rect_;
    bool shownBeforeStart_ = false;
};

}  // namespace dive
