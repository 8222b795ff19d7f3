#pragma once
#include <map>
#include <string>

#include "app/lib/AutomationDriver.h"
#include "engine/core/Json.h"

namespace gr {

class Scene;

// The screens as the automation driver sees them:
//   "shown":   "build", "drive", "victory", "defeat" or null (the topmost one shown);
//   "startInteractable", "rewardOffered" (build screen), "bonusOffered" (victory screen);
//   "labels":  the texts the player reads: "level", "coins", "driveLevel", "driveCoins",
//              "earned" (victory), "defeatEarned", "reward" (the build screen's offer);
//   "video":   the rewarded video overlay: {"showing", "secondsLeft", "canSkip"}.
Json DescribeScreens(Scene& scene);

// "click" {"name": "StartButton"}: clicks a UI element by name or path (UiSystem::ClickByPath), as
// a person's click would: refused while it is hidden or not interactable.
std::map<std::string, AutomationDriver::Handler> ScreenAutomationCommands(Scene& scene);

}  // namespace gr
