// The browser's stand-ins for GL and GLUT calls: GL 1.1's fixed function and display lists, which WebGL lacks,
// and freeglut's main loop and keys, which emscripten's GLUT runs differently. redirect.h puts them in place of
// the game's calls.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>

#ifdef __cplusplus
extern "C" {
#endif

// Lists kept as vertex arrays (lists_web.cpp).
GLuint webGenLists(GLsizei range);
void webNewList(GLuint list, GLenum mode);
void webEndList(void);
void webCallList(GLuint list);
// While a list is compiled these record; otherwise they pass the call on.
void webBegin(GLenum mode);
void webEnd(void);
void webVertex3f(GLfloat x, GLfloat y, GLfloat z);
void webTexCoord2f(GLfloat s, GLfloat t);
void webNormal3f(GLfloat x, GLfloat y, GLfloat z);
void webColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void webEnable(GLenum cap);
void webDisable(GLenum cap);
void webBindTexture(GLenum target, GLuint texture);

// Matrices and the texture mode as GL 1.1 keeps them (gl_web.cpp).
void webMatrixMode(GLenum mode);
void webLoadIdentity(void);
void webPushMatrix(void);
void webPopMatrix(void);
void webTranslatef(GLfloat x, GLfloat y, GLfloat z);
void webScalef(GLfloat x, GLfloat y, GLfloat z);
void webRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void webPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
void webOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar);
void webTexEnvi(GLenum target, GLenum name, GLint value);

// The fixed function itself, which the list stand-ins call outside a list (gl_web.cpp).
void fixedStart(void);
void fixedEnable(GLenum cap);
void fixedDisable(GLenum cap);
void fixedBindTexture(GLenum target, GLuint texture);
GLuint fixedBoundTexture(void);
// What the fixed function has switched on (lighting and fog never are), and its texture environment's mode.
GLboolean fixedIsEnabled(GLenum cap);
GLint fixedTextureEnvMode(void);
void fixedNoteTexture(GLuint texture, bool alpha);
void fixedColour(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void fixedBegin(GLenum mode);
void fixedTexCoord(GLfloat s, GLfloat t);
void fixedVertex(GLfloat x, GLfloat y, GLfloat z);
void fixedEnd(void);
// A list's vertex: position and texture coordinates.
typedef struct {
    GLfloat x, y, z, s, t;
} WebListVertex;
// Triangles of a list drawn with the current state.
void fixedDrawList(const WebListVertex* vertices, GLsizei count);
// Draws what is gathered: the frame's end calls it.
void fixedFlush(void);
// WebGL's calls that must see every earlier triangle drawn.
void webClear(GLbitfield mask);
void webScissor(GLint x, GLint y, GLsizei width, GLsizei height);
void webViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void webBlendFunc(GLenum source, GLenum destination);
void webClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
// The clear colour and the blending asked back from what the stand-ins keep; the rest from GL.
void webGetFloatv(GLenum name, GLfloat* values);
void webGetIntegerv(GLenum name, GLint* values);
void webDepthMask(GLboolean flag);
void webDepthFunc(GLenum func);
void webTexParameteri(GLenum target, GLenum name, GLint value);
void webTexParameterf(GLenum target, GLenum name, GLfloat value);
void webSwapBuffers(void);
void webFinish(void);

// Texture uploads in the formats WebGL takes (textures_web.cpp).
void webTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                   GLenum format, GLenum type, const void* pixels);

// The attribute stack, for the states a flat overlay changes (attrib_web.cpp).
void webPushAttrib(GLbitfield mask);
void webPopAttrib(void);

// freeglut's calls that emscripten's GLUT lacks (glut_web.cpp). A page's window never closes under the
// program, so the option of what its closing does is taken and changes nothing.
#define GLUT_ACTION_ON_WINDOW_CLOSE 0x01F9
#define GLUT_ACTION_GLUTMAINLOOP_RETURNS 1
void glutLeaveFullScreen(void);
void glutSetOption(GLenum what, int value);

// One idle and, when asked for, one display per animation frame (loop_web.cpp).
void webKeyboardFunc(void (*callback)(unsigned char, int, int));
void webKeyboardUpFunc(void (*callback)(unsigned char, int, int));
void webSpecialFunc(void (*callback)(int, int, int));
void webSpecialUpFunc(void (*callback)(int, int, int));
void webIdleFunc(void (*idle)(void));
void webDisplayFunc(void (*display)(void));
void webPostRedisplay(void);
// A timer that keeps its time while the page is hidden, which the browser's own timers do not.
void webTimerFunc(unsigned ms, void (*callback)(int), int value);
void webMainLoop(void);

#ifdef __cplusplus
}
#endif
