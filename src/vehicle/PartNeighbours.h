#pragma once
#include <vector>

namespace gr {

class Body;
class Cell;

// The blocks next to a grid cell, which decide what a part is fixed to and which way it faces.
struct PartNeighbours {
    // Blocks in the occupied cells next to `cell`, in the grid's neighbour order: right, left,
    // up, down. Empty for no cell.
    static std::vector<Body*> Blocks(const Cell* cell);
    // The first of Blocks(cell), or null.
    static Body* FirstBlock(const Cell* cell);
};

}  // namespace gr
