#pragma once
// How one rewarded video ended, as the game hears it.
namespace dive {

enum class AdResult {
    Failed,    // nothing was shown (not ready, offline, another video playing)
    Skipped,   // the player closed it early: no reward
    Finished,  // watched to the end: reward
};

constexpr const char* toString(AdResult r) {
    switch (r) {
        case AdResult::Failed: return "failed";
        case AdResult::Skipped: return "skipped";
        case AdResult::Finished: return "finished";
    }
    return "?";
}

}  // namespace dive
