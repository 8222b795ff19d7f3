/*
 * Gives scripted play its view of the build phase: one half reports grid, vehicle, shop and editor
 * state as JSON, the other turns "drag" and "shop" commands into input and clicks. Nothing is
 * cached here, so each report is read afresh from Graph, Construction, Constructor, UIManager and
 * the scene's reported shop items. A drag goes from cell arguments through the range check and the
 * main camera to screen points, and from there into Input as pointer events. A shop command acts
 * on the item directly, without the pointer.
 */
#include "app/lib/BuildAutomation.h"

#include "app/lib/ReportedComponents.h"

#include <optional>
#include <vector>

#include "build/BodyPart.h"
#include "build/Cell.h"
#include "build/Constructor.h"
#include "build/DropItem.h"
#include "build/Graph.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/CameraComponent.h"
#include "engine/ui/Button.h"
#include "ui/UIManager.h"
#include "vehicle/Construction.h"

namespace gr {
namespace {

// Members are set one by one in the per-cell and per-part objects: a braced list first builds a
// two-element array for every member, which made up much of the state report's cost.
Json PartJson(const BodyPart& part) {
    Json j = Json::object();
    j["kind"] = part.TypeName();
    j["partId"] = part.partId;
    j["partLvl"] = part.partLvl;
    return j;
}

// Null cells are left out, so an entry's place in the array says nothing about its position;
// readers must go by its "x" and "y". Before the grid exists the result is an empty array.
Json CellsJson() {
    Json cells = Json::array();
    for (int x = 0; x < int(Graph::cells.size()); ++x)
        for (int y = 0; y < int(Graph::cells[x].size()); ++y) {
            const Cell* cell = Graph::cells[x][y].Get();
            if (!cell) continue;
            const BodyPart* part = cell->GetBodyPart();
            Json c = Json::object();
            c["x"] = x;
            c["y"] = y;
            c["blocked"] = cell->IsBlock();
            c["part"] = part ? PartJson(*part) : Json(nullptr);
            cells.push_back(std::move(c));
        }
    return cells;
}

// A missing vehicle and one without parts both give an empty array. A part that sits in no cell is
// still listed, with a null "cell".
Json VehicleJson() {
    Json parts = Json::array();
    const Construction* vehicle = Construction::Instance.Get();
    if (!vehicle) return parts;
    for (const BodyPart* part : vehicle->GetParts()) {
        if (!part) continue;
        const Cell* cell = part->GetCell();
        parts.push_back(Json{{"partId", part->partId}, {"partLvl", part->partLvl},
                             {"cell", cell ? Json::array({cell->x, cell->y}) : Json(nullptr)}});
    }
    return parts;
}


Json ItemJson(const DropItem& item) {
    return Json{{"name", item.itemName},
                {"price", item.CurrentCost()},
                {"mode", DropItem::ModeName(item.CurrentMode())},
                {"count", item.counter}};
}

// A cell given as [x, y] inside the grid.
std::optional<glm::ivec2> CellArg(const Json& c, const char* name) {
    // A missing key, a wrong shape, a non-integer and a cell off the grid all give nullopt. With a
    // dimension of 8 by 5, [7, 4] passes and [8, 0] does not.
    if (!c.contains(name)) return std::nullopt;
    const Json& v = c[name];
    if (!v.is_array() || v.size() != 2) return std::nullopt;
    const std::optional<int> x = JsonInt(v[0]);
    const std::optional<int> y = JsonInt(v[1]);
    if (!x || !y) return std::nullopt;  // 4294967300 is no cell, not cell 4
    const glm::ivec2 cell(*x, *y);
    if (cell.x < 0 || cell.x >= Graph::dimension.x || cell.y < 0 || cell.y >= Graph::dimension.y) return std::nullopt;
    return cell;
}

std::optional<glm::vec2> CellScreenPoint(Scene& scene, glm::ivec2 at) {
    const CameraComponent* camera = CameraComponent::Main(scene);
    // CellArg checks against Graph::dimension only, so a grid whose cells are not there yet has to
    // be caught here, before GetCell.
    const Cell* cell = Graph::cells.empty() ? nullptr : Graph::GetCell(at.x, at.y);
    if (!camera || !cell) return std::nullopt;
    const glm::vec3 screen = camera->WorldToScreenPoint(cell->Position());
    return glm::vec2(screen.x, screen.y);
}

Json Drag(Scene& scene, Input& input, const std::function<void()>& runFrame, const Json& c) {
    const auto from = CellArg(c, "from");
    const auto to = CellArg(c, "to");
    // Both cells must be valid and on screen terms computable in every phase, even though a press
    // uses only "from". These checks come before any injection, so a refused drag leaves the input
    // untouched.
    if (!from || !to) return AutomationError("drag needs \"from\" and \"to\" as [x, y] cells of the grid");
    const auto fromPoint = CellScreenPoint(scene, *from);
    const auto toPoint = CellScreenPoint(scene, *to);
    if (!fromPoint || !toPoint) return AutomationError("no grid or no main camera");
    Json reply{{"ok", true}, {"from", {fromPoint->x, fromPoint->y}}, {"to", {toPoint->x, toPoint->y}}};
    const std::string phase = c.value("phase", std::string());
    if (phase == "down") {
        input.InjectPointerDown(*fromPoint);
    } else if (phase == "move") {
        input.InjectPointerMove(*toPoint);
    } else if (phase == "up") {
        input.InjectPointerUp(*toPoint);
    } else if (phase.empty() && runFrame) {
        input.InjectPointerDown(*fromPoint);
        runFrame();
        input.InjectPointerMove(*toPoint);
        runFrame();
        input.InjectPointerUp(*toPoint);
        // The last frame lets the game handle the release before the reply goes out, so a state
        // report asked for next shows the drop.
        runFrame();
        reply["frames"] = 3;
    } else {
        // Also reached when "phase" is absent and no runFrame was given.
        return AutomationError("drag needs \"phase\": down, move or up, with a frame run after each");
    }
    return reply;
}

Json Shop(Scene& scene, const Json& c) {
    const std::string name = c.value("item", std::string());
    // A copy: a click may change the scene, and with it the found lists.
    const std::vector<DropItem*> items = ReportedComponents::Of(scene).shopItems;
    for (DropItem* item : items) {
        // The first item with the name decides: if it cannot be clicked, a later one of the same
        // name is not tried.
        if (item->itemName != name) continue;
        bool clicked = false;
        if (Button* button = item->GetObject().GetComponent<Button>()) {
            clicked = button->Click();
        } else if (item->IsActiveAndEnabled()) {
            item->OnClick();
            clicked = true;
        }
        if (!clicked) return AutomationError("shop item " + name + " is not clickable now");
        return Json{{"ok", true}, {"item", ItemJson(*item)}};
    }
    return AutomationError("no shop item named " + name);
}

}  // namespace

Json DescribeBuild(Scene& scene) {
    Json shop = Json::array();
    for (const DropItem* item : ReportedComponents::Of(scene).shopItems) shop.push_back(ItemJson(*item));
    const Constructor* editor = Constructor::Instance.Get();
    const UIManager* ui = UIManager::Instance.Get();
    // Without an editor or UI the flags read false rather than null, so false can also mean that
    // the object is absent.
    return Json{{"cells", CellsJson()},
                {"vehicle", VehicleJson()},
                {"shop", shop},
                {"holding", editor && editor->holdPart},
                {"editorBlocked", editor ? editor->isBlock : false},
                {"canStart", ui ? ui->canStart : false}};
}

std::map<std::string, AutomationDriver::Handler> BuildAutomationCommands(Scene& scene, Input& input,
                                                                         std::function<void()> runFrame) {
    std::map<std::string, AutomationDriver::Handler> commands;
    // The scene and input are held by reference and must outlive the returned map, while runFrame
    // is copied into the handler. CampaignBot sends its drags without a phase, so it depends on
    // runFrame being set.
    commands["drag"] = [&scene, &input, runFrame](const Json& c) { return Drag(scene, input, runFrame, c); };
    commands["shop"] = [&scene](const Json& c) { return Shop(scene, c); };
    return commands;
}

}  // namespace gr
