// In a crowd: the rooms that blocks wall off, the enemies in each, and how many a bomb would let in.
#include <algorithm>

#include "ai/look.h"

int aliveEnemies()
{
    int alive = 0;
    for (const Enemy* enemy : enemies)
        alive += enemy->life == 1.0;
    return alive;
}

bool crowded() { return aliveEnemies() >= CROWD; }

// Labels the rooms (bombs go and burning blocks crumble: both count as floor) and counts the enemies in each.
// Runs on the danger known before any drop is considered.
void measureRooms()
{
    static std::vector<int> queue;
    static std::vector<unsigned char> solid;
    std::vector<int>& room = look.room;
    std::vector<int>& roomEnemies = look.roomEnemies;
    solid.resize(grid.flags.size());
    // A block some flame is already due at is as good as gone.
    for (size_t i = 0; i < solid.size(); ++i)
        solid[i] = (grid.flags[i] & CELL_WALL) || ((grid.flags[i] & CELL_BLOCK) && grid.danger[i].from >= NO_DANGER);
    for (const Block* block : blocks) {
        int x = cellOf(block->x), z = cellOf(block->z);
        if (block->life < 1.0 && inGrid(x, z) && !(grid.flags[cellIndex(x, z)] & CELL_WALL))
            solid[cellIndex(x, z)] = 0;
    }
    room.assign(grid.flags.size(), -1);
    roomEnemies.clear();
    for (size_t start = 0; start < grid.flags.size(); ++start) {
        if (room[start] >= 0 || solid[start])
            continue;
        int label = (int)roomEnemies.size();
        roomEnemies.push_back(0);
        room[start] = label;
        queue.assign(1, (int)start);
        for (size_t head = 0; head < queue.size(); ++head)
            for (const auto& step : STEPS) {
                int nx = cellX(queue[head]) + step[0], nz = cellZ(queue[head]) + step[1];
                if (!inGrid(nx, nz) || room[cellIndex(nx, nz)] >= 0 || solid[cellIndex(nx, nz)])
                    continue;
                room[cellIndex(nx, nz)] = label;
                queue.push_back(cellIndex(nx, nz));
            }
    }
    for (const Enemy* enemy : enemies) {
        int x = cellOf(enemy->x), z = cellOf(enemy->z);
        if (enemy->life == 1.0 && inGrid(x, z) && room[cellIndex(x, z)] >= 0)
            roomEnemies[room[cellIndex(x, z)]] += 1;
    }
}

// How many enemies of other rooms a bomb at the cell lets into the cell's room once it has burnt their blocks: those
// already inside are no more dangerous for it, and a bomb may be what stops them.
int letIn(int cell)
{
    static std::vector<int> burnt, joined;
    const std::vector<int>& room = look.room;
    const std::vector<int>& roomEnemies = look.roomEnemies;
    blastBlocks(cellX(cell) + 0.5, cellZ(cell) + 0.5, look.self->fireRad, flameCount(), burnt);
    // A ghost may stand inside a block: a room of its own then, with nobody in it.
    joined.assign(1, room[cell]);
    int count = 0;
    for (int block : burnt)
        for (const auto& step : STEPS) {
            int nx = cellX(block) + step[0], nz = cellZ(block) + step[1];
            if (!inGrid(nx, nz))
                continue;
            int r = room[cellIndex(nx, nz)];
            if (r < 0 || std::find(joined.begin(), joined.end(), r) != joined.end())
                continue;
            joined.push_back(r);
            count += roomEnemies[r];
        }
    return count;
}
