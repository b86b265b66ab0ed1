// The settings file: read at start-up without waiting on anything, written over what it holds when a setting changed.
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/settings.h"
#include "world/camera.h"

// A settings file is a few lines; anything far larger is not one.
static const size_t LONGEST_FILE = 4095;
// The lines named one by one at start-up; a file of nothing but damage is summed up after these.
static const size_t NAMED_LINES = 5;

// What was at the settings file's place: nothing, its text read whole, or something that is not that.
struct SettingsFile {
    bool exists = false;
    bool whole = false;
    bool folder = false;  // a folder, which is never moved aside
    std::string text;
    std::string why;  // when not whole, what was skipped
};

static SettingsFile readSettingsFile(const std::string& path)
{
    SettingsFile file;
    // Opened without waiting: a FIFO would wait for a writer for ever.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A folder on the way that is a file holds no settings file either: the write says so.
        file.exists = errno != ENOENT && errno != ENOTDIR;
        file.why = strerror(errno);
        return file;
    }
    file.exists = true;
    struct stat info;
    if (fstat(fd, &info) != 0) {
        file.why = strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        file.folder = true;
        file.why = strerror(EISDIR);
    } else if (!S_ISREG(info.st_mode)) {
        // A FIFO or a device opens but holds no settings, and /dev/zero would never end.
        file.why = "it is not a file";
    }
    if (!file.why.empty()) {
        close(fd);
        return file;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    char buffer[LONGEST_FILE + 1];
    size_t length = 0;
    ssize_t got = 1;
    while (length < sizeof buffer && (got = read(fd, buffer + length, sizeof buffer - length)) > 0)
        length += (size_t)got;
    int error = errno;
    close(fd);
    if (got < 0)
        file.why = strerror(error);
    else if (length > LONGEST_FILE)
        file.why = "far longer than a settings file";
    else if (memchr(buffer, 0, length))
        file.why = "not text";
    else {
        file.whole = true;
        file.text.assign(buffer, length);
    }
    return file;
}

// The settings last read or written, and whether that has happened: nothing is written that the file holds.
static Settings kept;
static bool keeping = false;

static void keep(const Settings& s)
{
    kept = s;
    keeping = true;
}

bool loadSettings(Settings& settings)
{
    keep(settings);
    std::string path = settingsPath();
    if (path.empty())
        return false;
    SettingsFile file = readSettingsFile(path);
    if (!file.whole) {
        if (file.exists)
            printf("Ignoring the settings file %s: %s\n", path.c_str(), file.why.c_str());
        return false;
    }
    std::vector<std::string> ignored;
    parseSettings(file.text, settings, ignored);
    for (size_t k = 0; k < ignored.size() && k < NAMED_LINES; ++k) {
        size_t colon = ignored[k].find(": ");
        printf("Ignoring %s of the settings file %s: %s\n", ignored[k].substr(0, colon).c_str(), path.c_str(),
               ignored[k].c_str() + colon + 2);
    }
    if (ignored.size() > NAMED_LINES)
        printf("Ignoring %zu more lines of the settings file %s\n", ignored.size() - NAMED_LINES, path.c_str());
    keep(settings);
    return true;
}

// Makes the folder and its parents as needed.
static bool makeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// The text to write: the file's own lines with the changed settings' values put in (and any it lacked added
// at its end), so a hand's comments and another game's changes stay. Lines the game cannot read are left out;
// damaged says whether there were any.
static std::string mergedText(const std::string& onDisk, const Settings& now, const std::vector<bool>& changed,
                              bool& damaged)
{
    std::vector<bool> present(settingCount(), false);
    std::string text;
    damaged = false;
    size_t at = 0;
    while (at < onDisk.size()) {
        size_t end = onDisk.find('\n', at);
        std::string line = onDisk.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? onDisk.size() : end + 1;
        Settings scratch = now;
        std::string why;
        int row = readSettingsLine(line, scratch, why);
        if (row == SETTINGS_LINE_BAD) {
            damaged = true;
            continue;
        }
        if (row >= 0) {
            present[row] = true;
            if (changed[row])
                line = settingLine(row, now);
        }
        text += line + "\n";
    }
    for (int row = 0; row < settingCount(); ++row)
        if (changed[row] && !present[row])
            text += settingLine(row, now) + "\n";
    return text;
}

