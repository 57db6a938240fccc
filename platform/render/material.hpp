#pragma once
// A material: a shader by name and its named properties (floats, colours, vectors, textures), plus how it
// blends. Properties a shader does not read are kept and ignored. The shaders and what each reads are in
// platform/render/shaders/ (one file each; see shader_library.hpp): "Lit", "UnlitAdditive", "Sprite",
// "Projector" (for Projector components), "Water", and what else is registered there.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/color.hpp"
#include "platform/math/vec.hpp"
#include "platform/render/texture.hpp"

namespace dive {

enum class BlendMode : uint8_t { Opaque, Alpha, Additive };
enum class CullMode : uint8_t { Back, Off };

namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int Transparent = 3000;  // from here on: drawn after the opaque scene, blended
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

struct ShaderProgramDef;

class Material {
public:
    // Unknown shader names fall back to "Lit" with a warning, so a typo shows as a plain surface, not a hole.
    explicit Material(std::string shader = "Lit");
    Material(const Material& o);
    Material& operator=(const Material& o);

    const std::string& shader() const { return shader_; }
    // Also resets blend, culling, depth write and queue to the shader's defaults.
    void setShader(std::string shader);

    void setFloat(std::string_view name, float v);
    float getFloat(std::string_view name, float fallback = 0.0f) const;
    void setColor(std::string_view name, Color c);
    Color getColor(std::string_view name, Color fallback = Color::white()) const;
    void setVector(std::string_view name, Vec4 v);
    Vec4 getVector(std::string_view name, Vec4 fallback = {}) const;
    void setTexture(std::string_view name, TexturePtr t);
    TexturePtr getTexture(std::string_view name) const;
    bool hasProperty(std::string_view name) const;
    bool hasFloat(std::string_view name) const { return floats_.count(name) != 0; }

    // Shorthands for "_Color" and "_MainTex".
    Color color() const { return getColor("_Color"); }
    void setColor(Color c) { setColor("_Color", c); }
    TexturePtr mainTexture() const { return getTexture("_MainTex"); }
    void setMainTexture(TexturePtr t) { setTexture("_MainTex", std::move(t)); }

    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    bool depthWrite = true;
    int renderQueue = RenderQueue::Geometry;
    bool isTransparent() const {
        return renderQueue >= RenderQueue::Transparent || blend != BlendMode::Opaque;
    }

    std::string name;
    uint32_t id() const { return id_; }
    // Bumped on every property change; the backend re-reads the properties only then.
    uint64_t version() const { return version_; }

    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, Vec4, std::less<>>& vectors() const { return vectors_; }
    const std::map<std::string, TexturePtr, std::less<>>& textures() const { return textures_; }

    static bool isKnownShader(std::string_view shader);
    // Whether what it draws turns into the fog colour with distance (so, beyond the fog's reach, it cannot be
    // seen): as its shader says, which may hang on a property (UnlitAdditive's _Fog).
    bool fadesInFog() const;

private:
    void applyShaderDefaults();
    std::string shader_;
    const ShaderProgramDef* def_ = nullptr;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Vec4, std::less<>> vectors_;  // colours live here too, as (r, g, b, a)
    std::map<std::string, TexturePtr, std::less<>> textures_;
    uint32_t id_;
    uint64_t version_ = 1;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace dive
