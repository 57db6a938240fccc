/*
 * Builds a dive site's ground when its component is created. The scene's settings are copied into
 * the generator's parameters, and the tiled mesh, the collider and the rocks' resting heights all
 * come from the one field generated from them, so what is seen and what is touched agree. The
 * apron takes its heights from the same parameters but gets no collider. The latest terrain
 * created is the active one until it is destroyed. Settings must be in place before created()
 * runs, since that is where they are read.
 */
#include "content/seabed/seabed_terrain.hpp"

#include <string>

#include "content/seabed/seabed_mesh.hpp"
#include "platform/math/scalar.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/physics/terrain_collider.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/mesh_tiles.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"

namespace dive {
REEFDIVE_COMPONENT(SeabedTerrain);

namespace {
constexpr float kTileSize = 25.0f;  // metres; the apron's coarser tiles are four times as wide

Ref<SeabedTerrain>& activeTerrain() {
    static Ref<SeabedTerrain> a;
    return a;
}
}  // namespace

SeabedTerrain* SeabedTerrain::active() { return activeTerrain().get(); }

// Ties each setting to its name for the visitor. A new setting needs a line here, and a use in
// created() before it affects the ground.
void SeabedTerrain::visit(Fields& f) {
    f("seed", seed);
    f("size", size);
    f("resolution", resolution);
    f("apron", apron);
    f("depth", depth);
    f("hills", hills);
    f("roughness", roughness);
    f("clearingRadius", clearingRadius);
    f("clearingRise", clearingRise);
    f("shelfRise", shelfRise);
    f("rocks", rocks);
    f("rockMinSize", rockMinSize);
    f("rockMaxSize", rockMaxSize);
    f("sandColor", sandColor);
    f("rockColor", rockColor);
    f.enumField("shape", shape, kSeabedShapeNames);
    f("shapeDirection", shapeDirection);
    f("basinRadius", basinRadius);
    f("basinRim", basinRim);
    f("ridgeHeight", ridgeHeight);
    f("ridgeSpacing", ridgeSpacing);
    f("dropDistance", dropDistance);
    f("dropDepth", dropDepth);
    f("flatRadius", flatRadius);
    f("deepSandColor", deepSandColor);
    f("weedColor", weedColor);
    f("bareRock", bareRock);
}

void SeabedTerrain::created() {
    activeTerrain().reset(this);
    SeabedParams p;
    p.seed = seed;
    p.size = size;
    // Two samples a side make the smallest grid with a cell in it; 1025 caps the grid at about
    // 1.05 million vertices.
    p.resolution = std::clamp(resolution, 2, 1025);
    p.depth = depth;
    p.hills = hills;
    p.roughness = roughness;
    p.clearingRadius = clearingRadius;
    p.clearingRise = clearingRise;
    p.shelfRise = shelfRise;
    p.shape = shape;
    p.shapeDirection = shapeDirection;
    p.basinRadius = basinRadius;
    p.basinRim = basinRim;
    p.ridgeHeight = ridgeHeight;
    p.ridgeSpacing = ridgeSpacing;
    p.dropDistance = dropDistance;
    p.dropDepth = dropDepth;
    p.flatRadius = flatRadius;
    field_ = generateSeabed(p, object().position());
    // Zero keeps the ground's mesh and collider together: the mesh adds origin.y to each height,
    // while the collider takes the raw heights from y = 0.
    field_.origin.y = 0.0f;

    SeabedColors colors;
    colors.sand = sandColor;
    colors.rock = rockColor;
    colors.deepSand = deepSandColor;
    colors.weed = weedColor;
    colors.bareRock = scalar::clamp01(bareRock);
    SceneObject* terrain = createObject("Terrain", &object());
    terrain->setLayer(object().layer());
    terrain->setPosition({0, 0, 0});
    auto groundMat = std::make_shared<Material>("Lit");
    groundMat->name = "seabed";
    // The ground in tiles, so the view and the fog leave out what cannot be seen; it takes shadows, it does not
    // cast them (the hills are too gentle to shade each other under a high sun).
    auto addTiles = [&](SceneObject* parent, const MeshPtr& whole, float tileSize) {
        for (MeshTile& t : splitIntoTiles(*whole, tileSize)) {
            SceneObject* tile = createObject("Tile " + std::to_string(t.column) + "," + std::to_string(t.row), parent);
            tile->setLayer(object().layer());
            auto* tr = tile->addComponent<MeshRenderer>();
            tr->mesh = std::move(t.mesh);
            tr->material = groundMat;
            tr->castShadows = false;
        }
    };
    addTiles(terrain, buildSeabedMesh(field_, colors), kTileSize);
    // The collider's grid has its corner at the origin; the terrain object sits at the world origin.
    auto* col = terrain->addComponent<TerrainCollider>();
    col->setSize(field_.size, field_.size);
    col->setOrigin({field_.origin.x - field_.size * 0.5f, 0.0f, field_.origin.z - field_.size * 0.5f});
    col->setHeights(field_.resolution, field_.resolution, field_.heights);

    if (apron > 0.0f) {
        SceneObject* far = createObject("Apron", &object());
        far->setLayer(object().layer());
        far->setPosition({0, 0, 0});
        // The cap bounds the vertex count, which grows with the square of the width: 1000 units
        // round a 400-unit square already make 241 x 241 vertices.
        addTiles(far, buildSeabedApron(field_, p, std::min(apron, 1000.0f), colors), 4.0f * kTileSize);
    }

    // Rocks: a few shared shapes, many placements, so they draw instanced.
    Rng rng(static_cast<uint64_t>(seed) * 7919u + 17u);
    std::vector<MeshPtr> shapes;
    // The shapes and the placements draw from one generator, so changing the number of shapes also
    // moves the rocks placed afterwards.
    for (int i = 0; i < 5; ++i) shapes.push_back(buildRockMesh(rng, rockColor));
    auto rockMat = std::make_shared<Material>("Lit");
    rockMat->name = "rock";
    SceneObject* rockRoot = createObject("Rocks", &object());
    for (int i = 0; i < rocks; ++i) {
        float x = field_.origin.x + rng.range(-size * 0.45f, size * 0.45f);
        float z = field_.origin.z + rng.range(-size * 0.45f, size * 0.45f);
        Vec2 d{x - field_.origin.x, z - field_.origin.z};
        // A rock that lands in the clearing is dropped, not drawn again, so fewer than the
        // requested number may appear.
        if (d.length() < clearingRadius) continue;  // keep the landing patch clear
        float s = rng.range(rockMinSize, rockMaxSize);
        SceneObject* rock = createObject("Rock", rockRoot);
        rock->setLayer(object().layer());
        // The centre sits only 0.15 of the scale above the ground, 0.3 units at a scale of 2, so
        // the rock's lower part is sunk in the sand.
        rock->setPosition({x, field_.heightAt(x, z) + s * 0.15f, z});
        rock->setRotation(Quat::euler(rng.range(-8.0f, 8.0f), rng.range(0.0f, 360.0f), rng.range(-8.0f, 8.0f)));
        rock->setLocalScale({s, s, s});
        auto* rr = rock->addComponent<MeshRenderer>();
        rr->mesh = shapes[static_cast<size_t>(rng.range(0, static_cast<int>(shapes.size())))];
        rr->material = rockMat;
        // Rocks are solid for the diver and the fish; a sphere is close enough for their lumpy shape.
        auto* sc = rock->addComponent<SphereCollider>();
        sc->setRadius(0.75f);
    }
}

void SeabedTerrain::destroyed() {
    // Another terrain may have become active since; clearing the reference then would leave the
    // new site without one.
    if (activeTerrain().get() == this) activeTerrain().reset();
}

}  // namespace dive
