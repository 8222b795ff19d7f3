#pragma once
#include <functional>
#include <map>
#include <string>

#include "app/lib/AutomationDriver.h"
#include "engine/core/Json.h"

namespace gr {

class Input;
class Scene;

// The build phase as the automation driver sees it:
//   "cells":   every grid cell, {"x","y","blocked","part"} with part {"kind","partId","partLvl"} or null;
//   "vehicle": the vehicle's parts in list order, {"partId","partLvl","cell":[x,y] or null};
//   "shop":    every shop item in scene order, {"name","price","mode":"coins"|"reward"|"disabled","count"};
//   "holding", "editorBlocked", "canStart".
Json DescribeBuild(Scene& scene);

// Build commands for the automation driver:
//   "drag" {"from":[x,y], "to":[x,y], "phase":"down"|"move"|"up"}: one step of a drag between
//     two cells, at the cells' screen points through the main camera: the press on `from`, the
//     move to `to`, the release on `to`. A step runs no frames; the game sees each step from the
//     next frame on, so run at least one frame between the steps (the press and the move must
//     not reach the game in the same frame, or the press lands on `to`).
//     Without "phase", and only when `runFrame` is given, the whole gesture runs at once: press,
//     one frame, move, one frame, release, one frame ("frames": 3 in the reply).
//     The reply gives the screen points used: "from", "to" as [px, py].
//   "shop" {"item":"block"}: clicks the shop item's button as a person would (refused while it
//     is hidden or not interactable); the reply carries the item's state after the click.
std::map<std::string, AutomationDriver::Handler> BuildAutomationCommands(Scene& scene, Input& input,
                                                                         std::function<void()> runFrame = {});

}  // namespace gr
