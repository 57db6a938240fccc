#pragma once
// A label with its own English and Russian texts, for captions the game's text table has no key for (the in-dive
// menu's buttons). It picks the run's language once, at start, as translated labels do.
#include <string>

#include "platform/scene/component.hpp"

namespace dive {

class BilingualLabel : public Component {
public:
    std::string en;
    std::string ru;

    void start() override;
    void visit(Fields& f) override;
};

}  // namespace dive
