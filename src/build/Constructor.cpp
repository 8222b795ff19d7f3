/*
 * Rebuilds the vehicle from the saved layout at start, then lets the pointer drag parts between
 * grid cells, saving after a drop. Grab, Drag and Drop run in that order within a frame and share
 * `holdPart`; a drop hands the part to the nearest cell, and BodyPart decides whether it is
 * placed, merged or sent back. Parts made during the rebuild enter through PutInCell instead,
 * which also adds them to the vehicle. While `rebuilding_` is set, SaveLayout does nothing, so the
 * rebuild can place parts one by one and store the result once.
 */
#include "build/Constructor.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cmath>

#include "build/BodyPart.h"
#include "build/Cell.h"
#include "build/ConstructionData.h"
#include "build/Graph.h"
#include "build/PartData.h"
#include "build/PartManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/SingleInstance.h"
#include "engine/input/Input.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/ParticleSystem.h"
#include "ui/AudioManager.h"
#include "ui/UIManager.h"
#include "vehicle/IMovable.h"
#include "vehicle/Construction.h"

namespace gr {

Ref<Constructor> Constructor::Instance;

void Constructor::Fields(FieldTable<Constructor>& t) {
    t.Field("mergeEffect", &Constructor::mergeEffect)
        .Field("playerCamera", &Constructor::playerCamera)
        .Field("data", &Constructor::data)
        .Field("partManager", &Constructor::partManager)
        .Field("isBlock", &Constructor::isBlock);
}

const std::vector<PartData>& Constructor::StartingVehicle() {
    // Members are kind, level, x, y: {1, 0, 5, 0} is kind 1 at level 0 in cell (5, 0).
    static const std::vector<PartData> parts{{0, 0, 4, 1}, {0, 0, 5, 1}, {1, 0, 4, 0}, {1, 0, 5, 0}};
    return parts;
}

// Goes by interface rather than by `partId`, so a new driven kind needs no change here; null gives
// false.
bool Constructor::IsDrivenPart(const BodyPart* part) { return dynamic_cast<const IMovable*>(part) != nullptr; }

void Constructor::Awake() { SingleInstance::Replace(Instance, *this); }

// Must run before the tutorial's start-up, which blocks cells the rebuilt parts go into.
void Constructor::Start() {
    // Fetched before the rebuild, which adds its parts through this reference.
    construction = Construction::Instance;
    if (!construction) Log::Warning("Constructor: no vehicle; parts are placed but joined to nothing");
    RecreateConstruction();
    isRebuilt_ = true;
    onRebuilt.Invoke();
}

void Constructor::Update() {
    if (isBlock) return;
    const Input* input = GetScene().Get<Input>();
    if (!input) return;
    // Independent checks: the frame of a grab drags as well, so the part jumps to the pointer.
    Grab(*input);
    Drag(*input);
    // Comes after Drag, because the drop picks its cell from the position the part was last
    // dragged to.
    if (input->PointerWentUp() && holdPart) Drop();
}

std::optional<glm::vec3> Constructor::ScreenToGridPlane(const CameraComponent& camera, glm::vec2 screenPoint) {
    // With the build camera (orthographic, along +z) every depth gives the same x and y; meeting
    // the plane keeps a tilted or perspective camera honest too.
    const Ray ray = camera.View().ScreenPointToRay(screenPoint);
    // A ray parallel to the grid plane never meets it, and the division below would blow up; the
    // unprojected screen point stands in.
    if (std::abs(ray.direction.z) < 1e-6f) {
        const glm::vec3 p = camera.ScreenToWorldPoint(glm::vec3(screenPoint, 0.0f));
        return glm::vec3(p.x, p.y, 0.0f);
    }
    // Solves origin.z + t * direction.z = 0: from z = -10 along +1, t is 10.
    const float t = -ray.origin.z / ray.direction.z;
    const glm::vec3 p = ray.At(t);
    // A NaN must not get further: it makes the distance test in PartToGrabAt false, so that test
    // would no longer refuse the grab.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    return glm::vec3(p.x, p.y, 0.0f);
}

std::optional<glm::vec3> Constructor::PointerWorld(const Input& input) const {
    const CameraComponent* camera = playerCamera.Get();
    if (!camera) return std::nullopt;
    return ScreenToGridPlane(*camera, input.PointerPosition());
}

BodyPart* Constructor::PartToGrabAt(const glm::vec3& p) {
    Cell* cell = Graph::GetClosestCellFromPosition(glm::vec3(p.x, p.y, 0.0f));
    if (!cell) return nullptr;
    const glm::vec3 c = cell->Position();
    const float distance = std::sqrt((p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y));
    // A distance of exactly `kGrabRadius` is already out of reach, and a part in a blocked cell
    // cannot be picked up.
    if (distance >= kGrabRadius || cell->IsEmpty() || cell->IsBlock()) return nullptr;
    return cell->GetBodyPart();
}

void Constructor::Grab(const Input& input) {
    // Only the press itself grabs; sliding a held pointer onto a part does nothing.
    if (input.IsPointerOverUi() || !input.PointerWentDown()) return;
    const std::optional<glm::vec3> p = PointerWorld(input);
    BodyPart* part = p ? PartToGrabAt(*p) : nullptr;
    if (!part) return;
    holdPart = part;
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->Grab();
}

void Constructor::Drag(const Input& input) {
    if (!input.PointerHeld() || !holdPart) return;
    // Only the position changes. The part still occupies its cell, which is what lets a refused
    // drop return there.
    if (const std::optional<glm::vec3> p = PointerWorld(input)) holdPart->SetPosition(glm::vec3(p->x, p->y, 0.0f));
}

void Constructor::Drop() {
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->Release();
    // A merge in here destroys the held part, so the save that follows reads the vehicle's list
    // and not `holdPart`.
    PutInNearCell(holdPart.Get());
    SaveLayout();
    holdPart = nullptr;
}

void Constructor::SaveLayout() {
    ConstructionData* layout = data.Get();
    if (!layout || rebuilding_) return;
    // Without a vehicle the list is empty, and the layout is reduced to the kept entries.
    layout->Initialize(construction ? construction->GetParts() : std::vector<BodyPart*>{});
    layout->Save();
}

void Constructor::PutInNearCell(BodyPart* bodyPart) {
    if (!bodyPart) return;
    // Read before placing, since the part's own PutInCell moves it.
    const glm::vec3 at = bodyPart->Position();
    Cell* cell = Graph::GetClosestCellFromPosition(glm::vec3(at.x, at.y, 0.0f));
    if (!cell) return;
    bodyPart->PutInCell(cell);
    if (construction) construction->TurnPart();
    // Passes the cell's occupant, not the dropped part: after a merge that is the new part, after
    // a refusal whatever the cell held before, possibly null.
    if (onPut.Count() > 0) onPut.Invoke(cell->GetBodyPart());
}

// Takes empty cells only, so it never merges. True means the part now lies in the cell and, if
// there is a vehicle, has been handed to it.
bool Constructor::PutInCell(BodyPart* part, Cell* cell) {
    if (!part || !cell) return false;
    bool placed = false;
    if (cell->IsEmpty()) {
        part->PutInCell(cell);
        // An empty cell can still be blocked. The part then goes back or, if it never had a cell,
        // destroys itself, so its own cell is the proof of success.
        placed = part->GetCell() == cell;
        if (placed && construction) construction->AddPart(part);
    } else {
        Log::Warning("Cell in not empty");
    }
    if (construction) construction->TurnPart();
    if (placed && IsDrivenPart(part))
        if (UIManager* ui = UIManager::Instance.Get()) ui->CanStart();
    SaveLayout();
    return placed;
}

void Constructor::PlayMergeEffect(const glm::vec3& position) {
    const Template* effect = mergeEffect.Get();
    if (!effect) return;
    // The quaternion takes w first, so this is no rotation.
    Object* instance = GetScene().Instantiate(*effect, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (!instance) return;
    if (ParticleSystem* particles = instance->GetComponentInChildren<ParticleSystem>()) particles->Play();
}

std::vector<BodyPart*> Constructor::GetPartsFromNearCells(const std::vector<Cell*>& nearCells) {
    std::vector<BodyPart*> out;
    for (const Cell* cell : nearCells)
        if (cell && !cell->IsEmpty())
            if (BodyPart* part = cell->GetBodyPart()) out.push_back(part);
    return out;
}

// A part set here follows the same path as a grabbed one: Drag moves it while the pointer is held,
// and the release drops it.
void Constructor::SetHoldPart(BodyPart* part) { holdPart = part; }

BodyPart* Constructor::CreatePart(int partId, int partLvl) {
    const Template* tpl = partManager ? partManager->GetPart(partId, partLvl) : nullptr;
    if (!tpl) return nullptr;
    Object* object = GetScene().Instantiate(*tpl);
    BodyPart* part = object ? object->GetComponent<BodyPart>() : nullptr;
    // An object that is not a part would otherwise stay in the scene with nobody holding it.
    if (object && !part) GetScene().Destroy(object);
    return part;
}

Constructor::Rebuilt Constructor::RebuildEntry(const PartData& entry, std::string& reason) {
    const std::string what = fmt::format("part {}/{} at ({}, {})", entry.partId, entry.partLvl, entry.x, entry.y);
    // Checked here rather than by the grid, which would log a line of its own.
    if (entry.x < 0 || entry.x >= Graph::dimension.x || entry.y < 0 || entry.y >= Graph::dimension.y) {
        reason = what + ": outside the grid";
        return Rebuilt::Dropped;
    }
    Cell* cell = Graph::GetCell(entry.x, entry.y);
    if (!cell) {
        reason = what + ": no grid";
        return Rebuilt::Dropped;
    }
    // When two entries name one cell, the first in stored order wins. Tested before CreatePart, so
    // no part is made that would have nowhere to go.
    if (!cell->IsEmpty()) {
        reason = what + ": cell already taken";
        return Rebuilt::Dropped;
    }
    BodyPart* part = CreatePart(entry.partId, entry.partLvl);
    if (!part) {
        // No cause is added, because the rebuild's log line already says these parts are not in
        // the catalogue.
        reason = what;
        return Rebuilt::NotInCatalogue;
    }
    // Nothing to clean up on refusal: a new part has no cell to return to, so a blocked cell makes
    // it destroy itself.
    if (!PutInCell(part, cell)) {
        reason = what + ": refused by its cell";
        return Rebuilt::Dropped;
    }
    return Rebuilt::Placed;
}

void Constructor::BuildStartingVehicle() {
    std::vector<std::string> missing;
    for (const PartData& entry : StartingVehicle()) {
        std::string reason;
        if (RebuildEntry(entry, reason) != Rebuilt::Placed) missing.push_back(reason);
    }
    if (!missing.empty()) Log::Error("Constructor: starting vehicle incomplete: {}", fmt::join(missing, "; "));
}

// A damaged layout never stops the level: whatever is valid is rebuilt, in stored order, and
// one line tells what was left out. The stored text is written at most once, and only when the
// rebuild changed the layout: nothing was stored, or entries had to be dropped. A part the
// catalogue does not know is no damage: it stays in the layout as it was.
void Constructor::RecreateConstruction() {
    if (!data) {
        Log::Error("Constructor: no layout record; building the starting vehicle");
        BuildStartingVehicle();
        return;
    }
    // Otherwise the first part placed would store a one-part layout over entries not yet rebuilt.
    rebuilding_ = true;
    std::vector<std::string> skipped = data->Load();
    const std::vector<PartData> entries = data->GetData();
    // Collects placed and unknown entries in stored order. If the stored entries are one placed,
    // one unknown and one outside the grid, it gets the first two and `rebuilt` is 1.
    std::vector<PartData> layout;
    std::vector<std::string> unknown;
    // Emptied before refilling, so a repeated rebuild does not add the same entries again.
    data->kept.clear();
    int rebuilt = 0;
    for (const PartData& entry : entries) {
        std::string reason;
        switch (RebuildEntry(entry, reason)) {
            case Rebuilt::Placed: ++rebuilt; layout.push_back(entry); break;
            case Rebuilt::NotInCatalogue:
                unknown.push_back(reason);
                data->kept.push_back(entry);
                layout.push_back(entry);
                break;
            case Rebuilt::Dropped: skipped.push_back(reason); break;
        }
    }
    // Zero covers an empty store, a layout with no valid entry, and one made only of unknown
    // parts.
    if (rebuilt == 0) BuildStartingVehicle();
    // Lowered only now, so the starting vehicle is stored by the single SaveLayout below and not
    // once per part.
    rebuilding_ = false;
    const std::string keptText = unknown.empty() ? std::string()
        : fmt::format("kept {} part(s) not in the catalogue in the layout, not built: {}", unknown.size(),
                      fmt::join(unknown, "; "));
    // The kept parts share the damage line when there is one; an empty store logs nothing here.
    if (!skipped.empty())
        Log::Warning("Constructor: saved layout damaged, skipped {}{}{}", fmt::join(skipped, "; "),
                     rebuilt == 0 ? "; built the starting vehicle" : "", keptText.empty() ? "" : "; " + keptText);
    else if (!keptText.empty())
        Log::Warning("Constructor: {}{}", keptText, rebuilt == 0 ? "; built the starting vehicle" : "");
    if (rebuilt == 0) {
        SaveLayout();
    } else {
        // Written directly, because Initialize moves kept entries to the end: an unknown part
        // stored first would change the text although nothing was dropped.
        data->data = std::move(layout);
        data->Save();
    }
}

}  // namespace gr
