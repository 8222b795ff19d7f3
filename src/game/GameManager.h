#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

namespace gr {

class Construction;
class LevelManager;
class Object;

// The controller of one level's life: build phase, drive, win, loss and reload. A fresh one with
// cleared flags comes with every load of the scene. The first of Victory and Defeat decides the
// level; only that one raises its event.
class GameManager : public Component {
public:
    using GameHandler = Event<>;

    static Ref<GameManager> Instance;

    Ref<Object> graph;
    Ref<Object> background;
    Ref<Construction> construction;
    Ref<LevelManager> levelManager;
    GameHandler onVictory;
    GameHandler onDefeat;
    GameHandler onReady;
    bool isVictory = false;
    bool isDefeat = false;

    void Awake() override { SingleInstance::Replace(Instance, *this); }
    void Start() override;

    // No guard of its own: the build screen that calls it hides itself in the same step.
    void Ready();
    void Victory();
    void Defeat();
    void ReloadLevel();
    void Pause();
    void Resume();

    static void Fields(FieldTable<GameManager>& t) {
        t.Field("graph", &GameManager::graph).Field("background", &GameManager::background);
    }

private:
    void ReportLevelEvent(const char* payload);
};

}  // namespace gr
