#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"

namespace gr {

class Cell;

// The build grid. It creates its cells at creation and then answers every question about them
// through class-level operations, so no caller needs the grid object. Whole-grid walks are
// x-major: x from 0 up in the outer loop, y from 0 up in the inner one.
class Graph : public Component {
public:
    using CellTable = std::vector<std::vector<Ref<Cell>>>;  // [x][y]

    static const glm::ivec2 dimension;
    // Replaced by every grid created (each load of the scene).
    static CellTable cells;

    TemplateRef cellTemplate;

    void Awake() override;

    static CellTable& GetCells() { return cells; }
    // Null, with one log line, outside the grid.
    static Cell* GetCell(int x, int y);
    // In-grid orthogonal neighbours: right, left, up, down. A cell that is not in the grid (or
    // none) is treated as (0, 0).
    static std::vector<Cell*> GetNeighboors(const Cell* cell);
    static std::vector<Cell*> GetNeighboors(int x, int y);
    static void BlockAllCells();
    static void UnlockAllCells();
    static void UnlockCell(int x, int y);
    // The cell whose centre is nearest (squared distance); ties go to the first in scan order.
    // Null only when no grid exists.
    static Cell* GetClosestCellFromPosition(const glm::vec3& postion);
    // The first empty cell in scan order (blocked ones included), or null when all are taken.
    static Cell* GetNoOccupiedCell();

    // Forgets the table (program start; tests).
    static void ResetClassState();

    static void Fields(FieldTable<Graph>& t) { t.Field("cellTemplate", &Graph::cellTemplate); }

private:
    static bool Inside(int x, int y);
    Cell* CreateCell(int x, int y, const glm::vec3& gridOrigin);
};

}  // namespace gr
