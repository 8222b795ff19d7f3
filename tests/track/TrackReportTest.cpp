/*
 * Checks that the track report lists the coins that are live and visible, in hierarchy order,
 * however the scene is altered between two calls. Coins are made from inline JSON, and each report
 * is boiled down to its objects' paths. The single test is one long sequence: each expectation
 * builds on the state left by the steps before it, so a step cannot be moved or dropped alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TrackFixture.h"
#include "app/lib/TrackStateReport.h"
#include "track/Coins.h"

namespace gr {
namespace {

std::string CoinJson(const std::string& name, float x) {
    return fmt::format(R"({{"name": "{}", "position": [{}, 1, 0], "components": [{{"type": "Coins", "count": 1}}]}})", name, x);
}

class TrackReportTest : public TrackFixture {
protected:
    Object* Coin(const std::string& name, float x) { return InstantiateJson("test/" + name, CoinJson(name, x)); }

    // The reported objects' paths, in report order.
    std::vector<std::string> Reported() {
        std::vector<std::string> paths;
        // Kept in a named variable because a range-for over a member of a temporary Json would
        // read it after its destruction.
        const Json track = DescribeTrack(scene);
        for (const Json& o : track["objects"]) paths.push_back(o["path"].get<std::string>());
        return paths;
    }
};

using Paths = std::vector<std::string>;

// The report keeps what it found while the scene's structure stays the same; every kind of
// change must show in the next report.
TEST_F(TrackReportTest, FollowsEveryChangeOfTheScene) {
    Object* a = Coin("CoinA", 0.0f);
    Object* b = Coin("CoinB", 2.0f);
    Object* shelf = scene.CreateObject("Shelf");
    EXPECT_EQ(Reported(), (Paths{"CoinA", "CoinB"}));
    EXPECT_EQ(Reported(), (Paths{"CoinA", "CoinB"})) << "asked again with nothing changed";

    b->SetActive(false);
    EXPECT_EQ(Reported(), (Paths{"CoinA"})) << "hidden";
    b->SetActive(true);
    EXPECT_EQ(Reported(), (Paths{"CoinA", "CoinB"})) << "shown again";

    // Hidden first, so the move alone has to take CoinA out of the report.
    shelf->SetActive(false);
    a->GetTransform().SetParent(&shelf->GetTransform());
    EXPECT_EQ(Reported(), (Paths{"CoinB"})) << "moved under a hidden object";
    shelf->SetActive(true);
    EXPECT_EQ(Reported(), (Paths{"CoinB", "Shelf/CoinA"})) << "its parent shown";

    Object* c = Coin("CoinC", 4.0f);
    c->GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(Reported(), (Paths{"CoinC", "CoinB", "Shelf/CoinA"})) << "a new one, put first";

    // Destroy() leaves the removal to a later frame, so the report must skip marked objects that
    // still exist.
    scene.Destroy(b);
    EXPECT_EQ(Reported(), (Paths{"CoinC", "Shelf/CoinA"})) << "marked for destruction";
    scene.Destroy(c->GetComponent<Coins>());
    EXPECT_EQ(Reported(), (Paths{"Shelf/CoinA"})) << "its component marked for destruction";
    RunFrames(1);
    EXPECT_EQ(Reported(), (Paths{"Shelf/CoinA"})) << "after the destructions took effect";
    // Only its component was destroyed, so c is still a valid object here.
    c->AddComponent<Coins>();
    EXPECT_EQ(Reported(), (Paths{"CoinC", "Shelf/CoinA"})) << "a component added";
}

}  // namespace
}  // namespace gr
