#pragma once
// Controller assets from JSON files under <asset root>/controllers/ (the root is set with SetAssetRoot in
// platform/scene/assets.hpp). The file format:
//   { "parameters": [ { "name": "Forward", "type": "Float" | "Bool" | "Trigger", "default": 0 } ],
//     "defaultState": "Grounded",                       (optional, else the first state)
//     "states": [ { "name": "Grounded", "length": 1.0, "loop": true, "speed": 1.0,
//                   "motion": <motion>,                 (optional, else the rest pose)
//                   "rootMotion": { "velocity": <curve of [x,y,z]>, "turnRate": <curve of degrees/s> },
//                   "onEnter": { "SomeBool": true, "SomeFloat": 2 },
//                   "transitions": [ <transition> ] } ],
//     "anyState": [ <transition>, with "toSelf": false ] }
//   <motion>:     { "pose": { "Hips": [x, y, z] } }            one pose (Euler degrees per joint)
//               | { "keys": [ { "time": 0.0, "pose": {...} } ] }  a timeline over normalized time 0..1
//               | { "blend": "Forward", "children": [ { "at": 0.0, "motion": <motion> } ] }
//   <curve>:      a constant, or { "parameter": "Forward", "points": [ { "at": 0, "value": ... } ] }
//   <transition>: { "to": "Airborne", "conditions": [ { "parameter": "OnGround", "mode": "IfNot" } ],
//                   "exitTime": 0.9, "duration": 0.1 }
//                 modes: Greater, Less, Equals, NotEquals (float, with "threshold"), If, IfNot (bool, trigger).
// Every mistake is reported with the file and the path of the field.
#include <memory>
#include <string>

#include "platform/animation/animation_error.hpp"
#include "platform/animation/controller_asset.hpp"

namespace dive {

using ControllerPtr = std::shared_ptr<const ControllerAsset>;

// Builds an asset from JSON text; `file` names it in errors. Throws AnimationAssetError.
ControllerPtr parseController(const std::string& text, const std::string& file, const std::string& name = {});
// Loads "controllers/<name>.json" from the asset root, once; later calls share the result. Throws
// AnimationAssetError when the name is not a plain asset name, the file is missing or it is wrong.
ControllerPtr loadController(const std::string& name);
// Forgets the loaded assets (tests and tools that rewrite files).
void clearControllerCache();

}  // namespace dive
