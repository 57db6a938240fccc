#include "flow/game_ui.hpp"

#include "core/fader.hpp"
#include "core/localized_string.hpp"
#include "core/message_box.hpp"
#include "diver/camera_manager.hpp"
#include "flow/scene_change.hpp"
#include "platform/input/input.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(GameUI);

namespace {
// The fader is opaque after this long, so the quality switch happens behind a covered screen.
constexpr float kCoverSeconds = 1.0f;

bool Fading() { return Fader::instance && Fader::instance->fade; }

// A dialog on screen (the tutorial, the end-of-dive question) has the player's attention: the menu key would
// otherwise open the panel behind it, and both would show at once.
bool DialogShown() {
    const MessageBox* box = MessageBox::instance.get();
    return box && box->object().activeFlag() && !box->hide;
}
}  // namespace

void GameUI::visit(Fields& f) {
    f("menu", menu);
    f.op("ShowMenu", [this] { ShowMenu(); });
    f.op("SwitchView", [this] { SwitchView(); });
    f.op("Sound", [this] { Sound(); });
    f.op("Exit", [this] { Exit(); });
    f.op("SelectQuality", [this] { SelectQuality(); });
}

void GameUI::start() { CloseMenu(); }

void GameUI::update() {
    // Keys do what the panel's buttons do; nothing while the screen is being covered for a change.
    if (Fading()) return;
    if ((input::keyPressed(Key::Escape) || input::padButtonDown(PadButton::Start)) && !DialogShown()) ShowMenu();
    if (input::keyPressed(Key::V) || input::padButtonDown(PadButton::North))
        if (CameraManager* m = CameraManager::instance.get()) m->SwitchCamera();
}

// The actions close the menu outright rather than only hiding the panel: a toggle left open behind a hidden
// panel would make the player's next tap on the menu button do nothing.
void GameUI::CloseMenu() {
    showMenu = false;
    if (SceneObject* p = menu.get()) p->setActive(false);
}

void GameUI::ShowMenu() {
    const bool old = showMenu;
    showMenu = !old;
    if (SceneObject* p = menu.get()) p->setActive(!old);
}

void GameUI::SwitchView() {
    CloseMenu();
    if (CameraManager* m = CameraManager::instance.get()) m->SwitchCamera();
}

void GameUI::Sound() {
    LocalizedString* state = LocalizedString::instance.get();
    if (!state) return;
    state->soundoff = 1 - state->soundoff;
    state->Save();
}

void GameUI::Exit() {
    CloseMenu();
    MessageBox* box = MessageBox::instance.get();
    if (!box) return;
    Ref<GameUI> self(this);
    box->Show("enddiveyes", "enddiveno", "enddive",
              [self] {
                  if (self) ChangeSceneAfterFade(*self, "menu");
              },
              [] {}, [] {});
}

void GameUI::SelectQuality() {
    CloseMenu();
    MessageBox* box = MessageBox::instance.get();
    if (!box) return;
    Ref<GameUI> self(this);
    box->Show("qualitylow", "qualityhigh", "choosequality",
              [self] {
                  if (self) self->ChangeQuality(0);
              },
              [self] {
                  if (self) self->ChangeQuality(QualitySettings::count() - 1);
              },
              [self] {
                  if (self) self->CloseMenu();
              });
}

void GameUI::ChangeQuality(int level) {
    if (Fader* f = Fader::instance.get()) f->fade = true;
    waitThenCallback(kCoverSeconds, [this, level] {
        QualitySettings::setQualityLevel(level, true);
        if (Fader* f = Fader::instance.get()) f->fade = false;
        CloseMenu();
    });
}

}  // namespace dive
