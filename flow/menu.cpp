/*
 * Runs the main menu on one shared state service, LocalizedString, which holds the dive count, the
 * sound setting and the rating answer. The level operations bound in visit() meet in NextLevel(),
 * which counts and saves the dive before the fade begins. The first update() makes the rating
 * check, and each update() brings the sound icon in line with the state.
 */
#include "flow/menu.hpp"

#include "core/fader.hpp"
#include "core/localized_string.hpp"
#include "core/message_box.hpp"
#include "core/music_manager.hpp"
#include "flow/scene_change.hpp"
#include "platform/device/device.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/storage/active_build_settings.hpp"

namespace dive {
REEFDIVE_COMPONENT(Menu);

void Menu::visit(Fields& f) {
    f("buttons", buttons);
    f("padlocks", padlocks);
    f("divesleft", divesleft);
    f("sound", sound);
    f.op("Level_1", [this] { Level_1(); });
    f.op("Level_2", [this] { Level_2(); });
    f.op("Level_3", [this] { Level_3(); });
    f.op("Level_4", [this] { Level_4(); });
    f.op("Level_5", [this] { Level_5(); });
    f.op("Sound", [this] { Sound(); });
    f.op("Quit", [this] { Quit(); });
}

void Menu::start() {
    LocalizedString* state = LocalizedString::instance.get();
    if (state && state->levelsplayed == 0)
        for (auto& p : padlocks)
            if (p) p->setActive(false);
    MusicManager::PlayMusic("menu");
    if (divesleft) divesleft->object().setActive(false);
}

// A missing state service costs the count but not the dive: the scene change at the end runs
// either way.
void Menu::NextLevel(const std::string& levelName) {
    logInfo("Load level: ", levelName);
    LocalizedString* state = LocalizedString::instance.get();
    if (!state) {
        logWarning("no game state service; starting '", levelName, "' without counting the dive");
    } else {
        // The very first dive of an installation also clears the menu away; later ones just fade over it.
        if (state->levelsplayed == 0)
            for (auto& b : buttons)
                if (b) b->Hide();
        state->levelsplayed += 1;
        state->Save();
    }
    ChangeSceneAfterFade(*this, levelName);
}

void Menu::Sound() {
    LocalizedString* state = LocalizedString::instance.get();
    if (!state) return;
    // Flips between 0 and 1, which relies on the field holding nothing else.
    state->soundoff = 1 - state->soundoff;
    state->Save();
}

void Menu::Quit() { Device::quit(); }

void Menu::CheckRating() {
    // Set before the early returns, so a missing service or message box also uses up this visit's
    // check.
    rateChecked = true;
    LocalizedString* state = LocalizedString::instance.get();
    MessageBox* box = MessageBox::instance.get();
    if (!state || !box) return;
    bool prompt = false;
    // With no answer yet (0), one counted dive is enough to ask. After a refusal (-1) the question
    // returns when the count is a multiple of four, so at 4, 8 and 12. The value 1, set on
    // acceptance, matches neither branch and ends the asking.
    if (state->apprated == 0)
        prompt = state->levelsplayed > 0;
    else if (state->apprated == -1)
        prompt = state->levelsplayed >= 2 && state->levelsplayed % 4 == 0;
    if (!prompt) return;
    box->Show(
        "rateappok", "rateappno", "rateapp",
        [] {
            Device::openUrl(activeBuildSettings().storeUrl);
            if (LocalizedString* s = LocalizedString::instance.get()) {
                s->apprated = 1;
                s->Save();
            }
        },
        [] {
            // Not saved here: the answer reaches the store with the next save.
            if (LocalizedString* s = LocalizedString::instance.get()) s->apprated = -1;
        },
        [] {});
}

void Menu::update() {
    if (!rateChecked) CheckRating();
    LocalizedString* state = LocalizedString::instance.get();
    // Read from the state every frame, so Sound() has no need to touch the icon.
    if (sound && state) sound->color = Color(1, 1, 1, state->soundoff == 1 ? 0.5f : 1.0f);
}

}  // namespace dive
