// The hurry-up's falling walls: the spiral's cells and when each falls, read alike by the rules and the computer.
#include "world/hurry.h"

#include <cmath>
#include <vector>

#include "world/battle.h"
#include "world/world.h"

bool spiralCell(int index, int left, int top, int right, int bottom, int* column, int* row)
{
    // Ring by ring: each ring's cells, top row, right column, bottom row, left column.
    while (left <= right && top <= bottom) {
        int width = right - left + 1, height = bottom - top + 1;
        int ring = (width == 1 || height == 1) ? width * height : 2 * (width + height) - 4;
        if (index < ring) {
            if (index < width) {
                *column = left + index;
                *row = top;
            } else if (index < width + height - 1) {
                *column = right;
                *row = top + index - width + 1;
            } else if (index < 2 * width + height - 2) {
                *column = right - (index - width - height + 2);
                *row = bottom;
            } else {
                *column = left;
                *row = bottom - (index - 2 * width - height + 3);
            }
            return true;
        }
        index -= ring;
        ++left;
        ++top;
        --right;
        --bottom;
    }
    return false;
}

// The arena's inside (the box of its walls without the outer ring) and which of its cells are walls now.
struct Inside {
    int left, top, right, bottom;
    std::vector<char> wall;
    bool wallOn(int column, int row) const { return wall[(row - top) * (right - left + 1) + column - left]; }
};

static const Inside& inside()
{
    static Inside box;
    int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
    for (const Wall* wall : walls) {
        int column = (int)std::floor(wall->x), row = (int)std::floor(wall->z);
        left = column < left ? column : left;
        top = row < top ? row : top;
        right = column > right ? column : right;
        bottom = row > bottom ? row : bottom;
    }
    box.left = left + 1;
    box.top = top + 1;
    box.right = right - 1;
    box.bottom = bottom - 1;
    box.wall.clear();
    if (box.left > box.right || box.top > box.bottom)
        return box;
    int width = box.right - box.left + 1;
    box.wall.assign((size_t)width * (box.bottom - box.top + 1), 0);
    for (const Wall* wall : walls) {
        int column = (int)std::floor(wall->x), row = (int)std::floor(wall->z);
        if (column >= box.left && column <= box.right && row >= box.top && row <= box.bottom)
            box.wall[(row - box.top) * width + column - box.left] = 1;
    }
    return box;
}

static int openCells(const Inside& box)
{
    int open = 0;
    for (char wall : box.wall)
        open += !wall;
    return open;
}

double hurryFallInterval()
{
    int open = openCells(inside());
    return HURRY_FALL_SECONDS / (open > 0 ? open : 1);
}

int comingFalls(HurryFall* out, int most, double until, int* nextIndex)
{
    const Inside& box = inside();
    const BattleScore& score = battleScore;
    double interval = score.hurry ? score.fallInterval : HURRY_FALL_SECONDS / (openCells(box) > 0 ? openCells(box) : 1);
    int count = 0;
    int index = score.spiralIndex, first = -1;
    // Cells that were walls from the start cost no time: the spiral goes straight on to the next.
    for (;; ++index) {
        int column, row;
        if (!spiralCell(index, box.left, box.top, box.right, box.bottom, &column, &row))
            break;
        if (box.wallOn(column, row))
            continue;
        if (first < 0)
            first = index;
        double due = battleSetup.hurrySeconds + (score.cellsFallen + count + 1) * interval;
        if (count >= most || due > until)
            break;
        out[count++] = HurryFall{column, row, due, index};
    }
    if (nextIndex)
        *nextIndex = first < 0 ? index : first;
    return count;
}
