/*
 * Shows a panel for a set time when the key-value store does not persist. The static shown_ is
 * shared by all instances, so one showing serves them all until the class state is reset.
 */
#include "ui/SaveNotice.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/store/KeyValueStore.h"
#include "engine/ui/Image.h"

namespace gr {

bool SaveNotice::shown_ = false;

void SaveNotice::Awake() {
    // A static local is initialised once, so the reset is registered a single time however many
    // notices awake.
    static const bool registered = (Scene::AddClassStateReset([] { shown_ = false; }), true);
    (void)registered;
    if (Image* image = panel.Get()) image->GetObject().SetActive(false);
}

void SaveNotice::Update() {
    if (shown_) return;
    const KeyValueStore* store = GetScene().Get<KeyValueStore>();
    if (store && !store->Persists()) Show();
}

void SaveNotice::Show() {
    // Set before the panel check, so a missing panel also ends the per-frame test in Update.
    shown_ = true;
    Image* image = panel.Get();
    if (!image) return;
    image->GetObject().SetActive(true);
    Ref<Image> shownPanel = image;
    Invoke(seconds, [shownPanel] {
        if (Image* p = shownPanel.Get()) p->GetObject().SetActive(false);
    });
}

bool SaveNotice::IsShowing() const {
    const Image* image = panel.Get();
    return image && image->GetObject().ActiveInHierarchy();
}

}  // namespace gr
