#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Types.h"
#include "game/GamePalette.h"

namespace gr {

// Makes a bridge's planks at creation, before Bridge links them at start: `planks` planks spanning
// x = 0 .. `length` of this object with their top face on the line from y = 0 to y = `rise` (the far
// edge of the gap may stand higher or lower than the near one), each with a rigid body, a box
// collider, a look, and a hinge across the track at its far end (unconnected; Bridge connects
// it). Ropes run along both edges of every plank; posts stand at both ends.
class BridgeBuilder : public Component {
public:
    int planks = 8;
    float length = 8.0f;
    float rise = 0.0f;
    float width = 3.0f;
    float thickness = 0.2f;
    float plankMass = 8.0f;
    Color plankColor = palette::Wood;
    Color ropeColor = palette::WoodDark;

    static void Fields(FieldTable<BridgeBuilder>& t) {
        t.Field("planks", &BridgeBuilder::planks).Field("length", &BridgeBuilder::length)
            .Field("rise", &BridgeBuilder::rise)            .Field("width", &BridgeBuilder::width).Field("thickness", &BridgeBuilder::thickness)
            .Field("plankMass", &BridgeBuilder::plankMass).Field("plankColor", &BridgeBuilder::plankColor)
            .Field("ropeColor", &BridgeBuilder::ropeColor);
    }

    void Awake() override;

private:
    void AddPlank(int index);
    void AddPost(float x, float y, float z);
};

}  // namespace gr
