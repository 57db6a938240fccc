#pragma once
// How many chests the last dive site played had and how many of them were found; the headless run reports it.
// A dive site starts a fresh count when its pointer or its first chest comes up, and the count stays through the
// menu that follows, so a run that ends in the menu still tells of the dive it came from.
namespace dive {

struct ChestTally {
    int sceneId = -1;
    int found = 0;
    int total = 0;

    static ChestTally& current();
    // Starts a fresh count for the scene unless it is the one being counted.
    static void enterScene(int sceneId);
};

}  // namespace dive
