// Put before every file of the game in the browser build: its GL and GLUT calls go to the stand-ins of web_gl.h,
// so the game's code is the same in both builds.
#pragma once

#include "web/redirect_gl.h"
#include "web/web_gl.h"

#define glutKeyboardFunc webKeyboardFunc
#define glutKeyboardUpFunc webKeyboardUpFunc
#define glutSpecialFunc webSpecialFunc
#define glutSpecialUpFunc webSpecialUpFunc
#define glutIdleFunc webIdleFunc
#define glutDisplayFunc webDisplayFunc
#define glutPostRedisplay webPostRedisplay
#define glutTimerFunc webTimerFunc
#define glutMainLoop webMainLoop
