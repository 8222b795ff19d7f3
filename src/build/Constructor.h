#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"

namespace gr {

class BodyPart;
class CameraComponent;
class Cell;
class Construction;
class ConstructionData;
class Input;
class PartManager;
struct PartData;

// The build editor: the one way parts enter, move on and leave the grid while building. The
// player grabs a part from its cell with the pointer, drags it, and drops it into the nearest
// cell (placed, merged or sent back); the shop and the saved layout put new parts into cells.
// The layout is saved after every drop and every new part. Blocked for good once the drive begins.
class Constructor : public Component {
public:
    // Raised after every drop with the part then lying in the drop cell, or none.
    using Handler = Event<BodyPart*>;

    // A press grabs only inside this distance of its cell's centre (strictly).
    static constexpr float kGrabRadius = 0.5f;

    static Ref<Constructor> Instance;

    TemplateRef mergeEffect;
    // Orthographic, looking along +z while building.
    Ref<CameraComponent> playerCamera;
    Ref<ConstructionData> data;
    Ref<PartManager> partManager;
    // While set, pointer input is ignored. Never cleared within a scene.
    bool isBlock = false;
    Ref<Construction> construction;
    Ref<BodyPart> holdPart;
    Handler onPut;
    // Raised once, when the start-up has rebuilt the saved vehicle (or built the starting one).
    // Whatever must see the rebuilt grid (the tutorial blocks cells) waits for it.
    Event<> onRebuilt;

    static void Fields(FieldTable<Constructor>& t);

    void Awake() override;
    void Start() override;
    void Update() override;

    // A new part into an empty cell: it takes the cell, joins the vehicle, and the layout is
    // saved; a wheel or fan makes the start button usable. An occupied cell takes nothing ("Cell
    // in not empty"). True when the part now lies in the cell; a blocked cell refuses a new part
    // by destroying it, and then nothing joins the vehicle.
    bool PutInCell(BodyPart* part, Cell* cell);
    // Drops a part into the cell nearest to it and raises onPut. Saves nothing.
    void PutInNearCell(BodyPart* bodyPart);
    // An instance of mergeEffect at the position, playing; its own settings end it.
    void PlayMergeEffect(const glm::vec3& position);
    // The parts lying in the cells, in the cells' order; empty cells are skipped.
    static std::vector<BodyPart*> GetPartsFromNearCells(const std::vector<Cell*>& nearCells);
    // Rebuilds the vehicle from the saved layout, or builds the starting vehicle.
    void RecreateConstruction();
    void SetHoldPart(BodyPart* part);
    void Block() { isBlock = true; }
    // Whether onRebuilt has been raised in this scene.
    bool IsRebuilt() const { return isRebuilt_; }

    // The starting vehicle, in placing order: two blocks above two wheels.
    static const std::vector<PartData>& StartingVehicle();
    // Whether placing the part makes the start button usable: the driven kinds (wheels and fans,
    // which the vehicle drives through IMovable) do, blocks do not.
    static bool IsDrivenPart(const BodyPart* part);
    // The part a press at a world point picks up: the nearest cell's, if the press lies strictly
    // inside kGrabRadius of the cell's centre (x and y only) and the cell is neither empty nor
    // blocked; otherwise none.
    static BodyPart* PartToGrabAt(const glm::vec3& worldPoint);
    // Where a screen point (pixels, y down) meets the grid's plane z = 0 through the camera.
    static std::optional<glm::vec3> ScreenToGridPlane(const CameraComponent& camera, glm::vec2 screenPoint);

private:
    void Grab(const Input& input);
    void Drag(const Input& input);
    void Drop();
    std::optional<glm::vec3> PointerWorld(const Input& input) const;
    void SaveLayout();
    enum class Rebuilt { Placed, NotInCatalogue, Dropped };
    // Places one saved entry; otherwise says why not in `reason`.
    Rebuilt RebuildEntry(const PartData& entry, std::string& reason);
    void BuildStartingVehicle();
    BodyPart* CreatePart(int partId, int partLvl);

    // Set while the saved layout is rebuilt: placing its parts one by one must not store the
    // layout one part at a time (a kill mid-rebuild would keep only the first parts).
    bool rebuilding_ = false;
    bool isRebuilt_ = false;
};

}  // namespace gr
