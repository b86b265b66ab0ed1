// Enemies by cell for the flame pass: none moves from its start until the enemy pass, so one filing serves it all.
#pragma once

#include <list>
#include <vector>

struct Enemy;

// Files every enemy by cell on the walls' grid, numbered in list order.
void fileEnemies();
// Files the enemies just appended to the list (an exit hit), numbered after all the others.
void fileSpawnedEnemies();
// The numbers of the filed, living enemies that may lie within reach of (x, z) on both axes, in list order.
const std::vector<int>& enemiesNear(double x, double z, double reach);
// Where a filed enemy sits in the list.
std::list<Enemy*>::iterator filedEnemy(int number);
// Marks a filed enemy gone; its record is not read.
void unfileEnemy(int number);
