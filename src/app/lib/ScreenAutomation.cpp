/*
 * Gives the automation driver a view of the screens and a way to click on them. DescribeScreens()
 * starts from the UIManager singleton and follows its references to each screen, its buttons and
 * its labels, tolerating unset ones. The click command goes through the scene's UiSystem instead,
 * so it does not depend on UIManager. Reading the state changes nothing; only the command acts on
 * the game.
 */
#include "app/lib/ScreenAutomation.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "services/local/LocalMediationService.h"
#include "ui/DefeatScreen.h"
#include "ui/GameScreen.h"
#include "ui/InitialScreen.h"
#include "ui/RewardButton.h"
#include "ui/UIManager.h"
#include "ui/VictoryScreen.h"

namespace gr {
namespace {

bool Shown(const Screen* screen) { return screen && screen->IsShown(); }

// An unset label gives null, while a label with no text gives an empty string, so the two can be
// told apart.
Json LabelText(const Ref<Text>& label) {
    if (const Text* t = label.Get()) return t->text;
    return nullptr;
}

// The order of the tests is the rule here: with both the build and the defeat screen shown, the
// answer is "defeat".
const char* ShownScreen(const UIManager& ui) {
    // Topmost first: the result screens are drawn over the others.
    if (Shown(ui.defeatScreen.Get())) return "defeat";
    if (Shown(ui.victoryScreen.Get())) return "victory";
    if (Shown(ui.controllScreen.Get())) return "drive";
    if (Shown(ui.constructorScreen.Get())) return "build";
    return nullptr;
}

Json VideoJson(const Scene& scene) {
    const LocalMediationService* service = scene.Get<LocalMediationService>();
    if (!service) return nullptr;
    return Json{{"showing", service->IsShowing()}, {"secondsLeft", service->SecondsLeft()}, {"canSkip", service->CanSkip()}};
}

}  // namespace

Json DescribeScreens(Scene& scene) {
    Json j;
    j["video"] = VideoJson(scene);
    const UIManager* ui = UIManager::Instance.Get();
    // Without a UIManager the reply holds just "video" and a null "shown"; "labels" and the button
    // flags are absent.
    if (!ui) {
        j["shown"] = nullptr;
        return j;
    }
    const char* shown = ShownScreen(*ui);
    // A null char pointer cannot be made into a JSON string, so it is turned into JSON null
    // explicitly.
    j["shown"] = shown ? Json(shown) : Json(nullptr);
    Json labels = Json::object();
    // Labels are read from each screen that is set, shown or not, so a text being present does not
    // mean the player sees it; "shown" tells that.
    if (const InitialScreen* build = ui->constructorScreen.Get()) {
        const Button* start = build->startButton.Get();
        j["startInteractable"] = start && start->interactable;
        const RewardButton* reward = build->rewardButton.Get();
        j["rewardOffered"] = reward && reward->GetObject().ActiveInHierarchy();
        labels["level"] = LabelText(build->levelText);
        labels["coins"] = LabelText(build->coinsText);
        labels["reward"] = reward ? LabelText(reward->rewardCoinsText) : Json(nullptr);
    }
    if (const GameScreen* drive = ui->controllScreen.Get()) {
        labels["driveLevel"] = LabelText(drive->levelNumberText);
        labels["driveCoins"] = LabelText(drive->coinsText);
    }
    if (const VictoryScreen* victory = ui->victoryScreen.Get()) {
        // Unlike the build screen's reward button, this reference is to an Object, so its active
        // state is read directly.
        const Object* bonus = victory->rewardButton.Get();
        j["bonusOffered"] = bonus && bonus->ActiveInHierarchy();
        labels["earned"] = LabelText(victory->earnedText);
    }
    if (const DefeatScreen* defeat = ui->defeatScreen.Get()) labels["defeatEarned"] = LabelText(defeat->earnedText);
    j["labels"] = labels;
    return j;
}

std::map<std::string, AutomationDriver::Handler> ScreenAutomationCommands(Scene& scene) {
    std::map<std::string, AutomationDriver::Handler> commands;
    // The handler keeps a reference to the scene, which must outlive the returned map. The
    // UiSystem is looked up anew on each click.
    commands["click"] = [&scene](const Json& c) {
        const std::string name = c.value("name", std::string());
        if (name.empty()) return AutomationError("click needs \"name\"");
        UiSystem* ui = scene.Get<UiSystem>();
        if (!ui) return AutomationError("no screen UI");
        if (!ui->ClickByPath(name)) return AutomationError(name + " cannot be clicked now");
        return Json{{"ok", true}, {"clicked", name}};
    };
    return commands;
}

}  // namespace gr
