#include "core/localized_string.hpp"

#include "core/text_table.hpp"
#include "platform/ads/ad_service.hpp"
#include "platform/device/device.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/active_build_settings.hpp"
#include "platform/storage/settings_store.hpp"

namespace dive {

REEFDIVE_COMPONENT(LocalizedString);

Ref<LocalizedString> LocalizedString::instance;

namespace {
// The store holds one less than the dives left, so that a fresh install (absent key, 0) means one dive left.
constexpr int32_t kDivesLeftOffset = 1;
}  // namespace

void LocalizedString::created() {
    if (instance && instance.get() != this) {
        // The first scene came back with its copy of us: the live service keeps every value.
        destroy(&object());
        return;
    }
    keepAcrossScenes(&object());
    Load();
    instance = this;
    FillTextTable();
    langID = Device::isRussian() ? "ru" : "en";
    // Once per process; a test run or a restarted service must not trip the service's second-call warning.
    AdService& ads = AdService::instance();
    if (!ads.initialised()) ads.initialise(activeBuildSettings().ads.gameId, false);
}

void LocalizedString::visit(Fields& f) {
    f.op("Save", [this] { Save(); });
}

void LocalizedString::Load() {
    const SettingsStore& store = SettingsStore::instance();
    levelsplayed = store.get("levelsplayed");
    apprated = store.get("apprated");
    soundoff = store.get("soundoff");
    divesLeft = store.get("divesLeft") + kDivesLeftOffset;
    disabletutorial = store.get("disabletutorial");
}

void LocalizedString::FillTextTable() {
    lang.clear();
    for (const TextTableRow& row : GameTextTable()) lang.try_emplace(row.key, row.en, row.ru);
}

std::string LocalizedString::Localize(std::string_view key, bool returnEmpty) const {
    if (key.empty()) return {};
    auto it = lang.find(key);
    if (it == lang.end()) return returnEmpty ? std::string() : std::string(key);
    return langID == "ru" ? it->second.ru : it->second.en;
}

std::vector<std::pair<std::string_view, int32_t>> LocalizedString::SavedValues() const {
    return {
        {"divesLeft", divesLeft - kDivesLeftOffset},
        {"soundoff", soundoff},
        {"disabletutorial", disabletutorial},
        {"apprated", apprated},
        {"levelsplayed", levelsplayed},
    };
}

void LocalizedString::Save() {
    SettingsStore& store = SettingsStore::instance();
    for (const auto& [key, value] : SavedValues()) store.set(key, value);
    store.save();
}

bool LocalizedString::IsAdReady(std::string_view placement) const {
    return AdService::instance().isReady(placement);
}

void LocalizedString::ShowAd(std::string_view placement, std::function<void(bool)> adEvent) {
    if (!adEvent) {
        // Nobody listens: the outcome is dropped without a word.
        AdService::instance().show(placement, nullptr);
        return;
    }
    AdService::instance().show(placement, [adEvent = std::move(adEvent)](AdResult result) {
        logInfo("Ad complete");
        adEvent(result == AdResult::Finished);
    });
}

}  // namespace dive
