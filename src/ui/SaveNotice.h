#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace gr {

// Tells the player, once per run of the game, that progress cannot be saved: the store runs in
// memory (the save folder is read-only, the disk is full, another program holds the file) or
// its file began to refuse writes during play. The log says why; this says that it matters.
// Lives on an object that stays active; `panel` is the notice itself, hidden until needed.
class SaveNotice : public Component {
public:
    Ref<Image> panel;
    // How long the notice stays up, in seconds.
    float seconds = 5.0f;

    static void Fields(FieldTable<SaveNotice>& t) {
        t.Field("panel", &SaveNotice::panel).Field("seconds", &SaveNotice::seconds);
    }

    void Awake() override;
    // Checked every frame: a store can stop saving at any moment of play.
    void Update() override;

    bool IsShowing() const;
    // Whether the notice has been shown in this run (class-wide: survives scene loads).
    static bool WasShown() { return shown_; }

private:
    void Show();

    static bool shown_;
};

}  // namespace gr
