// The display-list names, their reaches, and the models of the fixed records.
#include "lists/lists.h"

#include <cstddef>
#include <limits>
#include <vector>

#include "world/world.h"

int floorList;
int skyLists;
int uiList;
int digitLists;
int powerIconLists;
int overlayLists;
int wallList;
int blockLists;
int bombList;
int flameList;
int player1Lists;
int player2Lists;
int enemyLists;
int powerUpLists;
int exitList;
int computerLabelLists;

static std::vector<double> listReaches;

void noteListReach(int list, double reach)
{
    if (list < 0)
        return;
    if ((std::size_t)list >= listReaches.size())
        listReaches.resize(list + 1, std::numeric_limits<double>::infinity());
    listReaches[list] = reach;
}

double listReach(int list)
{
    if (list < 0 || (std::size_t)list >= listReaches.size())
        return std::numeric_limits<double>::infinity();
    return listReaches[list];
}

void attachModels()
{
    player1.model = player1Lists;
    player2.model = player2Lists;
    levelExit.model = exitList;
}
