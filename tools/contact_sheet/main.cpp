// Contact sheet: loads the game's assets as start-up does and draws all 62 display lists into one PNG.
// Run in the game's run folder under an X server, e.g. xvfb-run:  kabumi_contact_sheet RUN_FOLDER OUT.png
#include <GL/freeglut.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/load_assets.h"
#include "framing.h"
#include "lists/lists.h"
#include "png.h"

namespace {

// MODEL lists are framed from their own bounds; the two quad looks get a fixed orthographic view
// instead.
enum Look { MODEL, UNIT_QUAD, FLOOR_QUAD };

// A run of count consecutive display lists starting at the id stored in *first, each drawn into
// its own cell.
struct Group {
    const char* name;
    int* first;
    int count;
    Look look;
};

// The counts total 69, within the 72 cells of COLUMNS x ROWS; a larger total would place cells
// above the window.
const Group groups[] = {
    {"floor", &floorList, 1, FLOOR_QUAD},   {"sky", &skyLists, 2, MODEL},
    {"ui", &uiList, 1, UNIT_QUAD},          {"digit", &digitLists, 12, MODEL},
    {"powerIcon", &powerIconLists, 7, MODEL}, {"overlay", &overlayLists, 8, UNIT_QUAD},
    {"wall", &wallList, 1, MODEL},          {"block", &blockLists, 6, MODEL},
    {"bomb", &bombList, 1, MODEL},          {"flame", &flameList, 1, MODEL},
    {"player1", &player1Lists, 3, MODEL},   {"player2", &player2Lists, 3, MODEL},
    {"enemy", &enemyLists, 3, MODEL},       {"powerUp", &powerUpLists, 12, MODEL},
    {"exit", &exitList, 1, MODEL},
    {"player3", &player3Lists, 3, MODEL},   {"player4", &player4Lists, 3, MODEL},
    {"uiBattle", &battlePanelList, 1, UNIT_QUAD},
};

const int COLUMNS = 8;
const int ROWS = 9;
const int CELL = 128;
const int LABEL = 14;

// Made absolute in main before the chdir into the run folder, so a relative path still lands where
// the tool was started.
std::string outputPath = "contact_sheet.png";
double loadMilliseconds;

// Models seen from the front, a little from the right and from above, like the game's camera.
void modelView(int list)
{
    // Radius is half the bounds' diagonal; a list with no polygons falls back to a box of
    // half-size 1 round the origin.
    Bounds b = listBounds(list);
    float centre[3], radius = 0.0f;
    for (int a = 0; a < 3; ++a) {
        centre[a] = b.empty ? 0.0f : (b.min[a] + b.max[a]) * 0.5f;
        float half = b.empty ? 1.0f : (b.max[a] - b.min[a]) * 0.5f;
        radius += half * half;
    }
    // The small addition keeps a flat or single-point box from giving a zero distance and a zero
    // near plane.
    radius = std::sqrt(radius) + 1e-3f;
    // Places the bounding sphere inside the 15-degree half angle of the 30-degree view, plus 5%: a
    // cube from -0.5 to 0.5 gives radius 0.867 and distance 0.867 / 0.259 * 1.05, about 3.52.
    float distance = radius / std::sin(15.0f * (float)M_PI / 180.0f) * 1.05f;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(30.0, 1.0, distance * 0.05, distance + radius * 4.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    float elevation = 25.0f * (float)M_PI / 180.0f, azimuth = 30.0f * (float)M_PI / 180.0f;
    // The eye sits on that sphere 25 degrees up and 30 degrees round from +z, looking at the
    // centre with y up.
    gluLookAt(centre[0] + distance * std::cos(elevation) * std::sin(azimuth), centre[1] + distance * std::sin(elevation),
              centre[2] + distance * std::cos(elevation) * std::cos(azimuth), centre[0], centre[1], centre[2], 0, 1, 0);
}

void flatView(Look look)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (look == FLOOR_QUAD) {
        // Four cells of the ground seen from straight above.
        glOrtho(0.0, 4.0, 0.0, 4.0, -10.0, 10.0);
        // Turns the x-z ground plane to face the viewer, so the 0..4 box spans four ground cells
        // each way.
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    } else {
        // Shows -1..1 on both axes with a 5% margin.
        glOrtho(-1.05, 1.05, -1.05, 1.05, -10.0, 10.0);
    }
}

void label(int x, int y, const std::string& text)
{
    // The name goes in the bottom LABEL rows of the cell; drawCell gives the picture the rows
    // above.
    glViewport(x, y, CELL, LABEL);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, CELL, 0, LABEL, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    glRasterPos2i(3, 3);
    glutBitmapString(GLUT_BITMAP_8_BY_13, (const unsigned char*)text.c_str());
    glEnable(GL_TEXTURE_2D);
    // Lists without their own colour take the current one; the game keeps it white.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void drawCell(int index, int list, Look look, const std::string& name)
{
    // Cells fill from the top-left, since GL rows count from the bottom: index 9 is column 1,
    // second row down, at y = (9 - 1 - 1) * 128 = 896.
    int x = (index % COLUMNS) * CELL;
    int y = (ROWS - 1 - index / COLUMNS) * CELL;
    // Inset one pixel so the darker sheet clear shows as a border, and the clear below touches
    // only this cell.
    glScissor(x + 1, y + 1, CELL - 2, CELL - 2);
    glClearColor(0.62f, 0.66f, 0.70f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(x, y + LABEL, CELL, CELL - LABEL);
    if (look == MODEL)
        modelView(list);
    else
        flatView(look);
    glCallList(list);
    label(x, y, name);
}

void drawSheet()
{
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, COLUMNS * CELL, ROWS * CELL);
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    int index = 0;
    for (const Group& group : groups)
        for (int k = 0; k < group.count; ++k) {
            std::string name = group.count > 1 ? std::string(group.name) + "+" + std::to_string(k) : group.name;
            drawCell(index++, *group.first + k, group.look, name);
        }
    glDisable(GL_SCISSOR_TEST);
    // Drawing must be complete before saveSheet reads the pixels back.
    glFinish();
}

void saveSheet()
{
    int width = COLUMNS * CELL, height = ROWS * CELL;
    std::vector<unsigned char> pixels((size_t)width * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The window is double-buffered and never swapped, so the sheet is still in the back buffer.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // glReadPixels returns the bottom row first; writePng wants the top row first.
    std::vector<unsigned char> flipped(pixels.size());
    for (int row = 0; row < height; ++row)
        std::copy(pixels.begin() + (size_t)row * width * 3, pixels.begin() + (size_t)(row + 1) * width * 3,
                  flipped.begin() + (size_t)(height - 1 - row) * width * 3);
    if (!writePng(outputPath, width, height, flipped.data())) {
        printf("contact sheet: cannot write %s\n", outputPath.c_str());
        exit(1);
    }
}

int listCount()
{
    int count = 0;
    for (const Group& group : groups)
        count += group.count;
    return count;
}

void display()
{
    drawSheet();
    saveSheet();
    printf("contact sheet: %d display lists in %s; loadAssets took %.1f ms\n", listCount(), outputPath.c_str(),
           loadMilliseconds);
    // The first display callback draws, saves and exits, so glutMainLoop never returns normally.
    exit(0);
}

}  // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    if (argc > 2)
        outputPath = argv[2];
    if (outputPath[0] != '/') {
        char here[4096];
        if (getcwd(here, sizeof here))
            outputPath = std::string(here) + "/" + outputPath;
    }
    // loadAssets reads from the current folder, so it must be the run folder before loading.
    if (argc > 1 && chdir(argv[1]) != 0) {
        printf("contact sheet: no run folder %s\n", argv[1]);
        return 1;
    }
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(COLUMNS * CELL, ROWS * CELL);
    glutCreateWindow("kabumi contact sheet");
    // Only loadAssets is timed, after the GL context exists.
    auto start = std::chrono::steady_clock::now();
    loadAssets();
    loadMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    glutDisplayFunc(display);
    glutMainLoop();
    return 0;
}
