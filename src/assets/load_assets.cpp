// Start-up loading: GL state, sound, models, textures, the display lists, clock and the first game.
#include "assets/load_assets.h"

#include <GL/glut.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "assets/model.h"
#include "assets/texture.h"
#include "input/keys.h"
#include "lists/lists.h"
#include "render/battle_words.h"
#include "render/panel_mask.h"
#include "sound/samples.h"
#include "world/flow.h"
#include "world/world.h"

// Load order of the models; a model's id is its place here.
static const char* const modelNames[] = {
    "d_0",       "d_1",       "d_2",       "d_3",        "d_4",     "d_5",      "d_6",      "d_7",
    "d_8",       "d_9",       "d_i",       "d_d",        "pd_3",    "pd_4",     "pd_5",     "pd_6",
    "pd_7",      "pd_8",      "pd_9",      "p_0",        "p_1",     "p_2",      "p_3",      "p_4",
    "p_5",       "p_6",       "p_7",       "p_8",        "p_9",     "p_10",     "p_11",     "p1_body",
    "p1_helmet", "p1_foot",   "p2_body",   "p2_helmet",  "p2_foot", "e_body",   "e_helmet", "e_foot",
    "sky",       "skyMask",   "wall",      "bomb",       "fire",    "exit",     "b_building", "b_house",
    "b_dogHouse", "b_car",    "b_tree1",   "b_tree2",   "p3_body",  "p3_helmet", "p3_foot", "p4_body",
    "p4_helmet", "p4_foot",
};
static const int MODEL_COUNT = sizeof modelNames / sizeof modelNames[0];
static int modelIds[MODEL_COUNT];

static int modelNamed(const char* name)
{
    for (int i = 0; i < MODEL_COUNT; ++i)
        if (strcmp(modelNames[i], name) == 0)
            return modelIds[i];
    return -1;
}

static void loadModels()
{
    char path[64];
    for (int i = 0; i < MODEL_COUNT; ++i) {
        snprintf(path, sizeof path, "./models/%s.obj", modelNames[i]);
        modelIds[i] = loadModel(path);
    }
}

// Texture names, needed only until the display lists hold their bindings.
struct Textures {
    unsigned ui, digitsAlpha, info, finish, p1Die, p2Die, pause, progress, start, gameOver;
    unsigned digits, players, floor, blocks, varius, variusAlpha;
    unsigned computer;
    unsigned battlePanel;
    unsigned battleWords;
};

// Each picture file is read once, however many textures use it: the overlays share one mask, and the
// digits and world pictures serve with and without alpha. Pixels stay in the file's order: every texture
// takes four-byte pixels made straight from it, so no picture is ever turned. A file that cannot be read
// says so at each use, as if it were read each time.
struct PictureFile {
    const char* path;
    Image image;
    std::string complaint;
};
static PictureFile pictures[32];
static int pictureCount = 0;

static const PictureFile& readPicture(const char* path)
{
    for (int i = 0; i < pictureCount; ++i)
        if (strcmp(pictures[i].path, path) == 0)
            return pictures[i];
    PictureFile& file = pictures[pictureCount++];
    file.path = path;
    loadBmpFileOrder(path, file.image, file.complaint);
    return file;
}

static const Image& picture(const char* path)
{
    const PictureFile& file = readPicture(path);
    fputs(file.complaint.c_str(), stdout);
    return file.image;
}

static void releasePictures()
{
    for (int i = 0; i < pictureCount; ++i)
        releaseImage(pictures[i].image);
    pictureCount = 0;
}

static unsigned texture(const char* path)
{
    Image rgba;
    opaqueRgba(picture(path), false, rgba);
    unsigned name = makeTextureFromRgba(rgba);
    releaseImage(rgba);
    return name;
}

static void combinePictures(const char* colourPath, const char* alphaPath, Image& rgba)
{
    const Image& colour = picture(colourPath);
    const Image& alpha = picture(alphaPath);
    combineAlphaInOrder(colour, false, alpha, false, rgba);
}

