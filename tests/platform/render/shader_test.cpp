// The shaders must stay inside OpenGL ES 3.0 so a browser build can use them as they are. The GL tests
// compile them as desktop GLSL 3.30; this checks the ES reading of every registered program with the
// reference compiler, where it is installed, and the library's own rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/render/material.hpp"
#include "platform/render/shader_library.hpp"

namespace dive {
namespace {

TEST(Shaders, EveryProgramCompilesAsGlslEs300) {
    if (std::system("command -v glslangValidator >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "glslangValidator (Debian glslang-tools) is not installed";
    std::set<std::string> checked;
    for (const ShaderProgramDef& p : shaders::programs())
        for (const char* source : {p.vertex, p.fragment})
            // The plain program and the backend's variants, with all their switches at once.
            for (const char* variant : {"", "#define LOD_DITHER\n#define NO_SUN_SHADOW\n#define NO_PROJECTED_LIGHT\n"}) {
            if (!checked.insert(std::string(variant) + source).second) continue;
            SCOPED_TRACE(std::string(p.name) + ": " + variant + source);
            // The extension tells the stage.
            std::string path = ::testing::TempDir() + "es300-" + (*variant ? "variant-" : "") + source;
            std::ofstream(path) << shaders::kEsPrelude << variant << shaders::expand(source);
            std::string log = path + ".log";
            int rc = std::system(("glslangValidator '" + path + "' >'" + log + "' 2>&1").c_str());
            std::ifstream in(log);
            std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(rc, 0) << out;
        }
    EXPECT_GE(checked.size(), 4u);
}

// Pieces registered by this test alone, to show the include rules.
const shaders::RegisterSource kTestTop("test-top.frag", "#include \"test-a.glsl\"\n#include \"test-b.glsl\"\nvoid main() {}\n");
const shaders::RegisterSource kTestA("test-a.glsl", "  #include \"test-b.glsl\"\nfloat a;\n");
const shaders::RegisterSource kTestB("test-b.glsl", "float b;\n");
const shaders::RegisterSource kTestLoop("test-loop.glsl", "#include \"test-loop2.glsl\"\n");
const shaders::RegisterSource kTestLoop2("test-loop2.glsl", "#include \"test-loop.glsl\"\n");
const shaders::RegisterSource kTestMissing("test-missing.frag", "#include \"nowhere.glsl\"\n");

TEST(Shaders, IncludesExpandOnceAndNameWhatIsWrong) {
    EXPECT_EQ(shaders::expand("test-top.frag"), "float b;\nfloat a;\nvoid main() {}\n");
    struct Case {
        const char* source;
        const char* message;
    };
    const Case cases[] = {
        {"test-loop.glsl", "'test-loop2.glsl' includes 'test-loop.glsl', which is already being included"},
        {"test-missing.frag", "'test-missing.frag' includes 'nowhere.glsl', which is not registered"},
        {"nothing.frag", "shader source 'nothing.frag' is not registered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        try {
            shaders::expand(c.source);
            ADD_FAILURE() << "expanded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(Shaders, MaterialsPickRegisteredMaterialShadersOnly) {
    for (const ShaderProgramDef& p : shaders::programs()) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(shaders::findSource(p.vertex)) << p.vertex;
        EXPECT_TRUE(shaders::findSource(p.fragment)) << p.fragment;
        EXPECT_EQ(Material::isKnownShader(p.name), !p.internal);
    }
    Material sky("Sky");  // the backend's own program
    EXPECT_EQ(sky.shader(), "Lit");
    Material water("Water");
    EXPECT_EQ(water.blend, BlendMode::Alpha);
    EXPECT_EQ(shaders::propertyDefault(*shaders::findMaterialShader("Water"), "_WaveScale", {}).x, 1.0f);
}

}  // namespace
}  // namespace dive
