// Cell index of walls and blocks: records by the map cell they stand on, so a nearness query reads a few cells.
#pragma once

#include <cmath>
#include <list>
#include <vector>

#include "world/world.h"

// Off, every query walks its whole list: the reference that the equivalence trace compares the index with.
extern bool useCellIndex;

// Walls and blocks never move, so each sits in the cell floor(x), floor(z) for life. Adding a record marks the
// index stale and the next query rebuilds it (records are added only while a map loads); a removal blanks the
// record's slot. A list whose length no longer matches was edited behind the index's back and is read anew.
template <class T>
struct CellIndex {
    const std::list<T*>* list;
    bool stale;
    size_t indexed;                    // records in the index, blanked ones not counted
    int originX, originZ;              // the grid's first cell
    int width, depth;                  // 0 when nothing fits a grid
    std::vector<int> start;            // per cell (row by row), its first slot in items; one more at the end
    std::vector<T*> items;             // the records cell by cell, in list order within a cell; null once removed
    std::vector<T*> outside;           // records too far out for the grid, in list order
    std::vector<int> cursor;           // scratch for the rebuild, kept to spare allocations
};

extern CellIndex<Wall> wallCells;
extern CellIndex<Block> blockCells;

// Reads the list into the grid: one cell per unit square over the records' bounding box.
template <class T>
void rebuildCells(CellIndex<T>& index);

// Takes a block out of the index; call it while the record is still alive.
void forgetBlock(const Block* block);

// Beyond a million cells out, records stay off every grid.
inline bool onGrid(double x, double z)
{
    return std::fabs(x) <= 1.0e6 && std::fabs(z) <= 1.0e6;  // false for NaN
}

// The cell (row by row) of a point on a grid, or -1 off it.
long cellAt(double x, double z, int originX, int originZ, int width, int depth);

// The cells from floor(v - reach - 1) to floor(v + reach + 1) within [0, size), less origin; false when none is.
// The extra cell on each side covers rounding in the exact tests, which stay the judges.
inline bool cellSpan(double v, double reach, int origin, int size, int& lo, int& hi)
{
    double a = std::floor(v - reach - 1.0) - origin;
    double b = std::floor(v + reach + 1.0) - origin;
    if (size <= 0 || !(a < size && b >= 0.0))
        return false;  // NaN lands here too: no exact test passes for it
    lo = a > 0.0 ? (int)a : 0;
    hi = b < size - 1 ? (int)b : size - 1;
    return true;
}

// Calls visit(record) for every record that may lie within reach of (x, z) on both axes: the cells row by row
// (the lists' own order for anything a map made), then those outside the grid. Callers keep their exact tests.
template <class T, class F>
inline void forEachNear(CellIndex<T>& index, double x, double z, double reach, F visit)
{
    if (!useCellIndex) {
        for (T* record : *index.list)
            visit(record);
        return;
    }
    if (index.stale || index.indexed != index.list->size())
        rebuildCells(index);
    int x0, x1, z0, z1;
    if (cellSpan(x, reach, index.originX, index.width, x0, x1) &&
        cellSpan(z, reach, index.originZ, index.depth, z0, z1)) {
        for (int row = z0; row <= z1; ++row) {
            const int* cells = &index.start[(size_t)row * index.width];
            for (int i = cells[x0], end = cells[x1 + 1]; i < end; ++i)
                if (T* record = index.items[i])
                    visit(record);
        }
    }
    for (T* record : index.outside)
        if (record)
            visit(record);
}
