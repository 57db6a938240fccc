#pragma once
// Clip files under <asset root>/clips/<name>.json:
//   { "length": 1.5, "wrap": "Once" | "Loop" | "PingPong" | "ClampForever", "speed": 1, "relative": false,
//     "interpolation": "Linear" | "Smooth",
//     "tracks": [ { "target": "Lid", "position": [ { "time": 0, "value": [x, y, z] } ],
//                   "rotation": [ ...euler degrees... ], "scale": [ ... ] } ] }
// Only "tracks" is required. Mistakes are reported with the file and the field.
#include <memory>
#include <string>

#include "platform/animation/animation_error.hpp"
#include "platform/animation/clip.hpp"

namespace dive {

using ClipPtr = std::shared_ptr<const ClipDef>;

// Throws AnimationAssetError.
ClipPtr parseClip(const std::string& text, const std::string& file, const std::string& name = {});
ClipPtr loadClip(const std::string& name);
void clearClipCache();

}  // namespace dive
