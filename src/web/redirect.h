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
#define glMatrixMode webMatrixMode
#define glLoadIdentity webLoadIdentity
#define glPushMatrix webPushMatrix
#define glPopMatrix webPopMatrix
#define glTranslatef webTranslatef
#define glScalef webScalef
#define glRotatef webRotatef
#define gluPerspective webPerspective
#define glOrtho webOrtho
#define glTexEnvi webTexEnvi
#define glClear webClear
#define glScissor webScissor
#define glViewport webViewport
#define glBlendFunc webBlendFunc
#define glDepthMask webDepthMask
#define glTexParameteri webTexParameteri
#define glTexParameterf webTexParameterf
#define glutSwapBuffers webSwapBuffers
#define glutKeyboardFunc webKeyboardFunc
#define glutKeyboardUpFunc webKeyboardUpFunc
#define glutSpecialFunc webSpecialFunc
#define glutSpecialUpFunc webSpecialUpFunc
#define glutIdleFunc webIdleFunc
#define glutDisplayFunc webDisplayFunc
#define glutPostRedisplay webPostRedisplay
#define glutMainLoop webMainLoop
