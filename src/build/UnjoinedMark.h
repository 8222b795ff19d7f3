#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Types.h"

namespace gr {

class Cell;

// Marks a grid cell whose part the start button would join to nothing: a wheel or fan with no
// block next to it, or a block with neither a block nor a wheel or fan next to it. Such a part
// falls off on its own when the drive begins. The mark tints the cell's own look while
// building; the grid, marks included, is hidden when the drive begins. On the cell template,
// beside the Cell.
class UnjoinedMark : public Component {
public:
    Color tint{1.0f, 0.35f, 0.3f, 1.0f};

    void Update() override;
    bool IsMarked() const { return marked_; }

    // True for an empty cell and for a part that will be joined.
    static bool WillBeJoined(const Cell* cell);
    // Cells of the grid holding a part that will not be joined, column by column; none once
    // the drive has begun.
    static std::vector<glm::ivec2> UnjoinedCells();

    static void Fields(FieldTable<UnjoinedMark>& t) { t.Field("tint", &UnjoinedMark::tint); }

private:
    bool marked_ = false;
};

}  // namespace gr
