/*
 * Keeps one tally for the whole process; a different scene id zeroes both counts.
 */
#include "exploration/chest_tally.hpp"

namespace dive {

ChestTally& ChestTally::current() {
    static ChestTally t;
    return t;
}

void ChestTally::enterScene(int sceneId) {
    ChestTally& t = current();
    if (t.sceneId != sceneId) t = ChestTally{sceneId, 0, 0};
}

}  // namespace dive
