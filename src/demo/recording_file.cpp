// A recording's file: beside the named one until its first frame is whole, cut back to whole frames on a failed write.
#include "demo/recording_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

ssize_t (*recordingWrite)(int fd, const void* data, size_t size) = write;

static void say(RecordingFile& file, const std::string& line)
{
    if (file.say)
        file.say(line);
}

// The file beside path that the recording goes into until it replaces path: named after it and this process.
static std::string besidePath(const std::string& path)
{
    return path + "." + std::to_string(getpid()) + ".part";
}

// Files beside place left by runs that were killed before their first frame was whole: their process is gone.
static void clearStaleParts(const std::string& place)
{
    size_t slash = place.rfind('/');
    std::string folder = slash == std::string::npos ? "." : place.substr(0, slash + 1);
    std::string prefix = (slash == std::string::npos ? place : place.substr(slash + 1)) + ".";
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() <= prefix.size() + 5 || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - 5, 5, ".part") != 0)
            continue;
        std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 5);
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        pid_t pid = (pid_t)atol(digits.c_str());
        if (pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH)
            unlink((folder + name).c_str());
    }
    closedir(dir);
}

// A FIFO that nobody reads would hold the open (and the game) until someone does: it is refused instead.
static int openAsItIs(const char* path)
{
    int fd = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENXIO)
        errno = EPIPE;
    if (fd >= 0)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool openRecordingFile(RecordingFile& file, const char* path, std::string& error)
{
    file.named = file.holder = path;
    file.place.clear();
    file.failure.clear();
    file.written = 0;
    file.frames = 0;
    file.writing = false;
    struct stat info;
    bool exists = stat(path, &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        error = strerror(EISDIR);
        return false;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        // A device or a FIFO holds nothing to lose and cannot be replaced: written as it is.
        file.fd = openAsItIs(path);
    } else {
        // A link is followed: the file it names is the one replaced.
        char real[PATH_MAX];
        file.place = exists && realpath(path, real) ? real : path;
        file.holder = besidePath(file.place);
        clearStaleParts(file.place);
        file.fd = open(file.holder.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (file.fd >= 0 && exists)
            fchmod(file.fd, info.st_mode & 07777);
    }
    if (file.fd < 0) {
        error = errno == EPIPE ? "it is a FIFO that no program reads" : strerror(errno);
        file.place.clear();
        file.holder = file.named;
        return false;
    }
    file.writing = true;
    return true;
}

// No whole frame ever reached the file beside the named one: it goes, and the named file stays as it was.
static void dropUnplaced(RecordingFile& file)
{
    if (file.place.empty())
        return;
    unlink(file.holder.c_str());
    file.holder = file.named;
    file.place.clear();
}

static void stopWriting(RecordingFile& file, int error)
{
    file.writing = false;
    file.failure = strerror(error);
    // Any part of the frame that got in is cut off again (a device has no length to cut).
    if (ftruncate(file.fd, file.written) != 0) {
    }
    close(file.fd);
    file.fd = -1;
    dropUnplaced(file);
    if (file.frames == 0)
        say(file, file.named + ": cannot write (" + file.failure + "): nothing is recorded; the game goes on");
    else
        say(file, file.holder + ": cannot write (" + file.failure + "): the recording stops after frame " +
                      std::to_string(file.frames - 1) + "; the game goes on");
}

// The first frame is whole: the file beside the named one takes its place.
static void placeRecording(RecordingFile& file)
{
    if (rename(file.holder.c_str(), file.place.c_str()) == 0)
        file.holder = file.named;
    else
        say(file, file.named + ": cannot replace it (" + strerror(errno) + "): the game is recorded into " +
                      file.holder);
    file.place.clear();
}

bool writeRecordingFrame(RecordingFile& file, const std::string& frame)
{
    if (!file.writing)
        return false;
    size_t done = 0;
    while (done < frame.size()) {
        ssize_t n = recordingWrite(file.fd, frame.data() + done, frame.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            stopWriting(file, n < 0 ? errno : ENOSPC);
            return false;
        }
        done += (size_t)n;
    }
    file.written += (off_t)done;
    ++file.frames;
    if (!file.place.empty())
        placeRecording(file);
    return true;
}

void closeRecordingFile(RecordingFile& file)
{
    file.writing = false;
    if (file.fd >= 0)
        close(file.fd);
    file.fd = -1;
    dropUnplaced(file);
}
