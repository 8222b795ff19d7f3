#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"

namespace gr {

class Button;
class Image;
class LocalMediationService;
class Object;
class Text;

// Draws the local mediation service's rewarded video: a full-screen panel over everything while
// the video plays, with a countdown to the reward, a progress bar and a skip button that becomes
// usable once the service allows it (skipping forfeits the reward). The panel takes the pointer,
// so nothing below it can be pressed meanwhile. Without that service the panel stays hidden.
class VideoOverlay : public Component {
public:
    Ref<Object> panel;
    Ref<Text> countdownText;
    Ref<Image> progressFill;
    Ref<Button> skipButton;
    Ref<Text> skipText;
    // Turns while the video plays, so the player sees it is running.
    Ref<Image> spinner;
    // A tap on the video itself.
    Ref<Button> videoButton;

    void Awake() override;
    void Update() override;

    void OnSkipClick();
    void OnVideoClick();

    static void Fields(FieldTable<VideoOverlay>& t);

private:
    LocalMediationService* Service() const;
    void Refresh(const LocalMediationService& service);
};

}  // namespace gr
