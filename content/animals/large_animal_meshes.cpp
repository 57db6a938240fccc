#include "content/animals/large_animal_meshes.hpp"

#include <array>
#include <mutex>
#include <vector>

#include "content/animals/animal_builder.hpp"

namespace dive {

namespace {

constexpr Color rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }

struct Detail {
    int sides;
    int headRings, headSegments;
    bool small;  // eyes and the smallest fins: near only
};

Detail detailOf(LargeAnimalKind kind, AnimalDetail d) {
    const bool near = d == AnimalDetail::Near;
    switch (kind) {
        case LargeAnimalKind::HumpbackWhale:
            return near ? Detail{10, 0, 0, true} : Detail{6, 0, 0, false};
        case LargeAnimalKind::Loggerhead:
            return near ? Detail{10, 4, 8, true} : Detail{6, 3, 6, false};
        case LargeAnimalKind::Hammerhead:
            return near ? Detail{8, 4, 12, true} : Detail{5, 3, 8, false};
        case LargeAnimalKind::Sailfish:
            break;
    }
    return near ? Detail{8, 0, 0, true} : Detail{5, 0, 0, false};
}

// One colour for a whole sheet.
void fin(AnimalBuilder& b, std::initializer_list<Vec3> outline, Color c, bool pair = false) {
    const Color cs[] = {c};
    if (pair)
        b.sheetPair(std::span<const Vec3>(outline.begin(), outline.size()), cs);
    else
        b.sheet(std::span<const Vec3>(outline.begin(), outline.size()), cs);
}

// A small dark diamond on each side, standing in the plane x = +-x.
void eyes(AnimalBuilder& b, float x, float y, float z, float r) {
    fin(b, {{x, y + r, z}, {x, y, z + r}, {x, y - r, z}, {x, y, z - r}}, rgb(0.03f, 0.03f, 0.04f), true);
}

void sailfish(AnimalBuilder& b, const Detail& d) {
    const Color navy = rgb(0.07f, 0.13f, 0.3f), bar = rgb(0.13f, 0.24f, 0.45f), silver = rgb(0.82f, 0.86f, 0.9f);
    const BodySection body[] = {
        {0.40f, 0.022f, 0.032f, -1, 0.0f, navy, silver},   {0.32f, 0.04f, 0.06f, -1, 0.004f, navy, silver},
        {0.18f, 0.052f, 0.082f, -1, 0.008f, bar, silver},   {0.02f, 0.054f, 0.084f, -1, 0.008f, navy, silver},
        {-0.14f, 0.048f, 0.072f, -1, 0.004f, bar, silver},  {-0.30f, 0.036f, 0.05f, -1, 0.0f, navy, silver},
        {-0.42f, 0.022f, 0.03f, -1, 0.0f, navy, silver},    {-0.50f, 0.013f, 0.02f, -1, 0.0f, navy, silver},
    };
    b.body(body, d.sides, {0, 0, 0.45f}, {0, 0, -0.53f});
    // The spear of a bill.
    b.spike({0, -0.004f, 0.43f}, {0, -0.008f, 0.8f}, 0.012f, rgb(0.1f, 0.12f, 0.2f), d.small ? 4 : 3);
    // The sail: a tall fin along most of the back, dark at its base and bright cobalt above.
    const Vec3 sail[] = {{0, 0.08f, 0.0f},   {0, 0.06f, 0.31f},  {0, 0.2f, 0.3f},    {0, 0.31f, 0.22f},
                         {0, 0.34f, 0.1f},   {0, 0.31f, -0.04f}, {0, 0.25f, -0.16f}, {0, 0.15f, -0.26f},
                         {0, 0.08f, -0.31f}, {0, 0.045f, -0.31f}};
    const Color sailBase = rgb(0.08f, 0.14f, 0.38f), sailTop = rgb(0.2f, 0.36f, 0.85f);
    const Color sailColors[] = {sailBase, sailBase, sailTop, sailTop, sailTop, sailTop, sailTop, sailTop, sailTop, sailBase};
    b.sheet(sail, sailColors);
    // A deep crescent tail.
    fin(b, {{0, 0, -0.49f}, {0, 0.22f, -0.74f}, {0, 0.08f, -0.62f}, {0, 0, -0.585f}, {0, -0.08f, -0.62f}, {0, -0.22f, -0.74f}},
        navy);
    fin(b, {{0.045f, -0.025f, 0.22f}, {0.13f, -0.07f, 0.12f}, {0.05f, -0.035f, 0.15f}}, navy, true);
    fin(b, {{0, -0.07f, 0.2f}, {0, -0.24f, 0.03f}, {0, -0.075f, 0.15f}}, navy);  // the long pelvic rays
    fin(b, {{0, -0.05f, -0.16f}, {0, -0.12f, -0.26f}, {0, -0.035f, -0.33f}}, navy);
    if (d.small) {
        fin(b, {{0, 0.03f, -0.38f}, {0, 0.07f, -0.43f}, {0, 0.025f, -0.45f}}, navy);
        eyes(b, 0.03f, 0.012f, 0.36f, 0.009f);
    }
}

void hammerhead(AnimalBuilder& b, const Detail& d) {
    const Color grey = rgb(0.38f, 0.42f, 0.46f), white = rgb(0.88f, 0.88f, 0.86f), dark = rgb(0.3f, 0.33f, 0.37f);
    const BodySection body[] = {
        {0.40f, 0.05f, 0.04f, 0.035f, 0.0f, grey, white},      {0.32f, 0.07f, 0.065f, 0.05f, 0.0f, grey, white},
        {0.18f, 0.085f, 0.085f, 0.065f, 0.005f, grey, white},  {0.02f, 0.082f, 0.08f, 0.062f, 0.005f, grey, white},
        {-0.14f, 0.062f, 0.062f, 0.05f, 0.003f, grey, white},  {-0.30f, 0.038f, 0.042f, 0.035f, 0.0f, grey, white},
        {-0.42f, 0.022f, 0.028f, 0.022f, 0.005f, grey, white}, {-0.48f, 0.016f, 0.022f, 0.018f, 0.008f, grey, white},
    };
    b.body(body, d.sides, {0, 0, 0.44f}, {0, 0.01f, -0.5f});
    // The hammer: a wide, flat head with the eyes at its ends.
    b.ellipsoid({0, 0.004f, 0.45f}, {0.27f, 0.026f, 0.065f}, grey, white, d.headRings, d.headSegments);
    if (d.small) {
        fin(b, {{0.271f, 0.014f, 0.45f}, {0.271f, 0.002f, 0.465f}, {0.271f, -0.01f, 0.45f}, {0.271f, 0.002f, 0.435f}},
            rgb(0.03f, 0.03f, 0.04f), true);
    }
    // The tall, swept first dorsal, and a small second one.
    fin(b, {{0, 0.07f, 0.15f}, {0, 0.28f, -0.03f}, {0, 0.12f, -0.04f}, {0, 0.065f, -0.07f}}, dark);
    fin(b, {{0, 0.035f, -0.3f}, {0, 0.085f, -0.36f}, {0, 0.03f, -0.37f}}, dark);
    fin(b, {{0.07f, -0.035f, 0.16f}, {0.27f, -0.11f, 0.0f}, {0.21f, -0.095f, 0.01f}, {0.065f, -0.04f, 0.05f}}, grey, true);
    fin(b, {{0, -0.035f, -0.3f}, {0, -0.08f, -0.36f}, {0, -0.025f, -0.38f}}, grey);
    if (d.small) fin(b, {{0.035f, -0.045f, -0.16f}, {0.08f, -0.085f, -0.24f}, {0.03f, -0.04f, -0.24f}}, grey, true);
    // A shark's tail: the upper lobe long and high, the lower one short.
    fin(b, {{0, 0.012f, -0.47f}, {0, 0.2f, -0.72f}, {0, 0.075f, -0.64f}, {0, -0.11f, -0.62f}, {0, -0.015f, -0.48f}}, dark);
}

void humpbackWhale(AnimalBuilder& b, const Detail& d) {
    const Color dark = rgb(0.14f, 0.15f, 0.17f), pale = rgb(0.78f, 0.8f, 0.8f);
    // A big, flat-topped head, a deep chest, and a tall tail stock narrowing sideways to the flukes.
    const BodySection body[] = {
        {0.46f, 0.055f, 0.03f, 0.04f, -0.012f, dark, pale},   {0.38f, 0.095f, 0.065f, 0.08f, -0.012f, dark, pale},
        {0.26f, 0.125f, 0.095f, 0.115f, -0.015f, dark, pale}, {0.12f, 0.13f, 0.11f, 0.12f, -0.01f, dark, pale},
        {-0.02f, 0.115f, 0.105f, 0.105f, 0.0f, dark, pale},   {-0.18f, 0.085f, 0.088f, 0.08f, 0.006f, dark, dark},
        {-0.34f, 0.05f, 0.066f, 0.056f, 0.01f, dark, dark},   {-0.47f, 0.024f, 0.048f, 0.04f, 0.01f, dark, dark},
        {-0.55f, 0.013f, 0.032f, 0.026f, 0.01f, dark, dark},
    };
    b.body(body, d.sides, {0, -0.01f, 0.5f}, {0, 0.01f, -0.585f});
    // Wide flukes, level, with a notch in the middle of the trailing edge.
    const Vec3 flukes[] = {{0, 0.01f, -0.56f},  {0.1f, 0.01f, -0.6f},   {0.23f, 0.01f, -0.7f}, {0.12f, 0.01f, -0.67f},
                           {0, 0.01f, -0.65f},  {-0.12f, 0.01f, -0.67f}, {-0.23f, 0.01f, -0.7f}, {-0.1f, 0.01f, -0.6f}};
    const Color flukeColors[] = {dark, dark, pale, dark, dark, dark, pale, dark};
    b.sheet(flukes, flukeColors);
    // The long, pale flippers that make a humpback a humpback.
    const Vec3 flipper[] = {{0.11f, -0.05f, 0.27f}, {0.26f, -0.12f, 0.17f}, {0.43f, -0.2f, 0.0f}, {0.25f, -0.125f, 0.1f},
                            {0.1f, -0.065f, 0.18f}};
    const Color flipperColors[] = {dark, pale, pale, pale, dark};
    b.sheetPair(flipper, flipperColors);
    fin(b, {{0, 0.085f, -0.2f}, {0, 0.112f, -0.26f}, {0, 0.07f, -0.29f}}, dark);  // the small hump of a dorsal
    if (d.small) eyes(b, 0.104f, -0.02f, 0.33f, 0.01f);
}

void loggerhead(AnimalBuilder& b, const Detail& d) {
    const Color shell = rgb(0.48f, 0.27f, 0.13f), scute = rgb(0.38f, 0.2f, 0.1f), plastron = rgb(0.86f, 0.74f, 0.48f);
    const Color skin = rgb(0.6f, 0.42f, 0.22f), paleSkin = rgb(0.86f, 0.76f, 0.55f);
    // A low dome over a flat belly; darker bands for the plates.
    const BodySection body[] = {
        {0.36f, 0.15f, 0.05f, 0.025f, 0.02f, scute, plastron},  {0.26f, 0.26f, 0.11f, 0.045f, 0.02f, shell, plastron},
        {0.10f, 0.32f, 0.145f, 0.055f, 0.02f, scute, plastron}, {-0.08f, 0.31f, 0.135f, 0.052f, 0.02f, shell, plastron},
        {-0.24f, 0.24f, 0.1f, 0.045f, 0.02f, scute, plastron},  {-0.36f, 0.13f, 0.055f, 0.03f, 0.02f, shell, plastron},
    };
    b.body(body, d.sides, {0, 0.025f, 0.4f}, {0, 0.02f, -0.42f});
    // The big head it is named for.
    b.ellipsoid({0, 0.02f, 0.47f}, {0.09f, 0.075f, 0.12f}, skin, paleSkin, d.headRings, d.headSegments);
    fin(b, {{0.18f, 0.0f, -0.26f}, {0.33f, -0.01f, -0.4f}, {0.26f, -0.01f, -0.42f}, {0.12f, 0.0f, -0.33f}}, skin, true);
    b.spike({0, 0.02f, -0.4f}, {0, 0.01f, -0.5f}, 0.025f, skin, 4);
    if (d.small) eyes(b, 0.078f, 0.045f, 0.52f, 0.012f);
}

}  // namespace

