/*
 * Decides which grid cells hold a part with nothing to hold it, and tints those cells while the
 * vehicle is being built. One static test, WillBeJoined, serves both the per-frame Update of a
 * single cell and the scan of the whole grid, so the tint and the list follow the same rule. Both
 * report nothing once the editor's isBlock is set.
 */
#include "build/UnjoinedMark.h"

#include "build/Cell.h"
#include "build/Constructor.h"
#include "build/Graph.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/Body.h"
#include "vehicle/PartNeighbours.h"

namespace gr {

bool UnjoinedMark::WillBeJoined(const Cell* cell) {
    const BodyPart* part = cell ? cell->GetBodyPart() : nullptr;
    if (!part) return true;
    const bool hasBlock = !PartNeighbours::Blocks(cell).empty();
    if (!dynamic_cast<const Body*>(part)) return hasBlock;
    if (hasBlock) return true;
    // A lone block is still held by a wheel or fan that takes it as its first block.
    for (const Cell* next : Graph::GetNeighboors(cell))
        if (next && next->GetBodyPart() && PartNeighbours::FirstBlock(next) == part) return true;
    return false;
}

std::vector<glm::ivec2> UnjoinedMark::UnjoinedCells() {
    std::vector<glm::ivec2> out;
    const Constructor* editor = Constructor::Instance.Get();
    if (editor && editor->isBlock) return out;
    for (int x = 0; x < int(Graph::cells.size()); ++x)
        for (int y = 0; y < int(Graph::cells[x].size()); ++y)
            if (const Cell* cell = Graph::cells[x][y].Get(); cell && !WillBeJoined(cell)) out.push_back({x, y});
    return out;
}

void UnjoinedMark::Update() {
    const Constructor* editor = Constructor::Instance.Get();
    const bool building = editor && !editor->isBlock;
    const bool mark = building && !WillBeJoined(GetObject().GetComponent<Cell>());
    // The tint is written only when the answer changes, so a cell that has never been marked keeps
    // the look it came with.
    if (mark == marked_) return;
    marked_ = mark;
    if (MeshRenderer* look = GetObject().GetComponent<MeshRenderer>()) look->tint = mark ? tint : Color(1.0f);
}

}  // namespace gr
