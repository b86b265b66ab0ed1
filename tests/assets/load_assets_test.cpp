// Start-up loading against recorded GL: the textures, the display lists and what each one holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "asset_files.h"
#include "assets/load_assets.h"
#include "assets/model.h"
#include "gl_calls.h"
#include "input/keys.h"
#include "lists/lists.h"
#include "render/battle_words.h"
#include "sound/samples.h"
#include "support/sound_recorder.h"
#include "support/world_fixture.h"
#include "world/world.h"

namespace {

// SetUp writes each name here as a one-triangle model whose first vertex x is the name's index, so
// contentOf and listReach can map a list back to its file; the expected tables use these indices
// directly (12 + k for pd_3 to pd_9, 19 + k for p_0 to p_11, 31 + k for player 1, 46 + k for the
// six b_ models), so reordering entries breaks them.
const char* const modelFiles[] = {
    "d_0",     "d_1",       "d_2",     "d_3",     "d_4",       "d_5",     "d_6",     "d_7",      "d_8",    "d_9",
    "d_i",     "d_d",       "pd_3",    "pd_4",    "pd_5",      "pd_6",    "pd_7",    "pd_8",     "pd_9",   "p_0",
    "p_1",     "p_2",       "p_3",     "p_4",     "p_5",       "p_6",     "p_7",     "p_8",      "p_9",    "p_10",
    "p_11",    "p1_body",   "p1_helmet", "p1_foot", "p2_body", "p2_helmet", "p2_foot", "e_body", "e_helmet", "e_foot",
    "sky",     "skyMask",   "wall",    "bomb",    "fire",      "exit",    "b_building", "b_house", "b_dogHouse", "b_car",
    "b_tree1", "b_tree2",   "p3_body", "p3_helmet", "p3_foot",   "p4_body", "p4_helmet", "p4_foot",
};
// Twenty-three names, matching the literal bound of SetUp's bitmap loop; the file pairs in
// TexturesComeFromTheirFilesInOrder are indices into this array, so l_alpha at 12 is the mask of
// seven uploads and uiA at 1 of two.
const char* const textureFiles[] = {"ui",      "uiA",        "digits",  "digitsA", "l_info",     "l_finish",
                                    "l_p1Die", "l_p2Die",    "l_pause", "l_progress", "l_start", "l_gameOver",
                                    "l_alpha", "players",    "floor",   "blocks",  "varius",     "variusA",
                                    "l_computer", "l_computerA", "ui_battle", "battle_words", "battle_wordsA"};

// What one compiled list did: its texture, whether it set white itself, its blending, and what it drew.
struct CompiledList {
    // The name handed to glNewList, compared with the group's base variable plus its offset.
    int name;
    // Second argument of the list's bindTexture, -1 until one is seen; a double because the record
    // keeps every argument as double.
    double texture;
    // Set by the last colour call before the binding; a colour after the binding does not count
    // here and instead adds a c to calls.
    bool white;
    std::string blend;    // "on" or "off" as the list sets it, "" when it leaves it alone
    std::string content;  // a model file name, "floor" or "unit"
    std::string calls;    // kinds of call after the binding, "tnv" per textured, lit corner
};

// Each model file is one triangle whose first vertex x is the file's place in modelFiles.
std::string contentOf(const std::vector<GlRecord>& body)
{
    // Only the first vertex decides; a body with no vertex at all falls through to the empty
    // result.
    for (const GlRecord& r : body)
        if (r.op == "vertex") {
            if (r.args[0] == -100.0)
                return "floor";
            if (r.args[0] == -1.0)
                return "unit";
            if (std::fabs(r.args[0] + 0.6) < 1e-6)
                return "label";
            // The exact values are tested before the word range below, which also contains this
            // one, so a heading is not taken for a word.
            if (std::fabs(r.args[0] + 0.0953125) < 1e-6)
                return "heading";
            // Battle's words: a quad centred on the origin, narrower than a cell.
            if (r.args[0] < 0.0 && r.args[0] > -0.5)
                return "word";
            // Any other x is a model index written by SetUp, truncated by the cast; x = 43 gives
            // bomb.
            return modelFiles[(int)r.args[0]];
        }
    return "";
}

// Turns the flat record into one entry per newList to endList span, in creation order; it expects
// lists not to nest and each to be closed.
std::vector<CompiledList> compiledLists()
{
    std::vector<CompiledList> lists;
    for (size_t i = 0; i < glRecords.size(); ++i) {
        if (glRecords[i].op != "newList")
            continue;
        CompiledList list = {(int)glRecords[i].args[0], -1, false, "", "", ""};
        std::vector<GlRecord> body;
        for (++i; glRecords[i].op != "endList"; ++i) {
            const GlRecord& r = glRecords[i];
            // Colour and blending count as the list's own state only before the binding; after it
            // they would fall into calls and break the expected strings.
            if (r.op == "color" && list.texture < 0)
                list.white = r.args == std::vector<double>{1, 1, 1, 1};
            else if (r.op == "bindTexture")
                list.texture = r.args[1];
            else if ((r.op == "enable" || r.op == "disable") && r.args[0] == GL_BLEND && list.texture < 0)
                list.blend = r.op == "enable" ? "on" : "off";
            else {
                body.push_back(r);
                // Every other op adds its first letter, so the leading b and trailing e of the
                // expected strings come from the calls bracketing the corners; bindTexture never
                // reaches this branch.
                list.calls += r.op == "texCoord" ? 't' : r.op == "normal" ? 'n' : r.op == "vertex" ? 'v' : r.op[0];
            }
        }
        list.content = contentOf(body);
        lists.push_back(list);
    }
    return lists;
}

class LoadAssetsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // An empty world, GL record and model registry mean texture and list names count from 1
        // again and the closing modelList check sees only what loadAssets left behind.
        resetWorld();
        clearGlRecords();
        freeAllModels();
        for (int i = 0; i < (int)(sizeof modelFiles / sizeof modelFiles[0]); ++i) {
            std::string x = std::to_string(i);
            // Vertices (i, 0, 0), (0, 1, 0) and (0, 0, 1) with one texture coordinate and one
            // normal: each model list then draws btnvtnvtnve, and its farthest vertex lies max(i,
            // 1) from the origin, 1 for d_0 and 43 for bomb.
            folder.write("models/" + std::string(modelFiles[i]) + ".obj",
                         "v " + x + " 0 0\nv 0 1 0\nv 0 0 1\nvt 0 0\nvn 0 1 0\nf 1/1/1 2/1/1 3/1/1\n");
        }
        // First pixel: red is the file's place in textureFiles, blue (the alpha of a mask) 100 more.
        for (int i = 0; i < 23; ++i)
            folder.write("textures/" + std::string(textureFiles[i]) + ".bmp", solidBmp(4, 4, {(uint8_t)(100 + i), 0, (uint8_t)i}));
        // Twelve W cells, five in each outer row and two in the middle one, which
        // EndsWithSoundReadyAndANewGameOnTheStartScreen counts as walls.
        folder.write("maps/01.map", "WWWWW\nWP EW\nWWWWW\n");
        char here[4096];
        // loadAssets opens paths such as ./textures/players.bmp relative to the working directory,
        // so each test runs inside the scratch folder and TearDown returns to the saved one.
        previous = getcwd(here, sizeof here);
        EXPECT_EQ(chdir(folder.path("").c_str()), 0);
    }
    void TearDown() override
    {
        // Back to the starting directory before the folder member is destroyed after TearDown.
        EXPECT_EQ(chdir(previous.c_str()), 0);
        resetWorld();
    }

    ScratchFolder folder;
    std::string previous;
};

