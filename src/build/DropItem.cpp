/*
 * Prices one shop offer from a stored purchase count and turns a click into a part on the grid.
 * Start and every counted purchase go through Setup, which reads the count, derives the price and
 * picks coin or reward display; wallet changes repeat only that last choice. A click either pays
 * at once or asks for a rewarded video whose callback is Reward, and both paths place the part
 * first, so a failed placement leaves wallet and count untouched. The store holds the lasting
 * count, while counter and currentCost are copies that are current only after Setup.
 */
#include "build/DropItem.h"

#include <cmath>
#include <limits>
#include <string>

#include "build/BodyPart.h"
#include "build/Cell.h"
#include "build/Constructor.h"
#include "build/Graph.h"
#include "build/PartInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Saturate.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/ADManager.h"
#include "ui/CoinsManager.h"

namespace gr {

void DropItem::Fields(FieldTable<DropItem>& t) {
    t.Field("prefsKey", &DropItem::prefsKey)
        .Field("initialCost", &DropItem::initialCost)
        .Field("costRatio", &DropItem::costRatio)
        .Field("costText", &DropItem::costText)
        .Field("rewardImage", &DropItem::rewardImage)
        .Field("partPrefab", &DropItem::partPrefab)
        .Field("itemName", &DropItem::itemName);
}

// With initialCost 10 and costRatio 2.5, a count of 1 gives 12.5 and a price of 12, while a count
// of 3 gives 17.5 and a price of 18.
int DropItem::Price(int initialCost, float costRatio, int count) {
    // Two statements on purpose: a fused multiply-add would round once instead of twice and
    // could move a price that lies exactly halfway.
    const float step = costRatio * float(count);
    const float v = step + float(initialCost);
    // NaN fails the comparison and so gets the highest price, not zero.
    if (!std::isfinite(v)) return v < 0.0f ? 0 : std::numeric_limits<int>::max();
    // The range checks must come before the cast, because converting a float outside int's range
    // is undefined behaviour.
    if (v >= 2147483520.0f) return std::numeric_limits<int>::max();  // largest float below 2^31
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return int(std::nearbyint(v));  // the default rounding mode: halfway goes to even
}

const char* DropItem::ModeName(Mode mode) {
    switch (mode) {
        case Mode::Coins: return "coins";
        case Mode::Reward: return "reward";
        case Mode::Disabled: return "disabled";
    }
    return "disabled";
}

DropItem::Mode DropItem::CurrentMode() const {
    // An item without a Button is judged by its active state alone.
    const Button* button = GetObject().GetComponent<Button>();
    if (!IsActiveAndEnabled() || (button && !button->IsInteractable())) return Mode::Disabled;
    return rewardMode_ ? Mode::Reward : Mode::Coins;
}

KeyValueStore* DropItem::Store() const { return GetScene().Get<KeyValueStore>(); }

void DropItem::Awake() {
    if (Button* button = GetObject().GetComponent<Button>()) button->onClick.Subscribe(this, &DropItem::OnClick);
    if (prefsKey.empty()) Log::Warning("DropItem: {} has no key; its purchases are not counted", GetObject().Path());
}

void DropItem::Start() {
    KeyValueStore* store = Store();
    // Only a missing key is set to 0; an existing count survives a scene load, and the price with
    // it.
    if (store && !prefsKey.empty() && !store->HasKey(prefsKey)) store->SetInt(prefsKey, 0);
    Setup();
    // Subscribed after Setup, so the handler compares the balance with a computed price.
    if (CoinsManager* wallet = CoinsManager::Instance.Get()) wallet->onChanged.Subscribe(this, &DropItem::CheckIsEnough);
}

void DropItem::Setup() {
    KeyValueStore* store = Store();
    // Without a store or key the count stays 0, which keeps the price at initialCost.
    counter = store && !prefsKey.empty() ? store->GetInt(prefsKey, 0) : 0;
    currentCost = Price(initialCost, costRatio, counter);
    if (Text* text = costText.Get()) text->SetText(std::to_string(currentCost));
    CheckIsEnough();
}

// A balance exactly equal to the price is enough.
void DropItem::CheckIsEnough() {
    const CoinsManager* wallet = CoinsManager::Instance.Get();
    // A missing wallet counts as too few coins and shows the reward side.
    if (wallet && wallet->HasCoins(currentCost)) SwitchToNormal();
    else SwitchToReward();
}

void DropItem::SwitchToNormal() {
    rewardMode_ = false;
    if (Image* image = rewardImage.Get()) image->GetObject().SetActive(false);
    if (Text* text = costText.Get()) text->GetObject().SetActive(true);
}

void DropItem::SwitchToReward() {
    rewardMode_ = true;
    if (Image* image = rewardImage.Get()) image->GetObject().SetActive(true);
    if (Text* text = costText.Get()) text->GetObject().SetActive(false);
}

BodyPart* DropItem::PlaceNewPart() {
    Constructor* editor = Constructor::Instance.Get();
    // Once the drive has begun the grid takes no new parts: they would join a moving vehicle.
    if (editor && editor->isBlock) {
        Log::Info("DropItem: the build phase is over; no part placed");
        return nullptr;
    }
    Cell* cell = Graph::GetNoOccupiedCell();
    // A full grid is an ordinary outcome, so it ends without a log line.
    if (!cell) return nullptr;
    const Template* tpl = partPrefab.Get();
    if (!editor || !tpl) {
        Log::Error("DropItem: {} cannot place a part (no {})", GetObject().Path(), editor ? "part template" : "editor");
        return nullptr;
    }
    Object* object = GetScene().Instantiate(*tpl);
    BodyPart* part = object ? object->GetComponent<BodyPart>() : nullptr;
    if (!part) {
        Log::Error("DropItem: {} is not a part template", tpl->Path());
        // The instance is already in the scene and would stay there if it were not destroyed here.
        if (object) GetScene().Destroy(object);
        return nullptr;
    }
    // A blocked first free cell refuses the part; then nothing is charged or counted.
    return editor->PutInCell(part, cell) ? part : nullptr;
}

void DropItem::CountOne() {
    // The sum stops at int's maximum, so the count never wraps to a negative number and lowers the
    // price.
    if (KeyValueStore* store = Store(); store && !prefsKey.empty()) store->SetInt(prefsKey, SaturatingAdd(counter, 1));
    Setup();
}

void DropItem::OnClick() {
    CoinsManager* wallet = CoinsManager::Instance.Get();
    if (!wallet || !wallet->HasCoins(currentCost)) {
        // The part then comes only through the reward notification, by way of Reward.
        if (ADManager* ads = ADManager::Instance.Get()) ads->ShowRewarded(this, &DropItem::Reward);
        else Log::Info("Not ready yet!");
        return;
    }
    // The part in the layout, the charge and the count become durable together or not at all.
    KeyValueStore::Batch purchase(Store());
    // Read before CountOne, whose Setup call overwrites counter.
    const bool first = counter == 0;
    BodyPart* part = PlaceNewPart();
    if (!part) return;
    // Must precede CountOne, which raises currentCost: with initialCost 10 and costRatio 5, the
    // first part costs 10, but after counting the field already holds 15.
    wallet->Spend(currentCost);
    CountOne();
    if (first) DescribeFirst(*part);
}

// Runs when the advertising side calls back, so PlaceNewPart checks the editor and the grid afresh
// instead of relying on their state at the click.
void DropItem::Reward() {
    KeyValueStore::Batch grant(Store());
    const bool first = counter == 0;
    BodyPart* part = PlaceNewPart();
    if (!part) return;
    CountOne();
    if (first) DescribeFirst(*part);
}

void DropItem::DescribeFirst(const BodyPart& part) {
    if (PartInfo* info = PartInfo::Instance.Get()) info->Describe(part);
}

}  // namespace gr
