/*
 * Builds a 10 by 5 table of cells when the grid awakens and answers lookups on it: by index, by
 * neighbour, by nearest centre and by first empty cell. The table is class-level, so it stays
 * until another grid's Awake replaces it or ResetClassState empties it. Index lookups therefore
 * check the table's real size as well as dimension.
 */
#include "build/Graph.h"

#include <fmt/format.h>

#include <limits>

#include "build/Cell.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

namespace gr {

// Ten columns centred on x = 0: with kGridOrigin's -4.5 the cell centres run from -4.5 to 4.5, so
// a new width needs a new origin.
const glm::ivec2 Graph::dimension{10, 5};
Graph::CellTable Graph::cells;

namespace {
// Where the grid object ends up: cell (x, y) then lies at (x - 4.5, y + 1, 0).
const glm::vec3 kGridOrigin{-4.5f, 1.0f, 0.0f};
}  // namespace

void Graph::Awake() {
    const glm::vec3 origin = GetTransform().Position();
    cells.assign(dimension.x, std::vector<Ref<Cell>>(dimension.y));
    for (int x = 0; x < dimension.x; ++x)
        for (int y = 0; y < dimension.y; ++y) cells[x][y] = CreateCell(x, y, origin);
    // Moves the finished grid: the cells are its children and go along, so cell (9, 4) ends at
    // (4.5, 5, 0). The loop must come first, since it places the cells from the origin read above.
    GetTransform().SetPosition(kGridOrigin);
}

Cell* Graph::CreateCell(int x, int y, const glm::vec3& gridOrigin) {
    const glm::vec3 at = gridOrigin + glm::vec3(float(x), float(y), 0.0f);
    Object* object = nullptr;
    if (cellTemplate) {
        object = GetScene().Instantiate(*cellTemplate.Get(), at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &GetObject());
    } else {
        if (x == 0 && y == 0) Log::Warning("Graph: no cell template, cells are bare");
        object = GetScene().CreateObject("Cell", &GetObject());
        object->GetTransform().SetPosition(at);
    }
    object->SetName(fmt::format("Cell_{}_{}", x, y));
    Cell* cell = object->GetComponent<Cell>();
    if (!cell) cell = object->AddComponent<Cell>();
    cell->x = x;
    cell->y = y;
    return cell;
}

bool Graph::Inside(int x, int y) { return x >= 0 && x < dimension.x && y >= 0 && y < dimension.y; }

Cell* Graph::GetCell(int x, int y) {
    if (!Inside(x, y) || x >= int(cells.size()) || y >= int(cells[x].size())) {
        Log::Error("Graph: cell ({}, {}) is outside the grid", x, y);
        return nullptr;
    }
    return cells[x][y].Get();
}

std::vector<Cell*> Graph::GetNeighboors(const Cell* cell) {
    // With no match the indices stay (0, 0), and the result is (1, 0) and (0, 1).
    int fx = 0, fy = 0;
    for (int x = 0; x < int(cells.size()); ++x)
        for (int y = 0; y < int(cells[x].size()); ++y)
            if (cell && cells[x][y].Get() == cell) {
                fx = x;
                fy = y;
            }
    return GetNeighboors(fx, fy);
}

std::vector<Cell*> Graph::GetNeighboors(int x, int y) {
    const glm::ivec2 candidates[] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
    std::vector<Cell*> out;
    for (const glm::ivec2& c : candidates)
        if (Inside(c.x, c.y) && c.x < int(cells.size()) && c.y < int(cells[c.x].size()))
            if (Cell* n = cells[c.x][c.y].Get()) out.push_back(n);
    return out;
}

void Graph::BlockAllCells() {
    for (auto& column : cells)
        for (auto& cell : column)
            if (cell) cell->Block();
}

void Graph::UnlockAllCells() {
    for (auto& column : cells)
        for (auto& cell : column)
            if (cell) cell->Unlock();
}

void Graph::UnlockCell(int x, int y) {
    if (Cell* cell = GetCell(x, y)) cell->Unlock();
}

Cell* Graph::GetClosestCellFromPosition(const glm::vec3& postion) {
    Cell* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (auto& column : cells)
        for (auto& ref : column) {
            Cell* cell = ref.Get();
            if (!cell) continue;
            const glm::vec3 d = cell->Position() - postion;
            const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
            // Strictly less keeps the earlier cell on a tie: (0, 1, 0) has squared distance 0.25
            // to both (4, 0) and (5, 0), and (4, 0) wins.
            if (distance < bestDistance) {
                best = cell;
                bestDistance = distance;
            }
        }
    // With cells present this matters only when no distance was below infinity, as for a NaN
    // position, where the comparison is false for each cell.
    if (!best && !cells.empty() && !cells[0].empty()) best = cells[0][0].Get();
    if (!best) Log::Error("Graph: no grid to search");
    return best;
}

// Free cells are handed out column by column from the bottom: (0, 0) to (0, 4), then (1, 0).
Cell* Graph::GetNoOccupiedCell() {
    for (auto& column : cells)
        for (auto& cell : column)
            if (cell && cell->isEmpty) return cell.Get();
    return nullptr;
}

void Graph::ResetClassState() { cells.clear(); }

}  // namespace gr
