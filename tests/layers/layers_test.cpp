// Every include under src/ runs downwards: the floors are read from the picture in docs/ARCHITECTURE.md.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Folder name to floor number, as the picture gives them.
typedef std::map<std::string, int> Floors;

// The picture is the first fenced block after "## Layers": "N  folder folder  what lives there", one floor a line.
static bool readPicture(const std::string& markdown, Floors& floors, std::string& error)
{
    std::istringstream in(markdown);
    std::string line;
    // inSection turns true at the heading, and inBlock at the first fence after it.
    bool inSection = false, inBlock = false;
    // A floor line is a number, whitespace, then the folders and their description; leading spaces
    // are allowed.
    static const std::regex floorLine(R"(^\s*(\d+)\s+(.*)$)");
    while (std::getline(in, line)) {
        if (!inSection) {
            // Every line up to and including the heading itself is skipped.
            inSection = line == "## Layers";
            continue;
        }
        // The first fence opens the picture and the next one closes it. Closing succeeds only if
        // at least one floor was read; otherwise the comma expression sets the error and yields
        // false.
        if (line.rfind("```", 0) == 0) {
            if (inBlock)
                return !floors.empty() || (error = "the picture has no floors", false);
            inBlock = true;
            continue;
        }
        // Text between the heading and the opening fence is ignored.
        if (!inBlock)
            continue;
        std::smatch m;
        // Inside the block every line, a blank one included, must be a floor line.
        if (!std::regex_match(line, m, floorLine)) {
            error = "not a floor line: " + line;
            return false;
        }
        int floor = std::stoi(m[1]);
        // The folders end where the description starts, after two spaces.
        std::string rest = m[2];
        // Worked: for "3  top  the top" the rest is "top  the top" and only top is kept. "2  mid
        // side" has no double space after its names, so mid and side both stand on floor 2.
        std::istringstream names(rest.substr(0, rest.find("  ")));
        std::string name;
        while (names >> name) {
            // A folder may appear only once in the whole picture.
            if (floors.count(name)) {
                error = name + " stands on two floors";
                return false;
            }
            floors[name] = floor;
        }
    }
    // The input ended before the block closed, or the heading never came.
    error = inSection ? "the picture's block is not closed" : "no \"## Layers\" section";
    return false;
}

struct Source {
    std::string path;  // relative to src/, "folder/file"
    std::string text;
};

// Every include of a folder that runs upwards, sideways or to a folder the picture lacks, as "file:line: why".
static std::vector<std::string> layerFaults(const Floors& floors, const std::vector<Source>& sources)
{
    std::vector<std::string> faults;
    // Only quoted includes whose path begins with a folder and a slash are checked; angle-bracket
    // includes and bare file names pass unseen. Spaces before and after # are allowed.
    static const std::regex include(R"(^\s*#\s*include\s*"([A-Za-z0-9_]+)/)");
    for (const Source& source : sources) {
        // The folder is the path up to its first slash.
        std::string folder = source.path.substr(0, source.path.find('/'));
        auto own = floors.find(folder);
        if (own == floors.end()) {
            // A file outside any floor is reported once and its includes are not examined.
            faults.push_back(source.path + ": its folder " + folder + " has no floor in the picture");
            continue;
        }
        std::istringstream in(source.text);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            // Includes within the file's own folder are always allowed.
            if (!std::regex_search(line, m, include) || m[1] == folder)
                continue;
            std::string where = source.path + ":" + std::to_string(number) + ": " + line + ": ";
            auto target = floors.find(m[1]);
            // Higher numbers are higher floors, so an include may only reach a smaller number.
            if (target == floors.end())
                faults.push_back(where + m[1].str() + " has no floor in the picture");
            else if (target->second == own->second)
                faults.push_back(where + "sideways, both on floor " + std::to_string(own->second));
            else if (target->second > own->second)
                faults.push_back(where + "upwards, from floor " + std::to_string(own->second) + " to floor " +
                                 std::to_string(target->second));
        }
    }
    return faults;
}

