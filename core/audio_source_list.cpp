#include "core/audio_source_list.hpp"

#include "platform/scene/scene_object.hpp"

namespace dive {

std::vector<Ref<AudioSource>> CollectAudioSources(const SceneObject& root) {
    std::vector<Ref<AudioSource>> out;
    // Sources under objects that are inactive now are left out for good, as the sound objects are laid out
    // once.
    for (AudioSource* s : root.getComponentsInTree<AudioSource>(/*includeInactive=*/false))
        out.emplace_back(s);
    return out;
}

std::string_view SoundName(const Ref<AudioSource>& source) {
    const AudioSource* s = source.get();
    return s ? std::string_view(s->object().name()) : std::string_view();
}

void PlayFromStart(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get()) {
        s->stop();
        s->play();
    }
}

}  // namespace dive
