// The display-list names and how far each list reaches.
#include "lists/lists.h"

#include <cstddef>
#include <limits>
#include <vector>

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
int player3Lists;
int player4Lists;
int battlePanelList;
int battleWordLists;
int enemyLists;
int powerUpLists;
int exitList;
int computerLabelLists;
int computerHeadingLists;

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
