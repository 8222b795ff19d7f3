/*
 * Checks the class-wide grid of 10 by 5 build cells through Graph's static functions: where the
 * cells lie, neighbour and nearest-cell lookups, the search for a free cell, and blocking against
 * occupancy. The fixture creates one Graph object per test, which fills the static cell table, so
 * the tests call Graph without going through that object. Cells are addressed as (x, y), column
 * first, and the same order settles ties and decides which free cell is found first. The last two
 * tests replace or clear the static table, by a scene reload and by a reset of class state.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "build/Cell.h"
#include "build/Graph.h"
#include "engine/core/Log.h"
#include "support/GameFixture.h"
#include "vehicle/Body.h"

using namespace gr;

namespace {

using Coords = std::vector<std::pair<int, int>>;

// Keeps the order of the cells, so comparing two results checks the sequence as well as the
// members. The pointers are dereferenced and must not be null.
Coords CoordsOf(const std::vector<Cell*>& cells) {
    Coords out;
    for (const Cell* c : cells) out.emplace_back(c->x, c->y);
    return out;
}

class GraphTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Placed off the origin on purpose: the grid ends up in the same place wherever it starts.
        grid = InstantiateJson("test/grid", R"({"name": "Grid", "position": [7, -3, 2],
            "components": [{"type": "Graph", "cellTemplate": "prefabs/Cell"}]})");
        // A fatal failure in SetUp keeps the test body from running, so the tests may dereference
        // grid.
        ASSERT_NE(grid, nullptr);
    }

    // Puts a fresh block into the cell, as placing a part does.
    Body* Occupy(int x, int y) {
        // The cell is used unchecked, and GetCell gives null outside the grid, so x must be 0 to 9
        // and y 0 to 4.
        Body* part = MakeComponent<Body>("Part");
        Graph::GetCell(x, y)->Occupate(part);
        return part;
    }

    // Takes a plain function pointer, so only lambdas without captures can be passed.
    int CountCells(bool (*pred)(const Cell&)) const {
        int n = 0;
        for (auto& column : Graph::GetCells())
            for (auto& cell : column) n += cell && pred(*cell);
        // A null cell counts as 0 because the && stops before pred is called; otherwise the bool
        // adds 0 or 1.
        return n;
    }

    Object* grid = nullptr;
};

TEST_F(GraphTest, CreatesFiftyFreshCellsAsChildrenOfTheGrid) {
    ASSERT_EQ(Graph::GetCells().size(), 10u);
    EXPECT_EQ(grid->GetTransform().ChildCount(), 50u);
    for (int x = 0; x < 10; ++x) {
        ASSERT_EQ(Graph::GetCells()[x].size(), 5u);
        for (int y = 0; y < 5; ++y) {
            Cell* cell = Graph::GetCell(x, y);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->x, x);
            EXPECT_EQ(cell->y, y);
            EXPECT_TRUE(cell->IsEmpty());
            EXPECT_FALSE(cell->IsBlock());
            EXPECT_EQ(cell->GetBodyPart(), nullptr);
            EXPECT_EQ(cell->GetObject().Parent(), grid);
        }
    }
}

TEST_F(GraphTest, CellCentresLieOneUnitApartAroundTheVerticalAxis) {
    struct Case {
        int x, y;
        glm::vec3 at;
    };
    // The expected centre is (x - 4.5, y + 1, 0), so cell (3, 2) lies at (-1.5, 3, 0) and the ten
    // columns spread evenly from -4.5 to 4.5.
    const Case cases[] = {{0, 0, {-4.5f, 1, 0}}, {9, 4, {4.5f, 5, 0}}, {5, 0, {0.5f, 1, 0}}, {3, 2, {-1.5f, 3, 0}}};
    for (const Case& c : cases) {
        const glm::vec3 p = Graph::GetCell(c.x, c.y)->Position();
        EXPECT_NEAR(p.x, c.at.x, 1e-5f) << c.x << "," << c.y;
        EXPECT_NEAR(p.y, c.at.y, 1e-5f) << c.x << "," << c.y;
        EXPECT_NEAR(p.z, c.at.z, 1e-5f) << c.x << "," << c.y;
    }
    // The grid object itself has moved from (7, -3, 2) to the centre of cell (0, 0).
    const glm::vec3 g = grid->GetTransform().Position();
    EXPECT_NEAR(g.x, -4.5f, 1e-5f);
    EXPECT_NEAR(g.y, 1.0f, 1e-5f);
    EXPECT_NEAR(g.z, 0.0f, 1e-5f);
}

TEST_F(GraphTest, NeighboursComeRightLeftUpDownAndStayInsideTheGrid) {
    struct Case {
        int x, y;
        Coords expected;
    };
    // The bounds apply to each neighbour and not to the starting point: (-1, 0) is outside, yet
    // its right neighbour (0, 0) is returned, while nothing around (20, 20) lies inside.
    const Case cases[] = {
        {0, 0, {{1, 0}, {0, 1}}},
        {9, 4, {{8, 4}, {9, 3}}},
        {4, 2, {{5, 2}, {3, 2}, {4, 3}, {4, 1}}},
        {0, 2, {{1, 2}, {0, 3}, {0, 1}}},
        {9, 0, {{8, 0}, {9, 1}}},
        {-1, 0, {{0, 0}}},
        {10, 4, {{9, 4}}},
        {20, 20, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CoordsOf(Graph::GetNeighboors(c.x, c.y)), c.expected) << c.x << "," << c.y;
        // The overload taking a cell is compared only inside the grid. Outside it GetCell gives
        // null, which counts as the first cell and would yield the neighbours of (0, 0).
        if (c.x >= 0 && c.x < 10 && c.y >= 0 && c.y < 5) {
            EXPECT_EQ(CoordsOf(Graph::GetNeighboors(Graph::GetCell(c.x, c.y))), c.expected) << c.x << "," << c.y;
        }
    }
}

TEST_F(GraphTest, NeighboursOfAForeignCellOrNoneAreThoseOfTheFirstCell) {
    Cell* stranger = MakeComponent<Cell>("Stranger");
    // Were these coordinates used, the answer would be the four neighbours of (4, 2). Getting
    // those of (0, 0) shows that the cell is looked up in the grid and its own x and y are not
    // trusted.
    stranger->x = 4;
    stranger->y = 2;
    const Coords ofOrigin{{1, 0}, {0, 1}};
    EXPECT_EQ(CoordsOf(Graph::GetNeighboors(stranger)), ofOrigin);
    EXPECT_EQ(CoordsOf(Graph::GetNeighboors(nullptr)), ofOrigin);
}

TEST_F(GraphTest, ClosestCellTakesTheFirstInScanOrderOnTiesAndNeverFails) {
    struct Case {
        glm::vec3 position;
        int x, y;
    };
    // In the four-way tie, x = 0 lies between the columns at -0.5 and 0.5 and y = 3.5 between the
    // rows at 3 and 4, so all four centres are equally far and (4, 2) wins as the first one
    // scanned.
    const Case cases[] = {
        {{-4.0f, 1.0f, 0.0f}, 0, 0},    // halfway between (0,0) and (1,0)
        {{100.0f, 3.0f, 0.0f}, 9, 2},   // far right: nearest border cell
        {{-50.0f, -50.0f, 0.0f}, 0, 0},
        {{0.4f, 3.6f, 5.0f}, 5, 3},     // depth does not change the choice
        {{0.0f, 3.5f, 0.0f}, 4, 2},     // four-way tie: smaller x, then smaller y
        {{4.5f, 5.0f, 0.0f}, 9, 4},
    };
    for (const Case& c : cases) {
        Cell* cell = Graph::GetClosestCellFromPosition(c.position);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(std::make_pair(cell->x, cell->y), std::make_pair(c.x, c.y))
            << c.position.x << "," << c.position.y << "," << c.position.z;
    }
}

TEST_F(GraphTest, ClosestCellIgnoresOccupancyAndBlocking) {
    Occupy(2, 2);
    Graph::GetCell(3, 1)->Block();
    // Both positions are exact cell centres, so skipping the occupied or the blocked cell would
    // return a different one.
    EXPECT_EQ(Graph::GetClosestCellFromPosition({-2.5f, 3.0f, 0.0f}), Graph::GetCell(2, 2));
    EXPECT_EQ(Graph::GetClosestCellFromPosition({-1.5f, 2.0f, 0.0f}), Graph::GetCell(3, 1));
}

TEST_F(GraphTest, FirstFreeCellFollowsScanOrderAndKeepsBlockedCells) {
    Occupy(0, 0);
    Occupy(0, 1);
    // The scan runs up a column before moving to the next, so (0, 2) comes before (1, 0).
    EXPECT_EQ(Graph::GetNoOccupiedCell(), Graph::GetCell(0, 2));

    // A blocked cell still counts as free here, so callers that must avoid blocked cells have to
    // check IsBlock themselves.
    Graph::GetCell(0, 2)->Block();
    EXPECT_EQ(Graph::GetNoOccupiedCell(), Graph::GetCell(0, 2));

    // Fills every cell still empty except (9, 4), the last in scan order, so the search has to
    // reach the very end before it runs out and returns null.
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 5; ++y)
            if (Graph::GetCell(x, y)->IsEmpty() && !(x == 9 && y == 4)) Occupy(x, y);
    EXPECT_EQ(Graph::GetNoOccupiedCell(), Graph::GetCell(9, 4));
    Occupy(9, 4);
    EXPECT_EQ(Graph::GetNoOccupiedCell(), nullptr);
}

TEST_F(GraphTest, BlockingIsIndependentOfOccupancy) {
    Body* part = Occupy(1, 1);
    Graph::BlockAllCells();
    EXPECT_EQ(CountCells([](const Cell& c) { return c.IsBlock(); }), 50);
    Graph::UnlockCell(0, 0);
    EXPECT_EQ(CountCells([](const Cell& c) { return !c.IsBlock(); }), 1);
    EXPECT_FALSE(Graph::GetCell(0, 0)->IsBlock());
    EXPECT_EQ(Graph::GetCell(1, 1)->GetBodyPart(), part);
    Graph::UnlockAllCells();
    EXPECT_EQ(CountCells([](const Cell& c) { return c.IsBlock(); }), 0);
    EXPECT_FALSE(Graph::GetCell(1, 1)->IsEmpty());
}

TEST_F(GraphTest, OccupancyAndPartChangeTogether) {
    Cell* cell = Graph::GetCell(3, 3);
    Body* part = MakeComponent<Body>("Part");
    cell->Occupate(part);
    EXPECT_FALSE(cell->IsEmpty());
    EXPECT_EQ(cell->GetBodyPart(), part);
    cell->Deoccupate();
    EXPECT_TRUE(cell->IsEmpty());
    EXPECT_EQ(cell->GetBodyPart(), nullptr);
}

TEST_F(GraphTest, CoordinatesOutsideTheGridChangeNothing) {
    // With every cell blocked, an unlock that clamped or wrapped its coordinates would free a real
    // cell and bring the final count below 50.
    Graph::BlockAllCells();
    const std::pair<int, int> outside[] = {{-1, 0}, {10, 0}, {0, 5}, {0, -1}};
    for (auto [x, y] : outside) {
        ScopedLogCapture log;
        EXPECT_EQ(Graph::GetCell(x, y), nullptr);
        Graph::UnlockCell(x, y);
        EXPECT_TRUE(log.Contains("outside the grid")) << x << "," << y;
    }
    EXPECT_EQ(CountCells([](const Cell& c) { return c.IsBlock(); }), 50);
}

TEST_F(GraphTest, AReloadedSceneStartsWithFreshCells) {
    templates.Add("test/grid_scene", *ParseJson(R"({"objects": [{"name": "Grid",
        "components": [{"type": "Graph", "cellTemplate": "prefabs/Cell"}]}]})"));
    scene.SetSceneList({"test/grid_scene"});
    ASSERT_TRUE(scene.LoadSceneNow(0));
    // A Ref reads as false once its cell is destroyed, which a raw pointer could not tell after
    // the reload.
    Ref<Cell> before = Graph::GetCell(4, 4);
    Occupy(4, 4);
    Graph::BlockAllCells();

    // The frame run after this request carries out the reload; the old cell is checked only then.
    scene.LoadScene(0);
    RunFrames(1);

    EXPECT_FALSE(before);
    ASSERT_NE(Graph::GetCell(4, 4), nullptr);
    EXPECT_EQ(CountCells([](const Cell& c) { return c.IsEmpty() && !c.IsBlock(); }), 50);
}

TEST_F(GraphTest, ClassStateResetForgetsTheGrid) {
    Scene::ResetClassState();
    EXPECT_TRUE(Graph::GetCells().empty());
    EXPECT_EQ(Graph::GetNoOccupiedCell(), nullptr);
    ScopedLogCapture log;
    EXPECT_EQ(Graph::GetClosestCellFromPosition({0, 0, 0}), nullptr);
}

}  // namespace
