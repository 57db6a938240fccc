/*
 * Keeps one shared, writable finder slot that is null until assigned.
 */
#include "diver/dive_goal.hpp"

namespace dive {

DiveGoal::Finder& DiveGoal::nearest() {
    static Finder f = nullptr;
    return f;
}

}  // namespace dive
