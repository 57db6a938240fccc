/*
 * Keeps clips as shared read-only objects in a map ordered by name. Both add() forms end in the
 * same null and duplicate checks. get() builds on find() and turns a miss into an error listing
 * the known names.
 */
#include "platform/audio/sound_library.hpp"

#include <stdexcept>

namespace dive {

void SoundLibrary::add(AudioClip clip) { add(std::make_shared<const AudioClip>(std::move(clip))); }

void SoundLibrary::add(std::shared_ptr<const AudioClip> clip) {
    if (!clip) throw std::invalid_argument("SoundLibrary::add: no clip given");
    // try_emplace leaves an entry already there untouched, so a rejected duplicate changes
    // nothing.
    auto [it, inserted] = clips_.try_emplace(clip->name(), clip);
    if (!inserted) throw std::invalid_argument("SoundLibrary: a clip named '" + clip->name() + "' is already there");
}

std::shared_ptr<const AudioClip> SoundLibrary::find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

std::shared_ptr<const AudioClip> SoundLibrary::get(std::string_view name) const {
    if (auto c = find(name)) return c;
    std::string known;
    for (const auto& [n, c] : clips_) known += (known.empty() ? "" : ", ") + n;
    throw std::out_of_range("SoundLibrary: no clip named '" + std::string(name) + "' (known: " +
                            (known.empty() ? "none" : known) + ")");
}

std::vector<std::string> SoundLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(clips_.size());
    // Walking the map yields the names in sorted order.
    for (const auto& [n, c] : clips_) out.push_back(n);
    return out;
}

}  // namespace dive