// Expected lists in creation order: texture (as its place in the upload order, 1-based), white, content.
struct ExpectedList {
    // Dereferenced only after loadAssets, since the group's base name exists only then.
    int* global;
    int offset;
    // Equals the GL texture name, because names count from 1 after clearGlRecords and each upload
    // takes the next.
    int texture;
    bool white;
    const char* content;
};

// Numbered in upload order: UI takes name 1, INFO is 3, the seven masked overlays are 4 to 10, and
// DIGITS at 11 is the second, plain upload of the digits picture.
enum { UI = 1, DIGITS_ALPHA, INFO, FINISH, P1_DIE, P2_DIE, PAUSE, PROGRESS, START, GAME_OVER, DIGITS, PLAYERS,
       FLOOR, BLOCKS, VARIUS, VARIUS_ALPHA, COMPUTER, BATTLE_PANEL, BATTLE_WORDS };

TEST_F(LoadAssetsTest, CompilesEveryListWithItsTextureColourAndContent)
{
    std::vector<ExpectedList> expected = {
        {&floorList, 0, FLOOR, true, "floor"}, {&skyLists, 0, VARIUS, true, "sky"},
        {&skyLists, 1, VARIUS_ALPHA, true, "skyMask"}, {&uiList, 0, UI, true, "unit"}};
    // d_0 to d_9, then d_i and d_d.
    for (int k = 0; k < 12; ++k)
        expected.push_back({&digitLists, k, DIGITS_ALPHA, true, modelFiles[k]});
    for (int k = 0; k < 7; ++k)
        expected.push_back({&powerIconLists, k, DIGITS_ALPHA, true, modelFiles[12 + k]});
    // Creation order differs from upload order here: GAME_OVER's list is second and INFO's third.
    const int overlays[] = {FINISH, GAME_OVER, INFO, P1_DIE, P2_DIE, PAUSE, PROGRESS, START};
    for (int k = 0; k < 8; ++k)
        expected.push_back({&overlayLists, k, overlays[k], true, "unit"});
    expected.push_back({&wallList, 0, VARIUS, true, "wall"});
    for (int k = 0; k < 6; ++k)
        expected.push_back({&blockLists, k, BLOCKS, false, modelFiles[46 + k]});
    expected.push_back({&bombList, 0, VARIUS, false, "bomb"});
    expected.push_back({&flameList, 0, VARIUS_ALPHA, false, "fire"});
    for (int k = 0; k < 3; ++k)
        expected.push_back({&player1Lists, k, PLAYERS, false, modelFiles[31 + k]});
    for (int k = 0; k < 3; ++k)
        expected.push_back({&player2Lists, k, PLAYERS, false, modelFiles[34 + k]});
    for (int k = 0; k < 3; ++k)
        expected.push_back({&enemyLists, k, PLAYERS, false, modelFiles[37 + k]});
    // p_0 to p_11 draw with the plain digits texture, not the masked one the icons use.
    for (int k = 0; k < 12; ++k)
        expected.push_back({&powerUpLists, k, DIGITS, false, modelFiles[19 + k]});
    expected.push_back({&exitList, 0, VARIUS, true, "exit"});
    for (int k = 0; k < 3; ++k)
        expected.push_back({&computerLabelLists, k, COMPUTER, true, "label"});
    for (int k = 0; k < 3; ++k)
        expected.push_back({&computerHeadingLists, k, COMPUTER, true, "heading"});
    for (int k = 0; k < 3; ++k)
        expected.push_back({&player3Lists, k, PLAYERS, false, modelFiles[52 + k]});
    for (int k = 0; k < 3; ++k)
        expected.push_back({&player4Lists, k, PLAYERS, false, modelFiles[55 + k]});
    expected.push_back({&battlePanelList, 0, BATTLE_PANEL, true, "unit"});
    for (int k = 0; k < WORD_COUNT; ++k)
        expected.push_back({&battleWordLists, k, BATTLE_WORDS, true, "word"});
    // 75 is the sum of the group sizes before the battle words; a miscounted table stops here
    // instead of misaligning every later comparison.
    ASSERT_EQ(expected.size(), 75u + WORD_COUNT);

    printedBy([] { loadAssets(); });
    std::vector<CompiledList> lists = compiledLists();
    ASSERT_EQ(lists.size(), 75u + WORD_COUNT);
    for (size_t i = 0; i < lists.size(); ++i) {
        const ExpectedList& e = expected[i];
        // Offsets from one base show that each group's names are consecutive.
        EXPECT_EQ(lists[i].name, *e.global + e.offset) << i;
        EXPECT_EQ(lists[i].texture, e.texture) << i << " " << e.content;
        EXPECT_EQ(lists[i].white, e.white) << i << " " << e.content;
        EXPECT_EQ(lists[i].content, e.content) << i;
        // Pictures with a mask blend; the others are opaque and draw with blending off.
        bool masked = e.texture == UI || e.texture == DIGITS_ALPHA || e.texture == VARIUS_ALPHA ||
                      (e.texture >= FINISH && e.texture <= GAME_OVER) || e.texture == COMPUTER ||
                      e.texture == BATTLE_PANEL || e.texture == BATTLE_WORDS;
        // A list for an opaque texture has to turn blending off itself; leaving it untouched,
        // recorded as "", fails.
        EXPECT_EQ(lists[i].blend, masked ? "on" : "off") << i << " " << e.content;
        bool quad = std::string(e.content) == "floor" || std::string(e.content) == "unit" ||
                    std::string(e.content) == "label" || std::string(e.content) == "heading" ||
                    std::string(e.content) == "word";
        // Quads draw four corners without normals; models one triangle with normals.
        EXPECT_EQ(lists[i].calls, quad ? "btvtvtvtve" : "btnvtnvtnve") << i << " " << e.content;
        // A model's list notes how far its farthest vertex lies from the origin: (k, 0, 0), (0, 1, 0) or (0, 0, 1).
        if (quad) {
            // The loader's own quads record an infinite reach.
            EXPECT_TRUE(std::isinf(listReach(lists[i].name))) << i << " " << e.content;
        } else {
            int k = 0;
            while (std::string(modelFiles[k]) != e.content)
                ++k;
            // The index is found by name; d_0 has reach 1 from its other two vertices, bomb 43.
            EXPECT_EQ(listReach(lists[i].name), std::max(k, 1)) << i << " " << e.content;
        }
    }
    EXPECT_EQ(player1.model, player1Lists);
    EXPECT_EQ(player2.model, player2Lists);
    EXPECT_EQ(levelExit.model, exitList);
    // No model stays registered once loading ends.
    EXPECT_EQ(modelList, nullptr);
}

