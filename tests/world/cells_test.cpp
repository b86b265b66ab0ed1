// Cell index: every record an exact nearness test could accept is visited once, in list order, and the index
// follows the lists through adds, crumbled blocks, emptied lists and edits made behind its back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "support/world_fixture.h"
#include "world/cells.h"
#include "world/world.h"

namespace {

class Cells : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetWorld();
        useCellIndex = true;
    }
    void TearDown() override { useCellIndex = true; }
};

template <class T>
std::vector<T*> near(CellIndex<T>& index, double x, double z, double reach)
{
    std::vector<T*> seen;
    forEachNear(index, x, z, reach, [&](T* record) { seen.push_back(record); });
    return seen;
}

// What the lists hold within reach on both axes (<= covers both the < and the > 1.0 tests), in list order.
std::vector<Wall*> wallsWithin(double x, double z, double reach)
{
    std::vector<Wall*> found;
    for (Wall* wall : walls)
        if (std::fabs(wall->x - x) <= reach && std::fabs(wall->z - z) <= reach)
            found.push_back(wall);
    return found;
}

// The visited records, less those outside reach, must be exactly the records within it, each once; in the
// same order when the records were added row by row, as a map adds them.
void expectCovers(double x, double z, double reach, bool rowByRow)
{
    std::vector<Wall*> seen;
    for (Wall* wall : near(wallCells, x, z, reach))
        if (std::fabs(wall->x - x) <= reach && std::fabs(wall->z - z) <= reach)
            seen.push_back(wall);
    std::vector<Wall*> within = wallsWithin(x, z, reach);
    if (!rowByRow) {
        std::sort(seen.begin(), seen.end());
        std::sort(within.begin(), within.end());
    }
    EXPECT_EQ(seen, within) << "query at " << x << ", " << z << " reach " << reach;
}

const double POINTS[] = {-4.0, -1.5, -0.5, 0.0, 0.49, 0.5, 1.0, 2.999999, 3.0, 3.5, 4.0, 4.999, 5.0,
                         5.5, 6.5, 7.0, 11.5, 12.5, 14.0, 2e7, -2e7};

void expectCoversEverywhere(bool rowByRow)
{
    for (double reach : {0.5, 1.0})
        for (double x : POINTS)
            for (double z : POINTS)
                expectCovers(x, z, reach, rowByRow);
}

TEST_F(Cells, EveryRecordWithinReachIsVisitedOnceAndAMapsInListOrder)
{
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 12; ++c)
            if (r == 0 || c == 0 || r == 11 || c == 11 || (r % 2 == 0 && c % 2 == 0))
                addWall(c + 0.5, r + 0.5);
    expectCoversEverywhere(true);
    // Then records on cell edges, below zero, stacked on one spot, and far off the grid.
    const double odd[][2] = {{3.0, 3.0}, {std::nextafter(5.0, 0.0), 5.0}, {-0.5, -2.0}, {-3.0, 4.25},
                             {6.5, 6.5}, {6.5, 6.5}, {2e7, 3.5},  {3.5, -2e7}};
    for (const auto& p : odd)
        addWall(p[0], p[1]);
    expectCoversEverywhere(false);
    // The stacked pair keeps its order within the cell.
    std::vector<Wall*> stacked = near(wallCells, 6.5, 6.5, 0.5);
    int pair = 0;
    for (Wall* wall : stacked)
        pair += wall->x == 6.5 && wall->z == 6.5;
    EXPECT_EQ(pair, 3) << "the pillar at 6.5 and the two added there";
}

TEST_F(Cells, QueriesAtImpossiblePositionsFindNothingOnTheGrid)
{
    addWall(1.5, 1.5);
    double nan = std::numeric_limits<double>::quiet_NaN();
    double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(near(wallCells, nan, 1.5, 1.0).empty());
    EXPECT_TRUE(near(wallCells, 1.5, -inf, 1.0).empty());
    EXPECT_TRUE(near(wallCells, 1e300, 1e300, 1.0).empty());
    // A record with no sensible place is read by every query, so its exact test still decides.
    addWall(nan, 1.5);
    EXPECT_EQ(near(wallCells, 100.5, 100.5, 1.0).size(), 1u);
}

TEST_F(Cells, RecordsTooSpreadForAGridAreAllReadByEveryQuery)
{
    addWall(0.5, 0.5);
    addWall(5000.5, 5000.5);  // 25 million cells apart
    rebuildCells(wallCells);
    EXPECT_EQ(wallCells.width, 0);
    EXPECT_EQ(near(wallCells, 0.5, 0.5, 1.0).size(), 2u);
}

TEST_F(Cells, TheIndexFollowsTheLists)
{
    addBlock(1.5, 1.5, false);
    addBlock(2.5, 1.5, false);
    ASSERT_EQ(near(blockCells, 2.0, 1.5, 1.0).size(), 2u);

    addBlock(3.5, 1.5, false);  // after the index was built
    EXPECT_EQ(near(blockCells, 3.5, 1.5, 1.0).back(), blocks.back());

    Block* gone = blocks.front();  // as the crumbled-block pass removes one: out of the index while alive
    forgetBlock(gone);
    delete gone;
    blocks.pop_front();
    auto all = [] { return std::vector<Block*>(blocks.begin(), blocks.end()); };
    EXPECT_EQ(near(blockCells, 2.5, 1.5, 1.0), all());

    deleteAll(blocks);  // emptied and refilled to the same count: no record of the old ones is read
    addBlock(7.5, 7.5, false);
    addBlock(8.5, 7.5, false);
    EXPECT_TRUE(near(blockCells, 1.5, 1.5, 1.0).empty());
    EXPECT_EQ(near(blockCells, 8.0, 7.5, 1.0).size(), 2u);

    blocks.push_back(new Block{9.5, 7.5, 1.0, 0});  // behind the index's back: the length gives it away
    EXPECT_EQ(near(blockCells, 8.5, 7.5, 1.0), all());
    Block* edited = blocks.back();
    blocks.pop_back();
    delete edited;
    EXPECT_EQ(near(blockCells, 8.5, 7.5, 1.0), all());
}

TEST_F(Cells, WithTheIndexOffEveryQueryWalksTheWholeList)
{
    addWall(1.5, 1.5);
    addWall(40.5, 40.5);
    useCellIndex = false;
    EXPECT_EQ(near(wallCells, 1.5, 1.5, 0.5), std::vector<Wall*>(walls.begin(), walls.end()));
}

}  // namespace
