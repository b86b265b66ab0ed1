// Put before every file of the game in the browser build: its GL and GLUT calls go to the stand-ins of web_gl.h,
// so the game's code is the same in both builds.
#pragma once

#include "web/web_gl.h"

#define glGenLists webGenLists
#define glNewList webNewList
#define glEndList webEndList
#define glCallList webCallList
#define glBegin webBegin
#define glEnd webEnd
#define glVertex3f webVertex3f
#define glTexCoord2f webTexCoord2f
#define glNormal3f webNormal3f
#define glColor4f webColor4f
#define glEnable webEnable
#define glDisable webDisable
#define glBindTexture webBindTexture
#define glTexImage2D webTexImage2D
#define glPushAttrib webPushAttrib
#define glPopAttrib webPopAttrib
#define glutKeyboardFunc webKeyboardFunc
#define glutKeyboardUpFunc webKeyboardUpFunc
#define glutSpecialFunc webSpecialFunc
#define glutSpecialUpFunc webSpecialUpFunc
#define glutIdleFunc webIdleFunc
#define glutDisplayFunc webDisplayFunc
#define glutPostRedisplay webPostRedisplay
#define glutMainLoop webMainLoop
