// Built with the thread sanitizer (target test_threads): the dependency check completes on the
// platform's worker thread while the main thread runs frames and logs, and the handle is read
// on the main thread only after the completion. Any data race fails the run.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "services/AnalyticsStarter.h"
#include "services/local/LocalAppServicesPlatform.h"

using namespace gr;

namespace {

class DependencyCheckThreadTest : public ::testing::Test {
protected:
    void SetUp() override { Scene::ResetClassState(); }

    AnalyticsStarter* Start(LocalAppServicesPlatform& platform) {
        scene.Provide<AppServicesPlatform>(&platform);
        auto* starter = scene.CreateObject("AnalyticsStarter")->AddComponent<AnalyticsStarter>();
        // The main thread keeps working (and logging) while the check runs.
        for (int i = 0; i < 200 && !starter->CheckCompleted(); ++i) {
            scene.Frame(1.0f / 60.0f);
            for (int line = 0; line < 50; ++line) Log::Info("frame {} line {}", i, line);
        }
        platform.WaitForChecks();
        return starter;
    }

    ScopedLogCapture log;
    Scene scene;
};

TEST_F(DependencyCheckThreadTest, TheCompletionStoresTheHandleOffTheMainThreadWithoutARace) {
    LocalAppServicesPlatform platform;
    AnalyticsStarter* starter = Start(platform);
    ASSERT_TRUE(starter->CheckCompleted());
    ASSERT_NE(starter->app, nullptr);
    EXPECT_EQ(starter->app->Name(), LocalAppServicesPlatform::kDefaultAppName);
    EXPECT_EQ(platform.ChecksStarted(), 1);
}

TEST_F(DependencyCheckThreadTest, TheFailureLineIsWrittenOffTheMainThreadWithoutARace) {
    LocalAppServicesPlatform platform(DependencyStatus::UnavailableInvalid);
    AnalyticsStarter* starter = Start(platform);
    ASSERT_TRUE(starter->CheckCompleted());
    EXPECT_EQ(starter->app, nullptr);
    EXPECT_TRUE(log.Contains("Could not resolve all app-services dependencies: UnavailableInvalid"));
}

// A starter that goes while its check may still run waits for the completion first.
TEST_F(DependencyCheckThreadTest, DestroyingTheStarterRightAfterItsStartIsSafe) {
    LocalAppServicesPlatform platform;
    scene.Provide<AppServicesPlatform>(&platform);
    for (int i = 0; i < 20; ++i) {
        Scene::ResetClassState();
        Object* o = scene.CreateObject("AnalyticsStarter");
        o->AddComponent<AnalyticsStarter>();
        scene.Frame(1.0f / 60.0f);
        scene.DestroyImmediate(o);
    }
    platform.WaitForChecks();
    EXPECT_EQ(platform.ChecksStarted(), 20);
}

}  // namespace