static unsigned alphaTexture(const char* colourPath, const char* alphaPath)
{
    Image rgba;
    combinePictures(colourPath, alphaPath, rgba);
    unsigned name = makeAlphaTexture(rgba);
    releaseImage(rgba);
    return name;
}

// The panel's picture is also read for where it is opaque and where transparent.
static unsigned panelTexture(const char* colourPath, const char* alphaPath)
{
    Image rgba;
    combinePictures(colourPath, alphaPath, rgba);
    unsigned name = makeAlphaTexture(rgba);
    measurePanel(rgba.width, rgba.height, rgba.data);
    releaseImage(rgba);
    return name;
}

static void loadTextures(Textures& t)
{
    t.ui = panelTexture("./textures/ui.bmp", "./textures/uiA.bmp");
    t.digitsAlpha = alphaTexture("./textures/digits.bmp", "./textures/digitsA.bmp");
    t.info = texture("./textures/l_info.bmp");
    t.finish = alphaTexture("./textures/l_finish.bmp", "./textures/l_alpha.bmp");
    t.p1Die = alphaTexture("./textures/l_p1Die.bmp", "./textures/l_alpha.bmp");
    t.p2Die = alphaTexture("./textures/l_p2Die.bmp", "./textures/l_alpha.bmp");
    t.pause = alphaTexture("./textures/l_pause.bmp", "./textures/l_alpha.bmp");
    t.progress = alphaTexture("./textures/l_progress.bmp", "./textures/l_alpha.bmp");
    t.start = alphaTexture("./textures/l_start.bmp", "./textures/l_alpha.bmp");
    t.gameOver = alphaTexture("./textures/l_gameOver.bmp", "./textures/l_alpha.bmp");
    t.digits = texture("./textures/digits.bmp");
    t.players = texture("./textures/players.bmp");
    t.floor = texture("./textures/floor.bmp");
    t.blocks = texture("./textures/blocks.bmp");
    t.varius = texture("./textures/varius.bmp");
    t.variusAlpha = alphaTexture("./textures/varius.bmp", "./textures/variusA.bmp");
    t.computer = alphaTexture("./textures/l_computer.bmp", "./textures/l_computerA.bmp");
    // Battle's panel lets the scene show through the same window as the written one, so it shares its mask.
    t.battlePanel = alphaTexture("./textures/ui_battle.bmp", "./textures/uiA.bmp");
    t.battleWords = alphaTexture("./textures/battle_words.bmp", "./textures/battle_wordsA.bmp");
    releasePictures();
}

// The ground: 300 x 300 cells around the maze, the floor texture repeated 150 times each way.
static void floorQuad()
{
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-100.0f, 0.0f, -100.0f);
    glTexCoord2f(150.0f, 0.0f);
    glVertex3f(200.0f, 0.0f, -100.0f);
    glTexCoord2f(150.0f, 150.0f);
    glVertex3f(200.0f, 0.0f, 200.0f);
    glTexCoord2f(0.0f, 150.0f);
    glVertex3f(-100.0f, 0.0f, 200.0f);
    glEnd();
}

// A 2 x 2 square facing +z showing the whole texture upright; the HUD and overlays scale it.
static void unitQuad()
{
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(1.0f, -1.0f, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glEnd();
}

enum { TINTED = 0, WHITE = 1 };

// The strength labels stand in rows of a quarter of l_computer.bmp, top row first.
const int COMPUTER_LABELS = 3;

static void beginList(int list, unsigned texture, bool white)
{
    glNewList(list, GL_COMPILE);
    if (white)
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // A picture without alpha under the game's white is opaque: blending it would only cost time.
    if (textureHasAlpha(texture))
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, texture);
}

static void compileModel(int list, unsigned texture, bool white, const char* model)
{
    beginList(list, texture, white);
    drawModel(modelNamed(model));
    glEndList();
    noteListReach(list, modelReach(modelNamed(model)));
}

