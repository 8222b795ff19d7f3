#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"

namespace gr {

class KeyValueStore;

// The player's purse: the saved balance under "Coins" and the coins earned since the scene was
// loaded. Every change of the balance is stored at once, then announced through onChanged.
class CoinsManager : public Component {
public:
    using Handler = Event<>;
    static constexpr const char* kCoinsKey = "Coins";

    static Ref<CoinsManager> Instance;

    int earnedCoins = 0;
    // Set in the scene: the starting balance of a first run. Mirrors "Coins" from creation on.
    int coins = 0;
    Handler onChanged;

    void Awake() override;
    void Start() override;

    // The balance and the earnings stop at int's maximum; a negative amount is refused (one log
    // line), so the balance is never negative.
    void Earn(int value);
    // Refused silently when the balance does not cover `value`; a negative amount with a log line.
    void Spend(int value);
    bool HasCoins(int value) const { return coins >= value; }
    int GetCoins() const { return coins; }
    int GetEarnedCoins() const { return earnedCoins; }
    void Consolidate();
    void ResetEarn() { earnedCoins = 0; }

    static void Fields(FieldTable<CoinsManager>& t) { t.Field("coins", &CoinsManager::coins); }

private:
    KeyValueStore* Store() const;
};

}  // namespace gr
