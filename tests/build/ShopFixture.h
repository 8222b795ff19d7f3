/*
 * Lets tests click shop items and read their price, advert and the coin count without building the
 * scene by hand. SetUp only puts the service settings and the recording mediation service in
 * place; the ad manager and the shop are made later, when the extra callback runs. The accessors
 * find items by object path and read their parts directly, so they need the shop to exist.
 */
#pragma once
// The build scene with two shop items ("block" at 10 + 2.5 per purchase, "wheel" at 30 + 15) and
// the advertising facade on a recording mediation service whose notifications the test raises.
#include <fmt/format.h>

#include <string>

#include "build/BuildFixture.h"
#include "build/DropItem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/ADManager.h"
#include "services/MediationService.h"
#include "services/RecordingMediationService.h"
#include "services/ServiceSettings.h"

namespace gr {

class ShopFixture : public BuildFixture {
protected:
    void SetUp() override {
        BuildFixture::SetUp();
        ServiceSettings settings;
        settings.adAppKey = "0a1b2c3d4";
        settings.attributionKey = "T3STK3Y0000000000000000000000042";
        ServiceSettings::SetCurrent(settings);
        scene.Provide<MediationService>(&mediation);
        // Stored here and run later, so the settings and the mediation service are already set
        // when ADManager is created. It captures this and must not outlive the fixture.
        extra = [this] {
            MakeComponent<ADManager>("Ads");
            InstantiateJson("test/shop", fmt::format(R"({{"name":"Shop","components":[{{"type":"Canvas"}}],
                "children":[{},{}]}})",
                                                     Item("Block", "block", "TestBlock", 10, 2.5f, "test/Block_0"),
                                                     Item("Wheel", "wheel", "TestWheel", 30, 15.0f, "test/Wheel_0")));
        };
    }

    void TearDown() override {
        // The settings are shared by the whole process. They stay in force during the base
        // teardown and are reset afterwards, so the next test does not inherit them.
        BuildFixture::TearDown();
        ServiceSettings::ResetCurrent();
    }

    // Doubled braces come out as single JSON braces. The name also forms the paths to the
    // children, so "Block" gives "Block/Cost" and "Block/Advert". The result goes into the outer
    // format call as an argument, so its braces are not parsed a second time.
    static std::string Item(const char* name, const char* item, const char* key, int cost, float ratio, const char* tpl) {
        return fmt::format(R"({{"name":"{0}","components":[{{"type":"RectTransform"}},{{"type":"Image"}},{{"type":"Button"}},
            {{"type":"DropItem","itemName":"{1}","prefsKey":"{2}","initialCost":{3},"costRatio":{4},"partPrefab":"{5}",
              "costText":"{0}/Cost","rewardImage":"{0}/Advert"}}],
            "children":[{{"name":"Cost","components":[{{"type":"RectTransform"}},{{"type":"Text"}}]}},
                        {{"name":"Advert","active":false,"components":[{{"type":"RectTransform"}},{{"type":"Image","icon":"Video"}}]}}]}})",
                           name, item, key, cost, ratio, tpl);
    }

    // Gives null when there is no such object or it has no DropItem; the readers below dereference
    // the item without a check.
    DropItem* ItemNamed(const char* name) const {
        Object* o = scene.Find(std::string("Shop/") + name);
        return o ? o->GetComponent<DropItem>() : nullptr;
    }
    DropItem* BlockItem() const { return ItemNamed("Block"); }
    DropItem* WheelItem() const { return ItemNamed("Wheel"); }
    static std::string CostText(const DropItem* item) { return item->costText->text; }
    static bool AdvertShown(const DropItem* item) { return item->rewardImage->GetObject().ActiveSelf(); }
    static bool PriceShown(const DropItem* item) { return item->costText->GetObject().ActiveSelf(); }
    static int Coins() { return CoinsManager::Instance->GetCoins(); }
    static void Click(DropItem* item) { ASSERT_TRUE(item->GetObject().GetComponent<Button>()->Click()); }

    // Ends when no unoccupied cell is left. A refused part would leave its cell free and the
    // search would return it again, so the assertion is also what stops an endless loop.
    void FillGrid() {
        while (Cell* cell = Graph::GetNoOccupiedCell()) ASSERT_TRUE(editor->PutInCell(NewPart("test/Fan_0"), cell));
    }

    RecordingMediationService mediation;
};

}  // namespace gr