TEST_F(LoadAssetsTest, GroupsComeFromOneGenListsEach)
{
    printedBy([] { loadAssets(); });
    std::vector<double> ranges;
    for (const GlRecord& r : glRecords)
        if (r.op == "genLists")
            ranges.push_back(r.args[0]);
    // One count per group in creation order; the sum of all but the last is the 75 of the first
    // test.
    EXPECT_EQ(ranges, (std::vector<double>{1, 2, 1, 12, 7, 8, 1, 6, 1, 1, 3, 3, 3, 12, 1, 3, 3, 3, 3, 1, WORD_COUNT}));
}

TEST_F(LoadAssetsTest, TexturesComeFromTheirFilesInOrder)
{
    printedBy([] { loadAssets(); });
    // Colour file, mask file (-1 for a plain texture) of each upload.
    const int files[19][2] = {{0, 1},   {2, 3},   {4, -1},  {5, 12},  {6, 12},  {7, 12},  {8, 12},
                              {9, 12},  {10, 12}, {11, 12}, {2, -1},  {13, -1}, {14, -1}, {15, -1},
                              {16, -1}, {16, 17}, {18, 19}, {20, 1},  {21, 22}};
    std::vector<std::vector<double>> uploads;
    for (const GlRecord& r : glRecords)
        if (r.op == "texImage")
            uploads.push_back(r.args);
    // Nineteen uploads from twenty-three files: uiA and l_alpha serve several uploads, while
    // digits and varius are each uploaded twice, once plain.
    ASSERT_EQ(uploads.size(), 19u);
    for (int t = 0; t < 19; ++t) {
        // A pair with a mask expects first texel {colour index, 0, colour index + 100, mask index
        // + 100}; upload 3, pair {5, 12}, gives {5, 0, 105, 112}, and a plain one ends in 255.
        bool alpha = files[t][1] >= 0;
        // Every upload hands four-byte pixels over; a plain texture's fourth byte is unused and opaque.
        std::vector<double> first = {(double)files[t][0], 0, 100.0 + files[t][0], alpha ? 100.0 + files[t][1] : 255};
        EXPECT_EQ(uploads[t][2], alpha ? GL_RGBA8 : GL_RGB) << t;
        EXPECT_EQ(uploads[t][3], GL_RGBA) << t;
        // From argument 7 on, the record holds the first pixel's bytes.
        EXPECT_EQ(std::vector<double>(uploads[t].begin() + 7, uploads[t].end()), first) << t;
    }
}

