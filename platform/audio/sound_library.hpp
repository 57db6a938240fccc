#pragma once
// The game's clips by name, filled at start-up. Main thread.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.hpp"

namespace dive {

class SoundLibrary {
public:
    // A second clip under a name already taken is a content fault: std::invalid_argument naming it.
    void add(AudioClip clip);
    void add(std::shared_ptr<const AudioClip> clip);
    // Null when there is no such clip.
    std::shared_ptr<const AudioClip> find(std::string_view name) const;
    // Throws std::out_of_range naming the clip and the clips that exist.
    std::shared_ptr<const AudioClip> get(std::string_view name) const;
    bool contains(std::string_view name) const { return clips_.find(name) != clips_.end(); }
    size_t size() const { return clips_.size(); }
    // Sorted.
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};

}  // namespace dive