// A strip 1.2 wide in the room the start screen's banner keeps at its foot, a little nearer than the banner so
// it passes the depth test, showing one row of the label picture: it hides nothing of the maze.
static void compileLabel(int list, unsigned texture, int row)
{
    float top = 1.0f - row * 0.25f, bottom = top - 0.25f;
    const float low = -0.2525f, high = -0.1775f;
    beginList(list, texture, WHITE);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, bottom);
    glVertex3f(-0.6f, low, 0.002f);
    glTexCoord2f(1.0f, bottom);
    glVertex3f(0.6f, low, 0.002f);
    glTexCoord2f(1.0f, top);
    glVertex3f(0.6f, high, 0.002f);
    glTexCoord2f(0.0f, top);
    glVertex3f(-0.6f, high, 0.002f);
    glEnd();
    glEndList();
}

// A quad of half-size (halfWidth, halfHeight) centred on the origin, showing the picture's rectangle
// [left, right] x [bottom, top] in texture coordinates.
static void compileTexturedQuad(int list, unsigned texture, float halfWidth, float halfHeight, float left, float right,
                                float top, float bottom)
{
    beginList(list, texture, WHITE);
    glBegin(GL_QUADS);
    glTexCoord2f(left, bottom);
    glVertex3f(-halfWidth, -halfHeight, 0.0f);
    glTexCoord2f(right, bottom);
    glVertex3f(halfWidth, -halfHeight, 0.0f);
    glTexCoord2f(right, top);
    glVertex3f(halfWidth, halfHeight, 0.0f);
    glTexCoord2f(left, top);
    glVertex3f(-halfWidth, halfHeight, 0.0f);
    glEnd();
    glEndList();
}

// Over player 2's heading on the panel: a strip of 122 x 20 panel pixels around the origin, showing the
// slot of the last row of the label picture (three slots of 128 pixels, 3 in from each slot's left and 6
// below the row's top) that names the strength.
static void compileHeading(int list, unsigned texture, int slot)
{
    const float halfWidth = 0.0953125f, halfHeight = 0.015625f;
    float left = (slot * 128 + 3) / 512.0f, right = left + 122 / 512.0f, top = 1.0f - 102 / 128.0f, bottom = 1.0f - 122 / 128.0f;
    compileTexturedQuad(list, texture, halfWidth, halfHeight, left, right, top, bottom);
}

// One entry of battle's word sheet on a quad centred on the origin, a sheet pixel to a panel pixel.
static void compileWord(int list, unsigned texture, int word)
{
    WordBox b = wordBox(word);
    const float pixel = 0.0015625f;
    float halfWidth = b.width * pixel * 0.5f, halfHeight = b.height * pixel * 0.5f;
    float left = (float)b.x / WORD_SHEET_WIDTH, right = (float)(b.x + b.width) / WORD_SHEET_WIDTH;
    float top = 1.0f - (float)b.y / WORD_SHEET_HEIGHT, bottom = 1.0f - (float)(b.y + b.height) / WORD_SHEET_HEIGHT;
    compileTexturedQuad(list, texture, halfWidth, halfHeight, left, right, top, bottom);
}

static void compileQuad(int list, unsigned texture, void (*quad)())
{
    beginList(list, texture, WHITE);
    quad();
    glEndList();
}

void compileOverlay(int list, unsigned texture)
{
    compileQuad(list, texture, unitQuad);
}

// One glGenLists for the group, entries compiled in index order.
static int compileGroup(int count, unsigned texture, bool white, const char* const* models)
{
    int first = glGenLists(count);
    for (int k = 0; k < count; ++k)
        compileModel(first + k, texture, white, models[k]);
    return first;
}

