#pragma once
// How the message box's answer buttons look: by what the answer does, not by where it sits, so the same kind of
// answer has the same colour in every dialog and in both languages. The answer that keeps the player going
// (continue the dive, watch the video, rate the game, understood) is one colour; the one that stops or backs out
// (end the dive, not now) another; a plain choice between equals (low or high quality) a third, for both buttons.
// Placed beside the MessageBox on the dialog; without it the buttons keep the colours the scene gave them.
#include <string_view>

#include "platform/math/color.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/button.hpp"

namespace dive {

enum class AnswerKind { GoesOn, Stops, Choice };

// What the answer behind a text key does; keys the table does not know are plain choices.
AnswerKind KindOfAnswer(std::string_view key);

class DialogStyle : public Component {
public:
    Color goesOnColor{0.184f, 0.620f, 0.431f, 1.0f};  // #2f9e6e
    Color stopsColor{0.361f, 0.408f, 0.451f, 1.0f};   // #5c6873
    Color choiceColor{0.176f, 0.447f, 0.620f, 1.0f};  // #2d729e

    void visit(Fields& f) override;

    Color ColorOf(AnswerKind kind) const;
    // Colours the button's image for the answer under `key`.
    void Paint(const Ref<Button>& button, std::string_view key) const;
};

}  // namespace dive
