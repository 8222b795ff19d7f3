/*
 * Checks how the app-services starter, the attribution component and the advertising facade behave
 * at start, on resume and across scene loads. Each test describes a one-object scene in JSON,
 * loads it through the fixture and runs frames so the component starts. The starter tests then
 * wait for the platform's dependency check before reading its result, while the attribution test
 * compares the calls held in memory with the rows written to an event log.
 */
#include <gtest/gtest.h>

#include "engine/core/store/SqliteDatabase.h"
#include "engine/core/store/SqliteEventLog.h"
#include "services/AnalyticsStarter.h"
#include "services/AttributionManager.h"
#include "services/ServiceFixture.h"
#include "services/local/LocalAppServicesPlatform.h"

using namespace gr;

namespace {

class AppServicesTest : public ServiceFixture {
protected:
    // Takes a JSON array of objects and wraps it as a scene template. That scene becomes the only
    // entry in the list, so a later LoadScene(0) loads the same content again and brings a second
    // copy of the component.
    void UseScene(const char* objectsJson) {
        templates.Add("scenes/services", *ParseJson(std::string(R"({"objects":)") + objectsJson + "}"));
        scene.SetSceneList({"scenes/services"});
    }
    void Provide(AppServicesPlatform& platform) { scene.Provide<AppServicesPlatform>(&platform); }
    static AnalyticsStarter* StarterOn(Object* o) { return o ? o->GetComponent<AnalyticsStarter>() : nullptr; }
};

TEST_F(AppServicesTest, TheFirstStarterChecksOnceAndKeepsTheAppAcrossLoads) {
    LocalAppServicesPlatform platform;
    Provide(platform);
    UseScene(R"([{"name":"AnalyticsStarter","components":[{"type":"AnalyticsStarter"}]}])");
    ASSERT_TRUE(LoadAdsScene());
    RunFrames(1);
    AnalyticsStarter* first = AnalyticsStarter::Instance.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetObject().survivesLoads);
    // The check finishes independently of the frames, so its result may be read only after this
    // wait.
    platform.WaitForChecks();
    ASSERT_TRUE(first->CheckCompleted());
    ASSERT_NE(first->app, nullptr);
    EXPECT_EQ(first->app->Name(), LocalAppServicesPlatform::kDefaultAppName);

    // The next load brings a second starter: it removes its own component and checks nothing.
    scene.LoadScene(0);
    RunFrames(2);
    EXPECT_EQ(AnalyticsStarter::Instance.Get(), first);
    // Still one after the second load: the later starter gave way before starting a check of its
    // own.
    EXPECT_EQ(platform.ChecksStarted(), 1);
    int starters = 0, objects = 0;
    for (Object* root : scene.Roots())
        if (root->Name() == "AnalyticsStarter") {
            ++objects;
            starters += StarterOn(root) != nullptr;
        }
    EXPECT_EQ(objects, 2) << "the later object stays";
    EXPECT_EQ(starters, 1);

    // Clears the static Instance, which scene loads leave in place.
    Scene::ResetClassState();
    EXPECT_EQ(AnalyticsStarter::Instance.Get(), nullptr) << "a program start forgets the starter";
}

TEST_F(AppServicesTest, AnyOtherStatusLeavesTheAppEmptyAndLogsOneLineNamingIt) {
    for (DependencyStatus status : {DependencyStatus::UnavailableMissing, DependencyStatus::UnavailableUpdaterequired,
                                    DependencyStatus::UnavailableOther}) {
        SCOPED_TRACE(DependencyStatusName(status));
        // Each pass needs an empty Instance; otherwise the new starter would count as a later one
        // and remove itself without checking.
        Scene::ResetClassState();
        LocalAppServicesPlatform platform(status);
        Provide(platform);
        UseScene(R"([{"name":"AnalyticsStarter","components":[{"type":"AnalyticsStarter"}]}])");
        // Leaves only this pass's problems in the log, so the count of one below holds for each
        // status.
        log.Sink().Clear();
        ASSERT_TRUE(LoadAdsScene());
        RunFrames(1);
        platform.WaitForChecks();
        AnalyticsStarter* starter = AnalyticsStarter::Instance.Get();
        ASSERT_TRUE(starter->CheckCompleted());
        EXPECT_EQ(starter->app, nullptr);
        EXPECT_EQ(starter->Status(), status);
        const auto problems = log.Sink().Problems();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], std::string("Could not resolve all app-services dependencies: ") + DependencyStatusName(status));
        // The starter's object survives loads, so the next pass would not remove it. It is
        // destroyed here while this pass's platform, a local of the loop body, still exists.
        scene.DestroyImmediate(&starter->GetObject());
    }
}

TEST_F(AppServicesTest, AttributionConnectsAtStartAndOnEveryResumeButNotOnPause) {
    auto db = SqliteDatabase::OpenInMemory({SqliteEventLog::Table()});
    SqliteEventLog events(db);
    // Each call is kept twice, in the list returned by Calls() and as a row in the event log.
    LocalAttributionService recorded(&events);
    scene.Provide<AttributionService>(&recorded);
    UseScene(R"([{"name":"Attribution","components":[{"type":"AttributionManager"}]}])");
    ASSERT_TRUE(LoadAdsScene());
    RunFrames(1);
    const std::vector<AttributionCall> connect{{"GetInstance", kAttributionKey},
                                               {"SetAppStoreType", "GooglePlay"},
                                               {"Connect", ""},
                                               {"Subscribe", "new"}};
    EXPECT_EQ(recorded.Calls(), connect);

    recorded.ClearCalls();
    scene.SetApplicationPaused(true);
    EXPECT_TRUE(recorded.Calls().empty());
    scene.SetApplicationPaused(false);
    // A resume repeats all four calls in the same order; only the detail of the last one changes,
    // from "new" to "repeat".
    std::vector<AttributionCall> again = connect;
    again.back().detail = "repeat";
    EXPECT_EQ(recorded.Calls(), again);

    // The durable record shows the calls without the key.
    const auto rows = events.ReadAll();
    // ClearCalls emptied only the list in memory, so the log holds four rows from the start and
    // four from the resume. Row 1 is therefore the first store type call and row 7 the last
    // subscription.
    ASSERT_EQ(rows.size(), 8u);
    for (const EventRecord& r : rows) {
        EXPECT_EQ(r.service, "attribution");
        EXPECT_EQ(r.payload.find(kAttributionKey), std::string::npos);
    }
    EXPECT_EQ(rows[0].name, "GetInstance");
    EXPECT_EQ(rows[1].payload, R"({"detail":"GooglePlay"})");
    EXPECT_EQ(rows[7].payload, R"({"detail":"repeat"})");
}

TEST_F(AppServicesTest, TheAdvertisingFacadeSharesTheSingleInstancePolicy) {
    UseScene(R"([{"name":"Ads","components":[{"type":"ADManager"}]}])");
    ASSERT_TRUE(LoadAdsScene());
    RunFrames(1);
    ADManager* first = ADManager::Instance.Get();
    ASSERT_NE(first, nullptr);
    // Brings a second facade, which must leave the first one in Instance; only the reset below
    // empties it.
    scene.LoadScene(0);
    RunFrames(2);
    EXPECT_EQ(ADManager::Instance.Get(), first);
    Scene::ResetClassState();
    EXPECT_EQ(ADManager::Instance.Get(), nullptr);
}

}  // namespace
