// Cell index of walls and blocks: the rebuild from the lists and the removal of a crumbled block.
#include "world/cells.h"

#include <algorithm>

bool useCellIndex = true;

CellIndex<Wall> wallCells = {&walls, true, 0, 0, 0, 0, 0, {}, {}, {}, {}};
CellIndex<Block> blockCells = {&blocks, true, 0, 0, 0, 0, 0, {}, {}, {}, {}};

// Past 4M cells in all, records go to the outside list that every query reads.
const long GRID_CELLS = 1L << 22;

long cellAt(double x, double z, int originX, int originZ, int width, int depth)
{
    if (!onGrid(x, z))
        return -1;
    long cx = (long)std::floor(x) - originX;
    long cz = (long)std::floor(z) - originZ;
    if (cx < 0 || cz < 0 || cx >= width || cz >= depth)
        return -1;
    return cz * width + cx;
}

template <class T>
static long cellOf(const CellIndex<T>& index, const T& record)
{
    return cellAt(record.x, record.z, index.originX, index.originZ, index.width, index.depth);
}

template <class T>
void rebuildCells(CellIndex<T>& index)
{
    long minX = 0, maxX = -1, minZ = 0, maxZ = -1;
    for (const T* record : *index.list) {
        if (!onGrid(record->x, record->z))
            continue;
        long cx = (long)std::floor(record->x), cz = (long)std::floor(record->z);
        if (maxX < minX) {
            minX = maxX = cx;
            minZ = maxZ = cz;
        }
        minX = std::min(minX, cx);
        maxX = std::max(maxX, cx);
        minZ = std::min(minZ, cz);
        maxZ = std::max(maxZ, cz);
    }
    long width = maxX - minX + 1, depth = maxZ - minZ + 1;
    if (width * depth > GRID_CELLS)
        width = depth = 0;  // too spread out for a grid: every record is read by every query, as the list was
    index.originX = (int)minX;
    index.originZ = (int)minZ;
    index.width = (int)width;
    index.depth = (int)depth;

    size_t cells = (size_t)(width * depth);
    index.start.assign(cells + 1, 0);
    index.outside.clear();
    for (T* record : *index.list) {
        long cell = cellOf(index, *record);
        if (cell < 0)
            index.outside.push_back(record);
        else
            ++index.start[cell + 1];
    }
    for (size_t c = 0; c < cells; ++c)
        index.start[c + 1] += index.start[c];
    index.items.resize(index.start[cells]);
    index.cursor.assign(index.start.begin(), index.start.end() - 1);
    for (T* record : *index.list) {
        long cell = cellOf(index, *record);
        if (cell >= 0)
            index.items[index.cursor[cell]++] = record;
    }
    index.indexed = index.list->size();
    index.stale = false;
}

template void rebuildCells(CellIndex<Wall>& index);
template void rebuildCells(CellIndex<Block>& index);

// Blanks the pointer's slot; the cell is found from the live record.
template <class T>
static void forget(CellIndex<T>& index, const T* record)
{
    if (index.stale)
        return;  // the next query reads the list, which by then no longer holds it
    long cell = cellOf(index, *record);
    T** first = cell < 0 ? index.outside.data() : index.items.data() + index.start[cell];
    T** last = cell < 0 ? first + index.outside.size() : index.items.data() + index.start[cell + 1];
    for (T** slot = first; slot != last; ++slot) {
        if (*slot == record) {
            *slot = nullptr;
            --index.indexed;
            return;
        }
    }
}

void forgetBlock(const Block* block)
{
    forget(blockCells, block);
}
