#pragma once
// Thrown by the controller and clip loaders: the text names the file and the field that is wrong.
#include <stdexcept>

namespace dive {

class AnimationAssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace dive
