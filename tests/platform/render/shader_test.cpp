// The shaders must stay inside OpenGL ES 3.0 so a browser build can use them as they are. The GL tests
// compile them as desktop GLSL 3.30; this checks the ES reading with the reference compiler, where it is
// installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/render/gl/shader_sources.hpp"

namespace dive {
namespace {

TEST(Shaders, CompileAsGlslEs300) {
    if (std::system("command -v glslangValidator >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "glslangValidator (Debian glslang-tools) is not installed";
    using namespace glsl;
    struct Src {
        const char* file;  // the extension tells the stage
        const char* text;
    };
    const Src sources[] = {
        {"mesh.vert", kMeshVertex},
        {"lit.frag", kLitFragment},
        {"depth.frag", kDepthFragment},
        {"additive.frag", kUnlitAdditiveFragment},
        {"alpha.frag", kUnlitAlphaFragment},
        {"projector.frag", kProjectorFragment},
        {"water.frag", kWaterFragment},
        {"sprite.vert", kSpriteVertex},
        {"sprite.frag", kSpriteFragment},
        {"sky.vert", kSkyVertex},
        {"sky.frag", kSkyFragment},
        {"flare.vert", kFlareVertex},
        {"flare.frag", kFlareFragment},
        {"ui.vert", kUiVertex},
        {"ui.frag", kUiFragment},
    };
    for (const Src& s : sources) {
        SCOPED_TRACE(s.file);
        std::string path = ::testing::TempDir() + "es300-" + s.file;
        std::ofstream(path) << kEsPrelude << s.text;
        std::string log = path + ".log";
        int rc = std::system(("glslangValidator '" + path + "' >'" + log + "' 2>&1").c_str());
        std::ifstream in(log);
        std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(rc, 0) << out;
    }
}

}  // namespace
}  // namespace dive
