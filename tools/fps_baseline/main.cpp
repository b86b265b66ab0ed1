// The empty frame loop: a 600 x 600 double-buffered window that only clears and swaps, counting frames.
#include <GL/glut.h>

#include <cstdio>
#include <cstdlib>

static int frames = 0;
static int startMs = -1;
static int runMs = 10000;

static void display()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
    int now = glutGet(GLUT_ELAPSED_TIME);
    // The first swap shows the window; timing starts from there.
    if (startMs < 0) {
        startMs = now;
        return;
    }
    ++frames;
    if (now - startMs >= runMs) {
        double seconds = (now - startMs) / 1000.0;
        printf("frames:%d seconds:%.3f fps:%.1f\n", frames, seconds, frames / seconds);
        exit(0);
    }
}

static void idle()
{
    glutPostRedisplay();
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    if (argc > 1)
        runMs = (int)(atof(argv[1]) * 1000.0);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(600, 600);
    glutInitWindowPosition(100, 100);
    glutCreateWindow("kabumi fps baseline");
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glutDisplayFunc(display);
    glutIdleFunc(idle);
    glutMainLoop();
    return 0;
}
