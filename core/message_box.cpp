#include "core/message_box.hpp"

#include "core/dialog_style.hpp"
#include "core/localized_string.hpp"
#include "core/slide_distance.hpp"
#include "core/slide_step.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"

namespace dive {

REEFDIVE_COMPONENT(MessageBox);

Ref<MessageBox> MessageBox::instance;

namespace {
// Both directions of the box move at twice the base share.
constexpr float kBoxPace = 2.0f;
}  // namespace

void MessageBox::visit(Fields& f) {
    f("text", text);
    f("okText", okText);
    f("cancelText", cancelText);
    f("ok", ok);
    f("cancel", cancel);
    f("close", close);
    f("watchad", watchad);
    f.op("Hide", [this] { Hide(); });
}

void MessageBox::created() {
    // Registered this early so that a dialog asked for in some other component's start is not lost.
    instance = this;
}

void MessageBox::start() {
    instance = this;
    rect_ = getComponent<UiRect>();
    if (!rect_) {
        logWarning("MessageBox on '", object().path(), "' has no UiRect; it cannot slide");
        return;
    }
    pos = rect_->localPosition();
    rect_->setLocalPosition(pos + Vec3{SlideDistance(object()), 0.0f, 0.0f});
    // Parked and asleep until the first Show, unless one came before we started: then slide in right away.
    if (!shownBeforeStart_) object().setActive(false);
}

void MessageBox::update() {
    if (!rect_) return;
    const Vec3 target = hide ? pos + Vec3{SlideDistance(object()), 0.0f, 0.0f} : pos;
    const Vec3 now = rect_->localPosition();
    rect_->setLocalPosition(now + (target - now) * SlideFraction(time::frameSeconds(), kBoxPace));
}

void MessageBox::Show(std::string_view leftKey, std::string_view rightKey, std::string_view textKey,
                      Action okAction, Action cancelAction, Action closeAction) {
    object().setActive(true);
    hide = false;
    if (!wasStarted()) shownBeforeStart_ = true;

    if (LocalizedString* s = LocalizedString::instance.get()) {
        std::string message = s->Localize(textKey, false);
        // A key whose translation is empty shows as the key rather than as a blank dialog.
        if (message.empty()) message = std::string(textKey);
        if (text) text->text = std::move(message);
        if (cancelText) cancelText->text = s->Localize(rightKey, false);
        if (okText) okText->text = s->Localize(leftKey, false);
    }

    Bind(ok, std::move(okAction));
    if (watchad) watchad->setActive(rightKey == "watchad");
    const bool hasCancel = static_cast<bool>(cancelAction);
    Bind(cancel, std::move(cancelAction));
    if (cancel) cancel->object().setActive(hasCancel);
    CentreLoneButton(hasCancel);
    const bool hasClose = static_cast<bool>(closeAction);
    Bind(close, std::move(closeAction));
    if (close) close->object().setActive(hasClose);
    if (const DialogStyle* style = getComponent<DialogStyle>()) {
        style->Paint(ok, leftKey);
        style->Paint(cancel, rightKey);
    }
}

// A dialog with one answer looks lopsided with that answer off to the left: centre it while it is alone, and put
// it back where the scene placed it when the second answer returns.
void MessageBox::CentreLoneButton(bool hasCancel) {
    UiRect* r = ok ? ok->getComponent<UiRect>() : nullptr;
    if (!r) return;
    if (!okHomeTaken_) {
        okHome_ = r->localPosition();
        okHomeTaken_ = true;
    }
    r->setLocalPosition(hasCancel ? okHome_ : Vec3{0.0f, okHome_.y, okHome_.z});
}

void MessageBox::Bind(const Ref<Button>& button, Action action) {
    if (!button) return;
    button->removeAllListeners();
    // The slide-out starts first, then the caller's action runs in the same click.
    button->addListener([self = Ref<MessageBox>(this)] {
        if (self) self->Hide();
    });
    if (action) button->addListener(std::move(action));
}

void MessageBox::Hide() {
    hide = true;
}

}  // namespace dive
