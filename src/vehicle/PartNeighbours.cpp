#include "vehicle/PartNeighbours.h"

#include "build/Cell.h"
#include "build/Graph.h"
#include "vehicle/Body.h"

namespace gr {

std::vector<Body*> PartNeighbours::Blocks(const Cell* cell) {
    std::vector<Body*> blocks;
    // The grid reads a missing cell as (0, 0); a part without a cell has no neighbours at all.
    if (!cell) return blocks;
    for (Cell* next : Graph::GetNeighboors(cell)) {
        if (!next || next->IsEmpty()) continue;
        if (Body* body = dynamic_cast<Body*>(next->GetBodyPart())) blocks.push_back(body);
    }
    return blocks;
}

Body* PartNeighbours::FirstBlock(const Cell* cell) {
    const std::vector<Body*> blocks = Blocks(cell);
    return blocks.empty() ? nullptr : blocks.front();
}

}  // namespace gr
