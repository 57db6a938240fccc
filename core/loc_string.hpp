#pragma once
// One entry of the text table: the English and the Russian text of a key. Fixed once made.
#include <string>

namespace dive {

class LocString {
public:
    LocString(std::string english, std::string russian) : en(std::move(english)), ru(std::move(russian)) {}

    const std::string en;
    const std::string ru;
};

}  // namespace dive
