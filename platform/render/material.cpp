/*
 * Keeps a material's properties in maps by name and takes its draw state from the definition the
 * shader library holds for its shader. The id tells materials apart and the version tells when one
 * has changed: the setters raise it even if the new value equals the old. Blend, cull, depth write
 * and queue are plain fields, so writing them directly leaves the version alone.
 */
#include "platform/render/material.hpp"

#include <atomic>

#include "platform/log/log.hpp"
#include "platform/render/shader_library.hpp"

namespace dive {

// Atomic, so materials made on different threads get different ids. Counting starts at 1, and ids
// are not returned when a material dies.
static uint32_t nextMaterialId() {
    static std::atomic<uint32_t> next{1};
    return next++;
}

bool Material::isKnownShader(std::string_view shader) {
    return shaders::findMaterialShader(shader) != nullptr;
}

Material::Material(std::string shader) : id_(nextMaterialId()) {
    setShader(std::move(shader));
}

// A copy is a separate material (its own id): renderers that change their copy do not change the original's
// batch.
Material::Material(const Material& o)
    : blend(o.blend),
      cull(o.cull),
      depthWrite(o.depthWrite),
      renderQueue(o.renderQueue),
      name(o.name),
      shader_(o.shader_),
      floats_(o.floats_),
      vectors_(o.vectors_),
      textures_(o.textures_),
      id_(nextMaterialId()) {}

Material& Material::operator=(const Material& o) {
    if (this == &o) return *this;
    blend = o.blend;
    cull = o.cull;
    depthWrite = o.depthWrite;
    renderQueue = o.renderQueue;
    name = o.name;
    shader_ = o.shader_;
    floats_ = o.floats_;
    vectors_ = o.vectors_;
    textures_ = o.textures_;
    // The id stays, as this is still the same material; the raised version marks the new content.
    ++version_;
    return *this;
}

// Call this before overriding blend, cull, depth write or queue, because it overwrites them.
// Properties set earlier survive the switch.
void Material::setShader(std::string shader) {
    if (!isKnownShader(shader)) {
        logWarning("material '", name, "': unknown shader '", shader, "' (known: ", shaders::materialShaderNames(),
                   "); using Lit");
        shader = "Lit";
    }
    shader_ = std::move(shader);
    applyShaderDefaults();
    ++version_;
}

bool Material::fadesInFog() const {
    if (!def_) return false;
    switch (def_->fog) {
        case FogUse::Always:
            return true;
        case FogUse::Never:
            return false;
        case FogUse::WhenFogProperty:
            // An unset _Fog reads as 0, so the material counts as not fading.
            return getFloat("_Fog") > 0.5f;
    }
    return false;
}

void Material::applyShaderDefaults() {
    const ShaderProgramDef* def = shaders::findMaterialShader(shader_);
    def_ = def;
    if (!def) return;  // only when the library lacks Lit itself
    blend = def->blend;
    cull = def->cull;
    depthWrite = def->depthWrite;
    renderQueue = def->renderQueue;
}

// The maps compare without building a std::string, so only the first set of a name allocates its
// key.
void Material::setFloat(std::string_view n, float v) {
    auto it = floats_.find(n);
    if (it == floats_.end())
        floats_.emplace(std::string(n), v);
    else
        it->second = v;
    ++version_;
}

float Material::getFloat(std::string_view n, float fallback) const {
    auto it = floats_.find(n);
    return it == floats_.end() ? fallback : it->second;
}

void Material::setColor(std::string_view n, Color c) {
    setVector(n, {c.r, c.g, c.b, c.a});
}

// Colours share the vector map, so a value stored with setVector under the same name is found here
// too.
Color Material::getColor(std::string_view n, Color fallback) const {
    auto it = vectors_.find(n);
    if (it == vectors_.end()) return fallback;
    return {it->second.x, it->second.y, it->second.z, it->second.w};
}

void Material::setVector(std::string_view n, Vec4 v) {
    auto it = vectors_.find(n);
    if (it == vectors_.end())
        vectors_.emplace(std::string(n), v);
    else
        it->second = v;
    ++version_;
}

Vec4 Material::getVector(std::string_view n, Vec4 fallback) const {
    auto it = vectors_.find(n);
    return it == vectors_.end() ? fallback : it->second;
}

void Material::setTexture(std::string_view n, TexturePtr t) {
    auto it = textures_.find(n);
    if (it == textures_.end())
        textures_.emplace(std::string(n), std::move(t));
    else
        it->second = std::move(t);
    ++version_;
}

TexturePtr Material::getTexture(std::string_view n) const {
    auto it = textures_.find(n);
    return it == textures_.end() ? nullptr : it->second;
}

// The three maps are separate, so one name may exist as a float and a texture at once.
bool Material::hasProperty(std::string_view n) const {
    return floats_.count(n) != 0 || vectors_.count(n) != 0 || textures_.count(n) != 0;
}

}  // namespace dive
