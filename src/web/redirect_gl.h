// The GL half of redirect.h: the game's GL calls go to the stand-ins of web_gl.h. The desktop's check of the
// stand-ins (tools/render_webgl) puts only this before the game's files, keeping freeglut's own window and loop.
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
#define glClearColor webClearColor
#define glGetFloatv webGetFloatv
#define glGetIntegerv webGetIntegerv
#define glDepthMask webDepthMask
#define glDepthFunc webDepthFunc
#define glTexParameteri webTexParameteri
#define glTexParameterf webTexParameterf
#define glutSwapBuffers webSwapBuffers
#define glFinish webFinish
#define glPushAttrib webPushAttrib
#define glVertex2f(x, y) webVertex3f((x), (y), 0.0f)
#define glPopAttrib webPopAttrib