bool swimsWithBodyWave(LargeAnimalKind kind) { return kind != LargeAnimalKind::Loggerhead; }

Quat largeAnimalBodyRoll(LargeAnimalKind kind) {
    return kind == LargeAnimalKind::HumpbackWhale ? Quat::euler(0, 0, 90) : Quat::identity();
}

MeshPtr buildLargeAnimalMesh(LargeAnimalKind kind, AnimalDetail detail) {
    AnimalBuilder b;
    const Detail d = detailOf(kind, detail);
    switch (kind) {
        case LargeAnimalKind::Sailfish: sailfish(b, d); break;
        case LargeAnimalKind::Loggerhead: loggerhead(b, d); break;
        case LargeAnimalKind::Hammerhead: hammerhead(b, d); break;
        case LargeAnimalKind::HumpbackWhale: humpbackWhale(b, d); break;
    }
    // The body object turns the mesh back by the roll; the wave then bends it along the mesh's own x.
    const Quat roll = largeAnimalBodyRoll(kind);
    if (roll != Quat::identity()) b.rotateAll(Quat::inverse(roll));
    std::string name = std::string(kLargeAnimalKindNames[static_cast<int>(kind)]) +
                       (detail == AnimalDetail::Near ? " near" : " far");
    // The wave's reach at the tail (see the fish vertex shader).
    return b.build(std::move(name), swimsWithBodyWave(kind) ? 0.16f : 0.0f);
}