static std::string readFile(const fs::path& path)
{
    // Read as binary so the bytes come back unchanged; a file that does not open reads as empty.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Layers, TheCheckNamesEveryWrongInclude)
{
    Floors floors;
    std::string error;
    ASSERT_TRUE(readPicture("# x\n## Layers\ntext\n```\n3  top  the top\n2  mid side\n1  base  ground\n```\n", floors,
                            error))
        << error;
    EXPECT_EQ((Floors{{"top", 3}, {"mid", 2}, {"side", 2}, {"base", 1}}), floors);

    std::vector<Source> sources = {
        {"top/a.cpp", "#include \"top/a.h\"\n#include \"mid/b.h\"\n#include \"base/c.h\"\n#include <vector>\n"},
        {"mid/b.cpp", "// one\n#include \"base/c.h\"\n  #  include \"top/a.h\"\n"},
        {"mid/d.cpp", "#include \"side/e.h\"\n#include \"nowhere/f.h\"\n"},
        {"base/c.cpp", "#include \"base/c.h\"\n"},
        {"lost/g.cpp", "#include \"base/c.h\"\n"},
    };
    std::vector<std::string> faults = layerFaults(floors, sources);
    ASSERT_EQ(4u, faults.size());
    EXPECT_EQ(0u, faults[0].find("mid/b.cpp:3:")) << faults[0];
    EXPECT_NE(std::string::npos, faults[0].find("upwards, from floor 2 to floor 3"));
    EXPECT_EQ(0u, faults[1].find("mid/d.cpp:1:")) << faults[1];
    EXPECT_NE(std::string::npos, faults[1].find("sideways"));
    EXPECT_EQ(0u, faults[2].find("mid/d.cpp:2:")) << faults[2];
    EXPECT_NE(std::string::npos, faults[2].find("nowhere has no floor"));
    EXPECT_EQ(0u, faults[3].find("lost/g.cpp: its folder lost has no floor")) << faults[3];

    // A folder named twice, a line without a number, an unclosed block and a missing heading each
    // make readPicture fail.
    for (const char* broken : {"## Layers\n```\n1  a\n1  a  again\n```\n", "## Layers\n```\nno number\n```\n",
                               "## Layers\n```\n1  a\n", "no section\n"}) {
        Floors none;
        EXPECT_FALSE(readPicture(broken, none, error)) << broken;
    }
}

TEST(Layers, EveryIncludeUnderSrcRunsDownwards)
{
    // KABUMI_SOURCE_DIR names the root of the tree that holds docs/ and src/.
    const fs::path root = KABUMI_SOURCE_DIR;
    Floors floors;
    std::string error;
    ASSERT_TRUE(readPicture(readFile(root / "docs/ARCHITECTURE.md"), floors, error)) << error;

    // The picture and the tree name the same folders.
    std::map<std::string, bool> present;
    // Only direct subfolders of src/ count as folders. Each must have a floor, and each floor must
    // be a folder.
    for (const auto& entry : fs::directory_iterator(root / "src"))
        if (entry.is_directory())
            present[entry.path().filename().string()] = true;
    for (const auto& folder : present)
        EXPECT_TRUE(floors.count(folder.first)) << "src/" << folder.first << " has no floor in the picture";
    for (const auto& floor : floors)
        EXPECT_TRUE(present.count(floor.first)) << "the picture's " << floor.first << " is not a folder of src/";

    std::vector<Source> sources;
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
        std::string extension = entry.path().extension().string();
        // Only .cpp, .h and .c files are read.
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h" && extension != ".c"))
            continue;
        std::string relative = fs::relative(entry.path(), root / "src").generic_string();
        // Files directly in src/ belong to no folder and so to no floor; they are left out.
        if (relative.find('/') == std::string::npos)
            continue;
        sources.push_back({relative, readFile(entry.path())});
    }
    // An empty list would let the check pass having read nothing.
    ASSERT_FALSE(sources.empty());
    // Each fault fails separately, so all of them are shown in one run.
    for (const std::string& fault : layerFaults(floors, sources))
        ADD_FAILURE() << "src/" << fault;
}