TEST_F(LoadAssetsTest, StateFirstAndWhiteBeforeTheActorGroups)
{
    // Pressed before loading, so the checks below show loadAssets clears both key tables.
    keys['a'] = true;
    specialKeys[KEY_UP - 1] = true;
    printedBy([] { loadAssets(); });
    EXPECT_FALSE(keys['a']);
    EXPECT_FALSE(specialKeys[KEY_UP - 1]);
    std::vector<std::string> ops = glOps();
    // GL state and key repeat are set before the first texture name is generated.
    EXPECT_EQ(std::vector<std::string>(ops.begin(), ops.begin() + 9),
              (std::vector<std::string>{"clearColor", "clear", "enable", "enable", "enable", "ignoreKeyRepeat",
                                        "blendFunc", "texEnvi", "genTextures"}));
    EXPECT_EQ(glRecords[2].args[0], GL_DEPTH_TEST);
    EXPECT_EQ(glRecords[3].args[0], GL_BLEND);
    EXPECT_EQ(glRecords[4].args[0], GL_TEXTURE_2D);
    // ignoreKeyRepeat's argument.
    EXPECT_EQ(glRecords[5].args[0], 1);
    EXPECT_EQ(glRecords[6].args, (std::vector<double>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    // The colour starts white, so textures start out replacing it.
    EXPECT_EQ(glRecords[7].args, (std::vector<double>{GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE}));
    // Outside any list, just before each actor group's glGenLists (the strength labels need none): players
    // 1 and 2, the enemy, players 3 and 4.
    int found = 0;
    // Starts at 1 because each match looks at the record before it; the label and heading groups
    // also ask for three names, and a colour before them would raise found past 5.
    for (size_t i = 1; i < glRecords.size(); ++i)
        if (glRecords[i].op == "genLists" && glRecords[i].args[0] == 3 && glRecords[i - 1].op == "color") {
            EXPECT_EQ(glRecords[i - 1].args, (std::vector<double>{1, 1, 1, 1}));
            ++found;
        }
    EXPECT_EQ(found, 5);
}

TEST_F(LoadAssetsTest, EndsWithSoundReadyAndANewGameOnTheStartScreen)
{
    printedBy([] { loadAssets(); });
    ASSERT_FALSE(soundCalls.empty());
    // Sound initialisation comes before any sample is loaded.
    EXPECT_EQ(soundCalls.front().op, "init");
    EXPECT_EQ(channelState(CHANNEL_FUSE).sample, "fuse");
    // The fuse sample sits loaded on its channel but paused.
    EXPECT_TRUE(channelState(CHANNEL_FUSE).paused);
    EXPECT_EQ(currentMap, 1);
    EXPECT_FALSE(twoPlayerMode);
    EXPECT_EQ(screenState, SCREEN_START);
    // The twelve W cells of maps/01.map.
    EXPECT_EQ(walls.size(), 12u);
}

// A damaged picture serving several textures says so at each use, in the order of the uploads, with the
// mismatch that follows from it, although every file is read once.
TEST_F(LoadAssetsTest, DamagedPicturesComplainAtEachUse)
{
    // l_alpha is the mask of the seven masked overlays and varius the colour file of two uploads,
    // so two broken files print nine Wrong filetype lines.
    folder.write("textures/l_alpha.bmp", "XX not a picture");
    folder.write("textures/varius.bmp", "XX not a picture");
    std::string printed = printedBy([] { loadAssets(); });
    std::string complaints;
    size_t at = 0;
    // Splits on newlines; a last line without one is not examined.
    for (size_t end; (end = printed.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = printed.substr(at, end - at);
        if (line == "Wrong filetype.")
            complaints += 'W';
        else if (line == "Files do not match.")
            complaints += 'F';
    }
    // Seven overlays on the mask, then varius plain, then varius with its own mask.
    EXPECT_EQ(complaints, "WFWFWFWFWFWFWF" "W" "WF");
}

TEST_F(LoadAssetsTest, MissingTextureEndsStartUpWithStatusOne)
{
    unlink("textures/players.bmp");
    // dup2 in the death-test child sends stdout into stderr, which EXPECT_EXIT matches, trailing
    // blank after the exclamation mark included.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            loadAssets();
        },
        testing::ExitedWithCode(1), "Cannot open imagefile! \nMissing file: ./textures/players.bmp\n$");
}

TEST_F(LoadAssetsTest, MissingModelEndsStartUpWithStatusOne)
{
    unlink("models/b_car.obj");
    // b_car is one of the blocks' models; losing it ends start-up the same way a texture does.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            loadAssets();
        },
        testing::ExitedWithCode(1), "Cannot open model file: ./models/b_car.obj\n$");
}

}  // namespace