MeshPtr largeAnimalMesh(LargeAnimalKind kind, AnimalDetail detail) {
    static std::mutex lock;
    static std::array<std::weak_ptr<Mesh>, 8> cache;
    std::lock_guard guard(lock);
    auto& slot = cache[static_cast<size_t>(kind) * 2 + (detail == AnimalDetail::Near ? 0 : 1)];
    if (MeshPtr m = slot.lock()) return m;
    MeshPtr m = buildLargeAnimalMesh(kind, detail);
    slot = m;
    return m;
}

MeshPtr turtleFlipperMesh() {
    static std::mutex lock;
    static std::weak_ptr<Mesh> cache;
    std::lock_guard guard(lock);
    if (MeshPtr m = cache.lock()) return m;
    AnimalBuilder b;
    const Color skin = rgb(0.55f, 0.38f, 0.2f), edge = rgb(0.72f, 0.56f, 0.34f);
    const Vec3 outline[] = {{0, 0, 0.07f}, {0.2f, 0, 0.09f}, {0.42f, 0, 0.0f}, {0.55f, 0, -0.12f}, {0.3f, 0, -0.06f},
                            {0, 0, -0.06f}};
    const Color colors[] = {skin, skin, edge, edge, skin, skin};
    b.sheet(outline, colors);
    MeshPtr m = b.build("loggerhead flipper");
    cache = m;
    return m;
}

MaterialPtr largeAnimalMaterial(LargeAnimalKind kind) {
    static std::mutex lock;
    static std::weak_ptr<Material> swimmer, turtle;
    std::lock_guard guard(lock);
    const bool wave = swimsWithBodyWave(kind);
    auto& slot = wave ? swimmer : turtle;
    if (MaterialPtr m = slot.lock()) return m;
    auto m = std::make_shared<Material>(wave ? "Fish" : "Lit");
    m->name = wave ? "large animal" : "loggerhead";
    // Fins and flippers are single sheets, seen from both sides.
    m->cull = CullMode::Off;
    slot = m;
    return m;
}

}  // namespace dive
