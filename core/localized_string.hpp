#pragma once
// The game state service: the player's persistent values, the text table in English and Russian, and the
// game's only door to the rewarded-video ads. One per process: the first copy survives every scene load; a
// copy that comes back with its scene destroys its own object before it touches anything.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/loc_string.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class LocalizedString : public Component {
public:
    // The live service; empty until the first one has been created.
    static Ref<LocalizedString> instance;

    std::string langID;                                  // "ru" or "en", chosen once
    std::map<std::string, LocString, std::less<>> lang;  // key -> texts; keys match exactly
    int32_t divesLeft = 0;
    int32_t soundoff = 0;         // 1 = sound and music off
    int32_t disabletutorial = 0;  // 1 = the dive tutorial has been shown
    int32_t apprated = 0;         // 0 no answer, 1 went to the store page, -1 "Later"
    int32_t levelsplayed = 0;     // dives started

    void created() override;
    void visit(Fields& f) override;

    // The text of `key` in this run's language. A text that is not a key comes back as it is, or empty when
    // returnEmpty is set; an empty key gives the empty text.
    std::string Localize(std::string_view key, bool returnEmpty) const;
    // Writes the five persistent values to the settings store. Callers change the fields first.
    void Save();
    // The store keys and values that Save writes, in the order it writes them.
    std::vector<std::pair<std::string_view, int32_t>> SavedValues() const;

    bool IsAdReady(std::string_view placement) const;
    // Shows a video; adEvent (may be empty) hears true only when it was watched to the end.
    void ShowAd(std::string_view placement, std::function<void(bool)> adEvent);

private:
    void Load();
    void FillTextTable();
};

}  // namespace dive
