// The window's client size.
#include "render/window.h"

int windowWidth = 600;
int windowHeight = 600;

void reshape(int width, int height)
{
    windowWidth = width;
    windowHeight = height;
}
