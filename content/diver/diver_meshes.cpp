/*
 * Each body part has a function that adds overlapping solids to a ShapeBuilder, in the frame of
 * the joint that will carry it. buildDiverMesh picks the function and turns the builder into a
 * named mesh. sharedDiverMesh puts a cache in front of it, so divers with the same colours get the
 * same mesh objects. The solids are sunk into each other rather than joined, so their sizes and
 * the joint offsets in diver_skeleton.hpp have to change together.
 */
#include "content/diver/diver_meshes.hpp"

#include <array>
#include <cstring>
#include <map>

#include "content/diver/shape_builder.hpp"

namespace dive {
namespace {

void pelvis(ShapeBuilder& s, const DiverColors& c) {
    s.ellipsoid({0, 0, 0}, {0.17f, 0.13f, 0.12f}, c.suit);
    // Weight belt with its buckle: a flat ellipsoid whose rim shows round the waist, which is not round.
    s.ellipsoid({0, 0.095f, 0}, {0.178f, 0.026f, 0.128f}, c.gear, 6, 18);
    // The box is centred on the belt's front radius, 0.128, so half its depth is sunk in the belt
    // and no gap shows.
    s.box({0, 0.095f, 0.128f}, {0.04f, 0.026f, 0.01f}, c.metal);
}

void torso(ShapeBuilder& s, const DiverColors& c) {
    s.ellipsoid({0, 0.27f, 0}, {0.2f, 0.3f, 0.13f}, c.suit);
    // The vest is wider and deeper than the suit but shorter: it covers y 0.08 to 0.52, while the
    // suit runs from -0.03 to 0.57 and shows above and below it.
    s.ellipsoid({0, 0.3f, 0.005f}, {0.215f, 0.22f, 0.145f}, c.vest);
    for (float x : {-0.2f, 0.2f}) s.ellipsoid({x, 0.46f, 0}, {0.075f, 0.07f, 0.075f}, c.suit, 8, 10);
    s.limb({0, 0.5f, 0}, {0, 0.6f, 0}, 0.055f, 0.05f, c.suit);
    // Inflator hose down the left of the chest.
    s.limb({-0.15f, 0.45f, 0.09f}, {-0.18f, 0.25f, 0.14f}, 0.015f, 0.015f, c.gear, 6);
}

void tank(ShapeBuilder& s, const DiverColors& c) {
    s.cylinder({0, -0.26f, 0}, {0, 0.2f, 0}, 0.09f, c.tank);
    s.ellipsoid({0, 0.2f, 0}, {0.09f, 0.05f, 0.09f}, c.tank, 6, 14);
    // The straps stand 4 mm proud of the tank's 0.09 radius; at the same radius the two surfaces
    // would flicker.
    for (float y : {-0.12f, 0.06f}) s.cylinder({0, y, 0}, {0, y + 0.04f, 0}, 0.094f, c.gear, false);
    s.cylinder({0, 0.24f, 0}, {0, 0.31f, 0}, 0.025f, c.metal, true, 10);
    s.cylinder({-0.05f, 0.29f, 0}, {0.05f, 0.29f, 0}, 0.018f, c.gear, true, 8);
}

void head(ShapeBuilder& s, const DiverColors& c) {
    s.ellipsoid({0, 0.11f, 0}, {0.105f, 0.125f, 0.115f}, c.suit);  // hood
    s.ellipsoid({0, 0.09f, 0.045f}, {0.08f, 0.085f, 0.075f}, c.skin);
    // The mask: frame, glass and the strap round the hood.
    s.ellipsoid({0, 0.13f, 0.1f}, {0.088f, 0.052f, 0.04f}, c.mask, 8, 14);
    // The glass reaches z 0.142 and the frame 0.14, so the glass shows in the middle and the frame
    // round it.
    s.ellipsoid({0, 0.13f, 0.128f}, {0.072f, 0.04f, 0.014f}, c.lens, 6, 14);
    s.cylinder({0, 0.12f, 0}, {0, 0.145f, 0}, 0.11f, c.mask, false, 18);
    // Regulator in the mouth.
    s.cylinder({0, 0.045f, 0.1f}, {0, 0.045f, 0.15f}, 0.028f, c.mask, true, 10);
    s.box({0, 0.045f, 0.155f}, {0.03f, 0.02f, 0.01f}, c.metal);
}

// The length, 0.28, is the forearm joint's offset in the skeleton. The limb's round end is centred
// on that joint, so the elbow stays closed as it bends.
void upperArm(ShapeBuilder& s, const DiverColors& c) { s.limb({0, 0, 0}, {0, -0.28f, 0}, 0.058f, 0.048f, c.suit); }

void forearm(ShapeBuilder& s, const DiverColors& c) {
    s.limb({0, 0, 0}, {0, -0.24f, 0}, 0.046f, 0.036f, c.suit);
    s.cylinder({0, -0.2f, 0}, {0, -0.24f, 0}, 0.042f, c.vest, false, 12);
    s.ellipsoid({0, -0.3f, 0.01f}, {0.034f, 0.055f, 0.026f}, c.gear, 8, 10);  // glove
}

void thigh(ShapeBuilder& s, const DiverColors& c) { s.limb({0, 0, 0}, {0, -0.42f, 0}, 0.085f, 0.062f, c.suit); }

void shin(ShapeBuilder& s, const DiverColors& c) { s.limb({0, 0, 0}, {0, -0.4f, 0}, 0.058f, 0.043f, c.suit); }

// The foot pocket under the ankle and the blade reaching forward past the toes, flat on the deck when standing.
void fin(ShapeBuilder& s, const DiverColors& c) {
    s.ellipsoid({0, -0.045f, 0.06f}, {0.055f, 0.05f, 0.12f}, c.gear, 8, 12);
    // Each pair is x and z. The points must go round the edge in order and stay convex, as slab()
    // fans them from their centre.
    const Vec2 blade[] = {{-0.06f, 0.1f}, {0.06f, 0.1f}, {0.11f, 0.45f}, {0.1f, 0.58f},
                          {0.0f, 0.6f},   {-0.1f, 0.58f}, {-0.11f, 0.45f}};
    s.slab(blade, -0.075f, 0.012f, c.fin);
    // The ribs follow the blade's long edges and are thicker than its 0.012, so they show above
    // and below.
    for (float x : {-1.0f, 1.0f})
        s.limb({x * 0.065f, -0.072f, 0.1f}, {x * 0.108f, -0.072f, 0.5f}, 0.012f, 0.01f, c.fin * 0.8f, 6);
}

}  // namespace

const char* diverPartName(DiverPart p) {
    switch (p) {
        case DiverPart::Pelvis: return "pelvis";
        case DiverPart::Torso: return "torso";
        case DiverPart::Tank: return "tank";
        case DiverPart::Head: return "head";
        case DiverPart::UpperArm: return "upper arm";
        case DiverPart::Forearm: return "forearm";
        case DiverPart::Thigh: return "thigh";
        case DiverPart::Shin: return "shin";
        case DiverPart::Fin: return "fin";
    }
    return "?";
}

MeshPtr buildDiverMesh(DiverPart part, const DiverColors& colors) {
    ShapeBuilder s;
    switch (part) {
        case DiverPart::Pelvis: pelvis(s, colors); break;
        case DiverPart::Torso: torso(s, colors); break;
        case DiverPart::Tank: tank(s, colors); break;
        case DiverPart::Head: head(s, colors); break;
        case DiverPart::UpperArm: upperArm(s, colors); break;
        case DiverPart::Forearm: forearm(s, colors); break;
        case DiverPart::Thigh: thigh(s, colors); break;
        case DiverPart::Shin: shin(s, colors); break;
        case DiverPart::Fin: fin(s, colors); break;
    }
    return s.build(std::string("diver ") + diverPartName(part));
}

MeshPtr sharedDiverMesh(DiverPart part, const DiverColors& colors) {
    // Keyed by the colours' bytes; weak, so the meshes go when the last diver wearing them does.
    using Key = std::array<unsigned char, sizeof(DiverColors)>;
    static std::map<Key, std::array<std::weak_ptr<Mesh>, std::size(kDiverParts)>> cache;
    Key key;
    // The bytes stand in for a comparison of colours, so this needs DiverColors to stay plain data
    // without padding or pointers.
    std::memcpy(key.data(), &colors, sizeof(DiverColors));
    // A new set of colours starts with empty slots, one per part, indexed by the enum's value;
    // kDiverParts must therefore list every part.
    auto& slot = cache[key][static_cast<size_t>(part)];
    if (MeshPtr m = slot.lock()) return m;
    MeshPtr m = buildDiverMesh(part, colors);
    // The slot holds no ownership: the caller has to keep the returned pointer, or the mesh is
    // freed and built again next time.
    slot = m;
    return m;
}

}  // namespace dive
