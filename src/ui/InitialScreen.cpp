/*
 * Connects the build screen's controls to the purse, the audio manager, the level manager and the
 * UI manager. Awake wires the buttons, and Start fills the labels and subscribes to changes. Sound
 * runs in a circle: a click on the switch sets the audio manager, whose event sets the switch
 * again. Show and Hide also carry the objects listed in buildPhaseUi.
 */
#include "ui/InitialScreen.h"

#include <fmt/format.h>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvents.h"
#include "game/LevelManager.h"
#include "ui/AudioManager.h"
#include "ui/CoinsManager.h"
#include "ui/RewardButton.h"
#include "ui/Toggle.h"
#include "ui/UIManager.h"

namespace gr {

void InitialScreen::Fields(FieldTable<InitialScreen>& t) {
    t.Field("coinsText", &InitialScreen::coinsText)
        .Field("soundToggle", &InitialScreen::soundToggle)
        .Field("startButton", &InitialScreen::startButton)
        .Field("rewardButton", &InitialScreen::rewardButton)
        .Field("levelText", &InitialScreen::levelText)
        .Field("startHint", &InitialScreen::startHint)
        .Field("buildPhaseUi", &InitialScreen::buildPhaseUi);
}

void InitialScreen::Awake() {
    WireButton(startButton, this, &InitialScreen::OnStartClick);
    Toggle* toggle = soundToggle.Get();
    // A switch that handles pointer clicks itself must not be wired to the button too, or one
    // click could reach it twice.
    if (!toggle || dynamic_cast<IPointerClickHandler*>(toggle)) return;
    if (Button* button = toggle->GetObject().GetComponent<Button>()) {
        // The handler keeps a Ref and checks it on each click, since the switch may be gone by
        // then.
        Ref<Toggle> target(toggle);
        button->onClick.Subscribe(this, [target] {
            if (Toggle* t = target.Get()) t->OnPointerClick();
        });
    }
}

void InitialScreen::Start() {
    ShowCoins();
    // Runs before OnSoundClick is subscribed, so setting the switch to its first state cannot come
    // back as a click.
    ShowSound();
    if (CoinsManager* coins = CoinsManager::Instance.Get()) coins->onChanged.Subscribe(this, &InitialScreen::ShowCoins);
    if (AudioManager* audio = AudioManager::Instance.Get())
        audio->onSoundChanged.Subscribe(this, &InitialScreen::ShowSound);
    if (Toggle* toggle = soundToggle.Get()) toggle->onClick.Subscribe(this, &InitialScreen::OnSoundClick);
    if (RewardButton* reward = rewardButton.Get()) {
        // A count of 2 hides the button; 3 shows it after RewardButton's delay.
        if (LevelManager::TryCount() >= 3) reward->Show2();
        else reward->Hide();
    }
    if (LevelManager* levels = LevelManager::Instance.Get())
        SetLabel(levelText, fmt::format("LEVEL {0}", levels->CurrentLevel()));
    // The hint is the opposite of the start button's state. A missing button counts as not usable,
    // so the hint shows then too.
    if (Object* hint = startHint.Get()) hint->SetActive(!(startButton && startButton->interactable));
}

void InitialScreen::Show() {
    Screen::Show();
    for (const Ref<Object>& o : buildPhaseUi)
        if (Object* ui = o.Get()) ui->SetActive(true);
}

void InitialScreen::Hide() {
    Screen::Hide();
    for (const Ref<Object>& o : buildPhaseUi)
        if (Object* ui = o.Get()) ui->SetActive(false);
}

void InitialScreen::OnStartClick() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->OnStartClick();
}

// The button and its hint change together here, which keeps the rule Start set up: the hint is
// visible only while the button cannot be used.
void InitialScreen::CanStart() {
    if (Button* button = startButton.Get()) button->SetInteractable(true);
    if (Object* hint = startHint.Get()) hint->SetActive(false);
}

void InitialScreen::ShowCoins() {
    if (CoinsManager* coins = CoinsManager::Instance.Get()) SetLabel(coinsText, fmt::format("{}", coins->GetCoins()));
}

// Also runs on onSoundChanged, so a sound change made elsewhere moves the switch as well.
void InitialScreen::ShowSound() {
    Toggle* toggle = soundToggle.Get();
    AudioManager* audio = AudioManager::Instance.Get();
    if (!toggle || !audio) return;
    if (audio->SoundIsOn()) toggle->ToggleOn();
    else toggle->ToggleOff();
}

// The new state handed in is not trusted: the switch is asked, so a listener that ran before
// this one and set the switch from code is respected.
void InitialScreen::OnSoundClick(bool) {
    Toggle* toggle = soundToggle.Get();
    AudioManager* audio = AudioManager::Instance.Get();
    if (!toggle || !audio) return;
    if (toggle->IsOn()) audio->SoundOn();
    else audio->SoundOff();
}

}  // namespace gr
