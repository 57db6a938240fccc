#pragma once
// The game's sound clips, synthesized at start-up: no recorded asset ships with the game.
#include <span>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/sound_library.hpp"

namespace dive {

struct SoundRecipe {
    const char* name;
    bool loop;  // music and ambience loop seamlessly; effects play once
    AudioClip (*make)();
};

// Effects "button", "diving", "treasure", "bubble0", "bubble1"; loops "menu", "bg", "breath", "wind".
std::span<const SoundRecipe> gameSoundRecipes();

// Synthesizes every clip (in parallel where the machine has cores to spare) and adds them to the library.
void loadGameSounds(SoundLibrary& library);

// The recipes themselves, one file each.
AudioClip makeButtonSound();
AudioClip makeDivingSound();
AudioClip makeTreasureSound();
AudioClip makeBubbleSound(int variant);
AudioClip makeMenuMusic();
AudioClip makeDroneMusic();
AudioClip makeBreathLoop();
AudioClip makeWindLoop();

}  // namespace dive
