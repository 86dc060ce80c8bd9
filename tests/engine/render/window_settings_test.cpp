// The window's data asset read over the built-in settings.
#include "engine/window/window.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace engine;

// Each case is an asset text followed by the settings expected after reading it, in the order of
// the fields of Case. A setting the asset leaves out, or gives with the wrong type or an unusable
// value, is expected to equal its default.
TEST(WindowSettingsAsset, KeysGivenReplaceTheDefaultsAndBadOnesAreKept) {
    struct Case {
        const char* asset;
        int msaa;
        int shadowMap;
        bool vsync;
        float minScale;
        float maxScale;
        float coarseBelow;
        bool redrawChangedOnly;
        bool facingOnly;
        std::string compiler;
        int framesInFlight;
    };
    // Expected values come from a default instance and not from literals, so changing a built-in
    // default does not break these cases.
    const WindowSettings defaults;
    // The cases run from an empty object, through one that sets every listed key, to wrong types,
    // numbers out of range and a root that is not an object. Types are matched strictly: the
    // number 1 is not taken as true for vsync, nor 0 as false for sendFacingTrianglesOnly. For
    // framesInFlight, 1 is accepted while 0 and 4 are refused, and a refused value does not stop
    // shadowMapSize beside it from applying. An array as root changes nothing and does not throw.
    const std::vector<Case> cases = {
        {R"({})", defaults.msaaSamples, defaults.shadowMapSize, defaults.vsync, defaults.minSceneScale, defaults.maxSceneScale,
         defaults.coarseMeshesBelowScale, defaults.redrawChangedOnly, defaults.sendFacingTrianglesOnly,
         defaults.driverCompilerLibrary, defaults.framesInFlight},
        {R"({"msaaSamples": 0, "shadowMapSize": 512, "vsync": false, "minSceneScale": 0.6, "maxSceneScale": 0.8,
            "coarseMeshesBelowScale": 0.75, "redrawChangedOnly": false, "sendFacingTrianglesOnly": false,
            "driverCompilerLibrary": "libLLVM", "framesInFlight": 1})",
         0, 512, false, 0.6f, 0.8f, 0.75f, false, false, "libLLVM", 1},
        // A wrong type is logged and leaves that setting alone; the others still apply.
        {R"({"msaaSamples": "four", "shadowMapSize": 1024, "vsync": 1, "coarseMeshesBelowScale": "low", "redrawChangedOnly": "yes",
            "sendFacingTrianglesOnly": 0, "driverCompilerLibrary": true, "framesInFlight": "two"})",
         defaults.msaaSamples, 1024, defaults.vsync, defaults.minSceneScale, defaults.maxSceneScale,
         defaults.coarseMeshesBelowScale, defaults.redrawChangedOnly, defaults.sendFacingTrianglesOnly,
         defaults.driverCompilerLibrary, defaults.framesInFlight},
        // So is a number of frames in flight the renderer cannot keep to.
        {R"({"framesInFlight": 0, "shadowMapSize": 256})", defaults.msaaSamples, 256, defaults.vsync, defaults.minSceneScale,
         defaults.maxSceneScale, defaults.coarseMeshesBelowScale, defaults.redrawChangedOnly, defaults.sendFacingTrianglesOnly,
         defaults.driverCompilerLibrary, defaults.framesInFlight},
        {R"({"framesInFlight": 4})", defaults.msaaSamples, defaults.shadowMapSize, defaults.vsync, defaults.minSceneScale,
         defaults.maxSceneScale, defaults.coarseMeshesBelowScale, defaults.redrawChangedOnly, defaults.sendFacingTrianglesOnly,
         defaults.driverCompilerLibrary, defaults.framesInFlight},
        {R"([1, 2])", defaults.msaaSamples, defaults.shadowMapSize, defaults.vsync, defaults.minSceneScale,
         defaults.maxSceneScale, defaults.coarseMeshesBelowScale, defaults.redrawChangedOnly, defaults.sendFacingTrianglesOnly,
         defaults.driverCompilerLibrary, defaults.framesInFlight},
    };
    for (const Case& c : cases) {
        // A fresh object for each case, since reading writes over what is already there and values
        // would otherwise carry over from the case before.
        WindowSettings s;
        ReadWindowSettings(nlohmann::json::parse(c.asset), s);
        // Every check prints the asset text, as the cases share these lines and a failure would
        // not otherwise show which one it was.
        EXPECT_EQ(s.msaaSamples, c.msaa) << c.asset;
        EXPECT_EQ(s.shadowMapSize, c.shadowMap) << c.asset;
        EXPECT_EQ(s.vsync, c.vsync) << c.asset;
        EXPECT_FLOAT_EQ(s.minSceneScale, c.minScale) << c.asset;
        EXPECT_FLOAT_EQ(s.maxSceneScale, c.maxScale) << c.asset;
        EXPECT_FLOAT_EQ(s.coarseMeshesBelowScale, c.coarseBelow) << c.asset;
        EXPECT_EQ(s.redrawChangedOnly, c.redrawChangedOnly) << c.asset;
        EXPECT_EQ(s.sendFacingTrianglesOnly, c.facingOnly) << c.asset;
        EXPECT_EQ(s.driverCompilerLibrary, c.compiler) << c.asset;
        EXPECT_EQ(s.framesInFlight, c.framesInFlight) << c.asset;
    }
}