// An actor's three parts, the models PREFIX_body, PREFIX_helmet and PREFIX_foot; the lists take the current
// colour, so it is white first.
static int compileActor(unsigned texture, const char* prefix)
{
    static const char* const parts[] = {"body", "helmet", "foot"};
    char names[3][32];
    const char* models[3];
    for (int k = 0; k < 3; ++k) {
        snprintf(names[k], sizeof names[k], "%s_%s", prefix, parts[k]);
        models[k] = names[k];
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    return compileGroup(3, texture, TINTED, models);
}

static void compileLists(const Textures& t)
{
    static const char* const digits[] = {"d_0", "d_1", "d_2", "d_3", "d_4", "d_5", "d_6", "d_7", "d_8", "d_9", "d_i", "d_d"};
    static const char* const powerIcons[] = {"pd_3", "pd_4", "pd_5", "pd_6", "pd_7", "pd_8", "pd_9"};
    static const char* const blockModels[] = {"b_building", "b_house", "b_dogHouse", "b_car", "b_tree1", "b_tree2"};
    static const char* const powerUpModels[] = {"p_0", "p_1", "p_2", "p_3", "p_4",  "p_5",
                                                "p_6", "p_7", "p_8", "p_9", "p_10", "p_11"};
    // Overlay pictures in screenState order less one.
    const unsigned overlays[] = {t.finish, t.gameOver, t.info, t.p1Die, t.p2Die, t.pause, t.progress, t.start};

    floorList = glGenLists(1);
    compileQuad(floorList, t.floor, floorQuad);
    skyLists = glGenLists(2);
    compileModel(skyLists, t.varius, WHITE, "sky");
    compileModel(skyLists + 1, t.variusAlpha, WHITE, "skyMask");
    uiList = glGenLists(1);
    compileQuad(uiList, t.ui, unitQuad);
    digitLists = compileGroup(12, t.digitsAlpha, WHITE, digits);
    powerIconLists = compileGroup(7, t.digitsAlpha, WHITE, powerIcons);
    overlayLists = glGenLists(8);
    for (int k = 0; k < 8; ++k)
        compileQuad(overlayLists + k, overlays[k], unitQuad);
    wallList = glGenLists(1);
    compileModel(wallList, t.varius, WHITE, "wall");
    blockLists = compileGroup(6, t.blocks, TINTED, blockModels);
    bombList = glGenLists(1);
    compileModel(bombList, t.varius, TINTED, "bomb");
    flameList = glGenLists(1);
    compileModel(flameList, t.variusAlpha, TINTED, "fire");
    player1Lists = compileActor(t.players, "p1");
    player2Lists = compileActor(t.players, "p2");
    enemyLists = compileActor(t.players, "e");
    powerUpLists = compileGroup(12, t.digits, TINTED, powerUpModels);
    exitList = glGenLists(1);
    compileModel(exitList, t.varius, WHITE, "exit");
    computerLabelLists = glGenLists(COMPUTER_LABELS);
    for (int k = 0; k < COMPUTER_LABELS; ++k)
        compileLabel(computerLabelLists + k, t.computer, k);
    computerHeadingLists = glGenLists(COMPUTER_LABELS);
    for (int k = 0; k < COMPUTER_LABELS; ++k)
        compileHeading(computerHeadingLists + k, t.computer, k);
    // Battle's players 3 and 4 come last, so every list before them keeps its number.
    player3Lists = compileActor(t.players, "p3");
    player4Lists = compileActor(t.players, "p4");
    battlePanelList = glGenLists(1);
    compileQuad(battlePanelList, t.battlePanel, unitQuad);
    battleWordLists = glGenLists(WORD_COUNT);
    for (int k = 0; k < WORD_COUNT; ++k)
        compileWord(battleWordLists + k, t.battleWords, k);
}

static void setGlState()
{
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    // A held key gives one down and one up event, never a stream of repeats.
    glutIgnoreKeyRepeat(1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The colour is white: textures stand for themselves until a tint switches multiplying on.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

void loadAssets()
{
    clearKeys();
    setGlState();
    startSound();
    loadModels();
    Textures textures;
    loadTextures(textures);
    compileLists(textures);
    freeAllModels();
    attachModels();
    beginGame();
}
