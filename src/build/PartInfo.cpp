/*
 * Shows a panel describing one vehicle part, opened by a long press or a direct Describe call.
 * Update first closes a panel that has run out or been pressed away, then times the current press;
 * when the press has lasted long enough, TrackLongPress calls Describe, which fills the texts and
 * sets the closing time that Update checks. While the editor's isBlock is set, Describe refuses
 * and Update hides the panel and forgets the press.
 */
#include "build/PartInfo.h"

#include <fmt/format.h>

#include "build/BodyPart.h"
#include "build/Constructor.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SingleInstance.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace gr {

Ref<PartInfo> PartInfo::Instance;

void PartInfo::Awake() { SingleInstance::Replace(Instance, *this); }

void PartInfo::Start() {
    if (Object* p = panel.Get()) p->SetActive(false);
}

// Unscaled time keeps the hold and closing delays the same whatever the time scale.
float PartInfo::Now() const { return GetScene().GetTime().unscaledTime; }

std::string PartInfo::TextOf(int partId, int partLvl) const {
    if (partId < 0 || partLvl < 0 || partId >= int(texts.size())) return {};
    const std::vector<std::string>& levels = texts[std::size_t(partId)];
    return partLvl < int(levels.size()) ? levels[std::size_t(partLvl)] : std::string();
}

std::string PartInfo::TitleOf(int partId, int partLvl) const {
    if (partId < 0 || partLvl < 0 || partId >= int(kinds.size())) return {};
    const std::string& kind = kinds[std::size_t(partId)];
    try {
        // Levels are stored from 0 and shown from 1, so partLvl 2 reads as level 3.
        return fmt::format(fmt::runtime(titleFormat), kind, partLvl + 1);
    } catch (const fmt::format_error&) {
        // A broken format in content must not take the build screen down; the name still reads.
        Log::Warning("PartInfo: bad titleFormat \"{}\"", titleFormat);
        return kind;
    }
}

bool PartInfo::Describe(const BodyPart& part) { return Describe(part.partId, part.partLvl); }

bool PartInfo::Describe(int partId, int partLvl) {
    const Constructor* editor = Constructor::Instance.Get();
    if (editor && editor->isBlock) return false;
    const std::string text = TextOf(partId, partLvl);
    // Only a missing text refuses the panel; a kind without a name still shows, with an empty
    // title.
    if (text.empty()) {
        Log::Warning("PartInfo: no description of part {} at level {}", partId, partLvl);
        return false;
    }
    if (Text* t = title.Get()) t->SetText(TitleOf(partId, partLvl));
    if (Text* b = body.Get()) b->SetText(text);
    if (Object* p = panel.Get()) p->SetActive(true);
    Object* h = hint.Get();
    // A second Describe while the panel is up finds the hint already inactive and leaves hidHint_
    // set, so Hide still restores it.
    if (h && h->ActiveSelf()) {
        h->SetActive(false);
        hidHint_ = true;
    }
    shown_ = true;
    hideAt_ = Now() + showSeconds;
    return true;
}

void PartInfo::Hide() {
    if (Object* p = panel.Get(); p && p->ActiveSelf()) p->SetActive(false);
    // Only a hint this hid comes back: whatever else hid it keeps it hidden.
    if (Object* h = hint.Get(); h && hidHint_) h->SetActive(true);
    hidHint_ = false;
    shown_ = false;
}

void PartInfo::Update() {
    const Constructor* editor = Constructor::Instance.Get();
    if (editor && editor->isBlock) {
        if (shown_) Hide();
        pressed_.Reset();
        return;
    }
    const Input* input = GetScene().Get<Input>();
    // Runs before TrackLongPress, so a panel opened this frame is not closed by the same pass, and
    // the press that closes one can start the next long press.
    if (shown_ && ((input && input->PointerWentDown()) || Now() >= hideAt_)) Hide();
    if (input) TrackLongPress();
}

void PartInfo::TrackLongPress() {
    const Input& input = *GetScene().Get<Input>();
    // Where the press began, read in its own frame: the editor may take the part a frame later
    // than this sees the press, and by then a quick drag is already under way.
    if (input.PointerWentDown()) downAt_ = input.PointerPosition();
    const Constructor* editor = Constructor::Instance.Get();
    BodyPart* held = editor && input.PointerHeld() ? editor->holdPart.Get() : nullptr;
    if (!held) {
        pressed_.Reset();
        return;
    }
    if (held != pressed_.Get()) {
        pressed_ = Ref<BodyPart>(held);
        pressStart_ = Now();
        pressSettled_ = false;
        return;
    }
    if (pressSettled_) return;
    const UiSystem* ui = GetScene().Get<UiSystem>();
    const float screenHeight = ui ? ui->ScreenSize().y : 1080.0f;
    const glm::vec2 moved = input.PointerPosition() - downAt_;
    // Squared lengths avoid a root; at 0.02 and a height of 1080 the limit is 21.6 units.
    if (moved.x * moved.x + moved.y * moved.y > (moveTolerance * screenHeight) * (moveTolerance * screenHeight)) {
        pressSettled_ = true;  // a drag, not a long press
        return;
    }
    if (Now() - pressStart_ >= holdSeconds) {
        // Set before Describe so that a part without text is tried and logged once per press, not
        // every frame.
        pressSettled_ = true;
        Describe(*held);
    }
}

}  // namespace gr
