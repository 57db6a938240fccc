// The menu, the dive screen and the dialogs at window sizes from a small square to 4K and at phone shapes held
// both ways: what is drawn stays on screen, parts that sit side by side do not cover each other, labels fit their
// buttons, and a dialog that has been put away leaves nothing on screen. The real scene files and runtime; the
// figures come from the same layout and draw list the renderer draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/message_box.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_frame.hpp"
#include "platform/ui/ui_rect.hpp"
#include "support/game_harness.hpp"

namespace dive::test {
namespace {

struct Screen {
    int w, h;
};

std::string Name(Screen s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// The element's box in pixels; for a label, the box of its ink (the glyphs as laid out).
Rect2 Box(const std::string& path) {
    SceneObject* o = findObject(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) return {};
    if (const TextLabel* t = o->getComponent<TextLabel>(); t && !t->layout().glyphs.empty()) {
        Rect2 ink{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (const TextGlyph& g : t->layout().glyphs) {
            ink.min = {std::min(ink.min.x, g.box.min.x), std::min(ink.min.y, g.box.min.y)};
            ink.max = {std::max(ink.max.x, g.box.max.x), std::max(ink.max.y, g.box.max.y)};
        }
        return placementOf(*o).space.toScreen(ink);
    }
    return o->getComponent<UiRect>()->worldRect();
}

bool Inside(const Rect2& a, const Rect2& outer) {
    constexpr float kSlack = 0.5f;
    return a.min.x >= outer.min.x - kSlack && a.min.y >= outer.min.y - kSlack && a.max.x <= outer.max.x + kSlack &&
           a.max.y <= outer.max.y + kSlack;
}

bool Overlap(const Rect2& a, const Rect2& b) {
    return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > 0.5f &&
           std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > 0.5f;
}

std::string Show(const Rect2& r) {
    return "[" + std::to_string(int(r.min.x)) + "," + std::to_string(int(r.min.y)) + " .. " +
           std::to_string(int(r.max.x)) + "," + std::to_string(int(r.max.y)) + "]";
}

// Every part on screen and no two of them overlapping.
void ExpectLaidOut(const std::vector<std::string>& parts, const Rect2& within) {
    for (size_t i = 0; i < parts.size(); ++i) {
        const Rect2 a = Box(parts[i]);
        EXPECT_TRUE(Inside(a, within)) << parts[i] << " " << Show(a) << " is cut off by " << Show(within);
        for (size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(Overlap(a, Box(parts[j]))) << parts[i] << " " << Show(a) << " covers " << parts[j] << " "
                                                    << Show(Box(parts[j]));
    }
}

// Each button's label fits inside the button.
void ExpectLabelsFit(const std::vector<std::string>& buttons, const char* label = "/Label") {
    for (const auto& b : buttons)
        EXPECT_TRUE(Inside(Box(b + label), Box(b))) << b << "'s label " << Show(Box(b + label)) << " spills out of "
                                                    << Show(Box(b));
}

// What the UI draws now that comes from `path`'s subtree: the draw list with and without it.
std::vector<UiQuad> QuadsOf(const std::string& path) {
    SceneObject* o = findObject(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o || !o->activeFlag()) return {};
    UiFrame frame;
    UiDrawList with, without;
    buildUiFrame(frame, &with);
    o->setActive(false);
    buildUiFrame(frame, &without);
    o->setActive(true);
    std::vector<UiQuad> own;
    size_t j = 0;
    for (const UiQuad& q : with.quads) {
        const UiQuad* other = j < without.quads.size() ? &without.quads[j] : nullptr;
        if (other && other->min == q.min && other->max == q.max && other->texture == q.texture)
            ++j;
        else
            own.push_back(q);
    }
    return own;
}

int OnScreen(const std::vector<UiQuad>& quads, Screen s) {
    return static_cast<int>(std::count_if(quads.begin(), quads.end(), [&](const UiQuad& q) {
        return q.color.a > 0.0f && q.max.x > 0 && q.max.y > 0 && q.min.x < s.w && q.min.y < s.h;
    }));
}

const Screen kScreens[] = {{480, 480},  {500, 780},   {1280, 400},  {2560, 1440},
                           {3840, 2160}, {1080, 2340}, {2340, 1080}, {1280, 720}};

const std::vector<std::string> kDialogParts = {"Canvas/Dialog/Text", "Canvas/Dialog/Ok", "Canvas/Dialog/Cancel",
                                               "Canvas/Dialog/Close"};

class Layout : public ::testing::TestWithParam<const char*> {};

TEST_P(Layout, MenuAndItsDialogAtEverySize) {
    for (Screen s : kScreens) {
        SCOPED_TRACE(Name(s) + " in " + GetParam());
        GameHarness g(GetParam());
        // After a first dive the menu asks for a rating: the dialog comes up over the menu.
        SettingsStore::instance().set("levelsplayed", 1);
        g.screen(s.w, s.h);
        g.frames(1);
        g.load("menu");
        g.seconds(3.0f);
        const Rect2 screen{{0, 0}, {float(s.w), float(s.h)}};
        ASSERT_TRUE(MessageBox::instance && !MessageBox::instance->hide) << "the rating prompt is up";
        const Rect2 dialog = Box("Canvas/Dialog");
        EXPECT_TRUE(Inside(dialog, screen)) << "the dialog " << Show(dialog) << " is cut off";
        ExpectLaidOut(kDialogParts, dialog);
        ExpectLabelsFit({"Canvas/Dialog/Ok", "Canvas/Dialog/Cancel"});

        g.tapObject("Canvas/Dialog/Cancel");  // "Later"
        g.seconds(2.0f);
        EXPECT_EQ(OnScreen(QuadsOf("Canvas/Dialog"), s), 0) << "the dialog put away leaves a mark on screen";
        ExpectLaidOut({"Canvas/Title", "Canvas/Hint", "Canvas/Sites/Site1", "Canvas/Sites/Site2", "Canvas/Sites/Site3",
                       "Canvas/Sites/Site4", "Canvas/SoundButton", "Canvas/QuitButton"},
                      screen);
        ExpectLabelsFit({"Canvas/Sites/Site1", "Canvas/Sites/Site2", "Canvas/Sites/Site3", "Canvas/Sites/Site4"},
                        "/Label");
        // A long site name keeps clear of the button's marker, with a gap of at least a third of the marker's
        // width (touching, the two read as one smudge).
        for (const std::string site : {"Canvas/Sites/Site1", "Canvas/Sites/Site2", "Canvas/Sites/Site3", "Canvas/Sites/Site4"}) {
            Rect2 marker = Box(site + "/Marker");
            const float gap = (marker.max.x - marker.min.x) / 3.0f;
            marker.min.x -= gap;
            marker.max.x += gap;
            EXPECT_FALSE(Overlap(Box(site + "/Label"), marker))
                << site << "'s label " << Show(Box(site + "/Label")) << " crowds its marker " << Show(Box(site + "/Marker"));
        }
    }
}

TEST_P(Layout, DiveScreenItsMenuAndDialogAtEverySize) {
    for (Screen s : kScreens) {
        SCOPED_TRACE(Name(s) + " in " + GetParam());
        GameHarness g(GetParam());
        g.step = 1.0f / 30.0f;
        g.screen(s.w, s.h);
        g.frames(1);
        g.load("level1");
        // The tutorial comes up when the diver is in the water.
        auto tutorialUp = [] {
            const MessageBox* box = MessageBox::instance.get();
            return box && box->wasStarted() && box->object().activeFlag() && !box->hide;
        };
        for (int i = 0; i < 600 && !tutorialUp(); ++i) g.frames(1);
        ASSERT_TRUE(tutorialUp()) << "the dive starts with the tutorial";
        g.seconds(1.5f);
        const Rect2 screen{{0, 0}, {float(s.w), float(s.h)}};
        const Rect2 dialog = Box("Canvas/Dialog");
        EXPECT_TRUE(Inside(dialog, screen)) << "the tutorial " << Show(dialog) << " is cut off";
        ExpectLaidOut({"Canvas/Dialog/Text", "Canvas/Dialog/Ok"}, dialog);
        ExpectLabelsFit({"Canvas/Dialog/Ok"});
        g.tapObject("Canvas/Dialog/Ok");
        g.seconds(2.0f);
        EXPECT_EQ(OnScreen(QuadsOf("Canvas/Dialog"), s), 0) << "the tutorial put away leaves a mark on screen";

        ExpectLaidOut({"Canvas/Hud/Time", "Canvas/Hud/Depth", "Canvas/LeftStick", "Canvas/RightStick",
                       "Canvas/MenuButton", "Canvas/Compass"},
                      screen);
        g.tapObject("Canvas/MenuButton");
        g.frames(2);
        const Rect2 panel = Box("Canvas/DiveMenu");
        EXPECT_TRUE(Inside(panel, screen)) << "the dive menu " << Show(panel) << " is cut off";
        const std::vector<std::string> entries = {"Canvas/DiveMenu/View", "Canvas/DiveMenu/Sound",
                                                  "Canvas/DiveMenu/Quality", "Canvas/DiveMenu/End"};
        std::vector<std::string> parts = entries;
        parts.push_back("Canvas/DiveMenu/Title");
        parts.push_back("Canvas/DiveMenu/Close");
        ExpectLaidOut(parts, panel);
        ExpectLabelsFit(entries, "/Label");
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Layout, ::testing::Values("en", "ru"),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
}  // namespace dive::test
