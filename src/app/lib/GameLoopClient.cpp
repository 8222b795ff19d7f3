/*
 * Adapts a GameHost to the platform's frame loop and watches its store for writes. Most calls pass
 * straight to the host; FrameShown compares the connection's change counter with the last one seen
 * and fires the callbacks.
 */
#include "app/lib/GameLoopClient.h"

#include <sqlite3.h>

#include "app/lib/GameHost.h"
#include "engine/core/store/SqliteKeyValueStore.h"

namespace gr {

// The counter is read here, so the host's store must already be open, and rows written earlier do
// not trigger onStoreCommitted.
GameLoopClient::GameLoopClient(GameHost& host) : host_(host), seenChanges_(StoreChanges()) {}

Input& GameLoopClient::LoopInput() { return host_.GetInput(); }

void GameLoopClient::SetPaused(bool paused) { host_.GetScene().SetApplicationPaused(paused); }

void GameLoopClient::Frame(float dt) { host_.Frame(dt); }

int GameLoopClient::TargetFrameRate() const { return host_.GetScene().GetTime().targetFrameRate; }

void GameLoopClient::FrameShown() {
    if (!shownOne_) {
        shownOne_ = true;
        if (onFirstFrameShown) onFirstFrameShown();
    }
    const long long changes = StoreChanges();
    if (changes == seenChanges_) return;
    // Several writes in one frame give one call: a counter going from 10 to 13 fires once.
    seenChanges_ = changes;
    if (onStoreCommitted) onStoreCommitted();
}

// Rows written through the store's connection so far (key-value store and event log alike).
long long GameLoopClient::StoreChanges() const {
    const auto* store = dynamic_cast<const SqliteKeyValueStore*>(&host_.Store());
    if (store == nullptr || !store->Database()) return 0;
    return sqlite3_total_changes64(store->Database()->Handle());
}

}  // namespace gr