// A free name beside path for the file the game could not read whole.
static std::string besideName(const std::string& path)
{
    std::string name = path + ".old";
    struct stat info;
    for (int k = 2; lstat(name.c_str(), &info) == 0; ++k)
        name = path + ".old." + std::to_string(k);
    return name;
}

// A new file beside the old, renamed over it: a reader or a crash meets the old settings or the new, whole.
static bool replaceFile(const std::string& path, const std::string& text, std::string& why)
{
    // Named for this process: two games writing at once each rename a whole file of their own.
    std::string temporary = path + ".new." + std::to_string(getpid());
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool written = fd >= 0 && write(fd, text.data(), text.size()) == (ssize_t)text.size() && fsync(fd) == 0;
    why = strerror(errno);
    if (fd >= 0 && close(fd) != 0 && written) {
        written = false;
        why = strerror(errno);
    }
    if (written && rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        why = strerror(errno);
    }
    if (!written && fd >= 0)
        unlink(temporary.c_str());
    return written;
}

// Writes the settings that changed over what the file holds now; false with why when it could not.
static bool writeSettings(const std::string& named, const Settings& now, const std::vector<bool>& changed,
                          std::string& why)
{
    if (!makeFolders(named)) {
        why = strerror(errno);
        return false;
    }
    // A link to a file is followed: the file it names is the one replaced, and the link stays. A link to
    // anything else (a device) is the thing moved aside.
    char real[PATH_MAX];
    struct stat info;
    bool toFile = stat(named.c_str(), &info) == 0 && S_ISREG(info.st_mode) && realpath(named.c_str(), real);
    std::string path = toFile ? real : named;
    // Two games writing at once take turns, so each reads what the other wrote before writing its own change.
    std::string folder = path.substr(0, path.rfind('/') + 1);
    int lock = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock >= 0)
        flock(lock, LOCK_EX);
    SettingsFile file = readSettingsFile(path);
    bool damaged = false;
    std::string text;
    if (file.folder) {
        why = file.why;
    } else if (file.whole) {
        text = mergedText(file.text, now, changed, damaged);
    } else {
        // Nothing to write over: every setting goes in.
        damaged = file.exists;
        text = settingsText(now);
    }
    std::string beside;
    bool written = !file.folder;
    if (written && damaged) {
        beside = besideName(path);
        if (rename(path.c_str(), beside.c_str()) != 0) {
            why = "cannot keep the old file beside it: " + std::string(strerror(errno));
            beside.clear();
            written = false;
        }
    }
    written = written && replaceFile(path, text, why);
    if (lock >= 0)
        close(lock);
    // Said whether or not the new file could be written: the old one is no longer where it was.
    if (!beside.empty())
        printf("The settings file %s held what the game could not read: kept as %s\n", path.c_str(), beside.c_str());
    return written;
}

// A held key changes a setting every frame: the file is written once it has held still this many drawn frames.
static const int STEADY_FRAMES = 20;
static Settings lastSeen;
static int steadyFrames = 0;

void keepSettings(bool exiting)
{
    Settings now = currentSettings();
    if (!(now == lastSeen)) {
        lastSeen = now;
        steadyFrames = 0;
    } else if (steadyFrames < STEADY_FRAMES) {
        ++steadyFrames;
    }
    if (!keeping || now == kept || (!exiting && (camera.dragMode != 0 || steadyFrames < STEADY_FRAMES)))
        return;
    std::vector<bool> changed(settingCount());
    for (int row = 0; row < settingCount(); ++row)
        changed[row] = settingDiffers(row, now, kept);
    // Tried once per change: a file that cannot be written is reported once, not every frame.
    keep(now);
    std::string path = settingsPath(), why;
    if (!path.empty() && !writeSettings(path, now, changed, why))
        printf("Cannot write the settings file %s: %s\n", path.c_str(), why.c_str());
}
