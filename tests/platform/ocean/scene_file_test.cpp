/*
 * Loads an ocean from scene text and follows its fields to the running sea, the wind, the drawn
 * grid and its colour. A frame runs before those checks, since the first sea arrives in it. The
 * second test clones the loaded ocean and checks that the copy has its own view and the same
 * settings while the service pointer stays put.
 */
#include <string>

#include "ocean_fixture.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene_loader.hpp"

namespace dive::test {
namespace {

using OceanSceneFile = OceanFixture;

const char* const kSite = R"({
  "objects": [
    { "name": "Main Camera", "tag": "MainCamera", "position": [2, 3, -8],
      "components": [ { "type": "Camera" } ] },
    { "name": "Ocean", "position": [0, 0.5, 0],
      "components": [ { "type": "OceanSurface", "fields": {
        "windSpeed": 7, "windDirection": 120, "fetch": 3, "spreading": 4, "choppiness": 0.3, "heightScale": 0.9,
        "gridSize": 64, "patchSize": 96, "seed": 11,
        "surfaceCells": 40, "surfaceInnerSpacing": 1, "surfaceInnerCells": 10, "surfaceExtent": 600,
        "waterColor": [0.1, 0.2, 0.3, 0.6] } } ] }
  ]
})";

TEST_F(OceanSceneFile, FieldsFromTheFileAreInUseFromTheFirstFrame) {
    SceneLoader::loadSceneFromText(kSite, "site.json", "site");
    OceanSurface* o = OceanSurface::instance();
    ASSERT_NE(o, nullptr);
    frames(1);
    WaveSettings expected;
    expected.windSpeed = 7;
    expected.windDirection = 120;
    expected.fetch = 3;
    expected.spreading = 4;
    expected.choppiness = 0.3f;
    expected.heightScale = 0.9f;
    expected.gridSize = 64;
    expected.patchSize = 96;
    expected.seed = 11;
    // The settings behind the sea now in use, not just the fields on the component.
    EXPECT_EQ(o->current().job.settings, expected);
    // 7 * cos 120 = -3.5.
    EXPECT_NEAR(o->wind().x, -3.5f, 1e-4f);
    EXPECT_EQ(o->field().size(), 64);
    // 96 / 64 = 1.5 between samples.
    EXPECT_EQ(o->field().spacing(), 1.5f);
    // 40 cells a side need 41 vertices a side, 1681 in all.
    EXPECT_EQ(o->view()->grid().vertexCount(), 41 * 41);
    EXPECT_NEAR(o->view()->grid().halfExtent(), 600, 1);
    EXPECT_EQ(o->view()->renderer()->material->color(), Color(0.1f, 0.2f, 0.3f, 0.6f));
    // The sea of the file is the simulation of those settings, raised by the object's height.
    SeaSimulation sim;
    sim.configure(expected);
    SeaField f;
    // Stepping to the ocean's own wave time puts both seas at the same moment.
    sim.step(o->waveTime(), f);
    EXPECT_FLOAT_EQ(o->smoothWaterHeight(4, 5), 0.5f + f.smooth(4, 5).height);
}

TEST_F(OceanSceneFile, ACopiedOceanKeepsOneSurfaceAndLeavesTheServiceAlone) {
    SceneLoader::loadSceneFromText(kSite, "site.json", "site");
    OceanSurface* o = OceanSurface::instance();
    frames(1);
    // The clone is a second ocean, which draws a warning.
    setLogQuiet(true);
    SceneObject* copy = clone(o->object());
    setLogQuiet(false);
    ASSERT_NE(copy, nullptr);
    frames(1);
    EXPECT_EQ(OceanSurface::instance(), o);
    auto* copied = copy->getComponent<OceanSurface>();
    ASSERT_NE(copied, nullptr);
    // A cloned view plus one made by the copy itself would give two here.
    EXPECT_EQ(copy->getComponentsInTree<OceanSurfaceView>().size(), 1u);
    ASSERT_NE(copied->view(), nullptr);
    // The copied view must draw its own ocean, not the one it was cloned from.
    EXPECT_EQ(copied->view()->source(), copied);
    EXPECT_EQ(copied->current().job.settings, o->current().job.settings);
}

}  // namespace
}  // namespace dive::test
