#pragma once
// The game's texts, in the order the game state service registers them. Keys not used by code are keys of
// text labels in the scenes; the animal keys are scene object names ("(Clone)" is what cloning appends).
#include <span>

namespace dive {

struct TextTableRow {
    const char* key;
    const char* en;
    const char* ru;
};

std::span<const TextTableRow> GameTextTable();

}  // namespace dive
