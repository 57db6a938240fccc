/*
 * Turns an answer's text key into a button colour in two steps: a fixed table gives the key's
 * kind, and the kind picks one of three colour fields. Nothing is remembered between calls, so a
 * button given a new key has to be painted again.
 */
#include "core/dialog_style.hpp"

#include <utility>

#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/ui_image.hpp"

namespace dive {

REEFDIVE_COMPONENT(DialogStyle);

AnswerKind KindOfAnswer(std::string_view key) {
    static constexpr std::pair<std::string_view, AnswerKind> kAnswers[] = {
        {"watchad", AnswerKind::GoesOn},      {"enddiveno", AnswerKind::GoesOn},
        {"rateappok", AnswerKind::GoesOn},    {"tutorialok", AnswerKind::GoesOn},
        {"timeoutok", AnswerKind::GoesOn},    {"foundchestok", AnswerKind::GoesOn},
        {"aderrorok", AnswerKind::GoesOn},    {"timeoutno", AnswerKind::Stops},
        {"enddiveyes", AnswerKind::Stops},    {"rateappno", AnswerKind::Stops},
        {"qualitylow", AnswerKind::Choice},   {"qualityhigh", AnswerKind::Choice},
    };
    // The match is exact and case-sensitive: "enddiveyes" gives Stops, while "EndDiveYes" falls
    // through to Choice.
    for (const auto& [k, kind] : kAnswers)
        if (k == key) return kind;
    return AnswerKind::Choice;
}

void DialogStyle::visit(Fields& f) {
    f("goesOnColor", goesOnColor);
    f("stopsColor", stopsColor);
    f("choiceColor", choiceColor);
}

Color DialogStyle::ColorOf(AnswerKind kind) const {
    switch (kind) {
        case AnswerKind::GoesOn: return goesOnColor;
        case AnswerKind::Stops: return stopsColor;
        case AnswerKind::Choice: break;
    }
    // Choice breaks out of the switch to land here, so a value outside the enum still gets a
    // colour.
    return choiceColor;
}

void DialogStyle::Paint(const Ref<Button>& button, std::string_view key) const {
    if (!button) return;
    if (UiImage* image = button->getComponent<UiImage>()) image->color = ColorOf(KindOfAnswer(key));
}

}  // namespace dive
