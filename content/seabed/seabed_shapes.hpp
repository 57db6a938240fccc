#pragma once
// The seabed's shape kinds: what a site's ground looks like beyond the plain rolling dunes. Each kind reshapes the
// dune ground of heightfield.cpp with a few fields of its own; the sandy clearing under the boat is laid over
// every kind afterwards, so the diver always lands on the flat.
namespace dive {

struct SeabedParams;

enum class SeabedShape {
    Dunes,      // rolling dunes and low ridges (the fields of SeabedParams alone)
    Basin,      // a wide flat sandy floor at `depth`, walled by a rim that rises `basinRim` beyond `basinRadius`
    LavaField,  // sharp-crested lava ridges `ridgeHeight` high, about `ridgeSpacing` apart, running along
                // `shapeDirection` and wandering as they go
    DropOff,    // a reef top at `depth` whose edge, `dropDistance` out along `shapeDirection`, falls away
                // `dropDepth` into the blue down a steep, ragged wall
    Flat,       // level ground within `flatRadius` (streets and foundations lie flat), the dunes beyond it
};

// The names scene files use, in the enum's order.
inline constexpr const char* kSeabedShapeNames[] = {"Dunes", "Basin", "LavaField", "DropOff", "Flat"};

// Reshapes the dune ground height `y` at a point given relative to the seabed's centre.
float shapeSeabed(const SeabedParams& p, float lx, float lz, float y);

}  // namespace dive
