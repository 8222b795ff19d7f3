/*
 * Mirrors the state of the local mediation service on screen. Update polls the service each frame,
 * matches the panel to whether a video is showing, and lets Refresh redraw the countdown, bar and
 * skip button. Clicks go straight to the service; their effect appears here at the next poll. No
 * playback state is kept in this class.
 */
#include "ui/VideoOverlay.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/local/LocalMediationService.h"

namespace gr {
namespace {

// Whole seconds as a countdown shows them: 2.1 s left reads 3 until it reaches 2.
int CountdownSeconds(float seconds) { return seconds > 0.0f ? int(std::ceil(seconds - 1e-4f)) : 0; }

}  // namespace

void VideoOverlay::Fields(FieldTable<VideoOverlay>& t) {
    t.Field("panel", &VideoOverlay::panel)
        .Field("countdownText", &VideoOverlay::countdownText)
        .Field("progressFill", &VideoOverlay::progressFill)
        .Field("skipButton", &VideoOverlay::skipButton)
        .Field("skipText", &VideoOverlay::skipText)
        .Field("spinner", &VideoOverlay::spinner)
        .Field("videoButton", &VideoOverlay::videoButton);
}

// Looked up at each use instead of being stored; callers must handle null.
LocalMediationService* VideoOverlay::Service() const { return GetScene().Get<LocalMediationService>(); }

void VideoOverlay::Awake() {
    if (Button* b = skipButton.Get()) b->onClick.Subscribe(this, &VideoOverlay::OnSkipClick);
    if (Button* b = videoButton.Get()) b->onClick.Subscribe(this, &VideoOverlay::OnVideoClick);
    // Hides a panel that the scene left active, so it is not seen before the first Update.
    if (Object* p = panel.Get()) p->SetActive(false);
}

void VideoOverlay::Update() {
    const LocalMediationService* service = Service();
    const bool showing = service && service->IsShowing();
    Object* p = panel.Get();
    // SetActive is called only when the state differs, not on every frame.
    if (p && p->ActiveSelf() != showing) p->SetActive(showing);
    if (showing) Refresh(*service);
}

void VideoOverlay::Refresh(const LocalMediationService& service) {
    if (Text* t = countdownText.Get()) t->SetText(fmt::format("Reward in {0}", CountdownSeconds(service.SecondsLeft())));
    if (Image* fill = progressFill.Get()) fill->SetFillAmount(service.Progress());
    // Tied to progress, not to time: as progress goes from 0 to 1 the icon makes two full turns,
    // and at 0.25 it stands at 180 degrees.
    if (Image* s = spinner.Get()) s->iconRotation = service.Progress() * 720.0f;
    const bool canSkip = service.CanSkip();
    if (Button* b = skipButton.Get(); b && b->interactable != canSkip) b->SetInteractable(canSkip);
    // Uses the same canSkip value as the button, so text and button agree within a frame.
    if (Text* t = skipText.Get())
        t->SetText(canSkip ? std::string("Skip (no reward)")
                           : fmt::format("Skip in {0}", CountdownSeconds(service.SecondsUntilSkippable())));
}

void VideoOverlay::OnSkipClick() {
    if (LocalMediationService* service = Service()) service->Skip();
}

void VideoOverlay::OnVideoClick() {
    if (LocalMediationService* service = Service()) service->ClickAd();
}

}  // namespace gr
