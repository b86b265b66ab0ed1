// The browser build's freeglut: emscripten's GLUT, which carries freeglut's declarations.
#pragma once
#include <GL/glut.h>
