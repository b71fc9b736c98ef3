// A file rewritten whole without a moment at which it is cut short: the new text goes into
// a temporary file beside it, which takes the old file's place by a rename once every byte
// is on the disk. The temporary is made so that nobody else can have put it there.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

static constexpr int SUFFIX_CHARS = 10;
static constexpr int CREATE_TRIES = 100; // names taken already: another run's, or planted

// path, or the file it leads to through links, into out (PATH_MAX bytes); a name not there
// yet is itself.
static bool resolve_links(const char* path, char* out) {
    if (realpath(path, out) != nullptr) return true;
    struct stat info;
    if (errno != ENOENT || lstat(path, &info) == 0) return false; // a link to nothing: refused
    int n = std::snprintf(out, PATH_MAX, "%s", path);
    if (n >= PATH_MAX) errno = ENAMETOOLONG;
    return n < PATH_MAX;
}

// A new file of mode 0600 beside target, under a name nobody can guess: made here, never
// opened through a link or over a file that is there already. -1 on failure, errno set.
static int create_temporary(const char* target, char* name, int size) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < CREATE_TRIES; i++) {
        unsigned char random[SUFFIX_CHARS];
        if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
        char suffix[SUFFIX_CHARS + 1];
        for (int k = 0; k < SUFFIX_CHARS; k++)
            suffix[k] = letters[random[k] % (sizeof letters - 1)];
        suffix[SUFFIX_CHARS] = '\0';
        if (std::snprintf(name, static_cast<std::size_t>(size), "%s.%s.new", target, suffix) >=
            size) {
            errno = ENAMETOOLONG;
            return -1;
        }
        int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The mode and owner the new file takes: those of the file it replaces, else 0600 for a
// private file and what the umask leaves of 0666 for the user's own.
static bool set_mode(int fd, const char* target, NewFileMode kind) {
    struct stat old;
    bool was_there = stat(target, &old) == 0;
    if (was_there && (old.st_uid != geteuid() || old.st_gid != getegid()) &&
        fchown(fd, old.st_uid, old.st_gid) != 0) {
        // the owner is kept only where we may give the file away: the writer's otherwise
    }
    mode_t mode = 0600;
    if (kind == NewFileMode::AsBefore && was_there) mode = old.st_mode & 07777;
    if (kind == NewFileMode::AsBefore && !was_there) {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    return fchmod(fd, mode) == 0;
}

// The folder's entry for the rename is on the disk too.
static void sync_folder(const char* target) {
    char folder[PATH_MAX];
    std::snprintf(folder, sizeof folder, "%s", target);
    char* slash = std::strrchr(folder, '/');
    if (slash == nullptr)
        std::snprintf(folder, sizeof folder, ".");
    else
        slash[slash == folder ? 1 : 0] = '\0';
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd); // the file is in place already: nothing to undo when this fails
    close(fd);
}

ReplaceResult replace_file_whole(const char* path, NewFileMode kind,
                                 bool (*write)(std::FILE* out, void* context), void* context) {
    char target[PATH_MAX];
    char temporary[PATH_MAX];
    if (!resolve_links(path, target)) return REPLACE_NO_TEMPORARY;
    int fd = create_temporary(target, temporary, sizeof temporary);
    if (fd < 0) return REPLACE_NO_TEMPORARY;
    std::FILE* out = fdopen(fd, "w");
    if (out == nullptr) {
        int saved = errno;
        close(fd);
        unlink(temporary);
        errno = saved;
        return REPLACE_FAILED;
    }
    errno = 0;
    bool ok = write(out, context) && std::fflush(out) == 0 && set_mode(fd, target, kind) &&
              fsync(fd) == 0;
    int saved = errno;
    ok = std::fclose(out) == 0 && ok;
    if (ok && rename(temporary, target) == 0) {
        sync_folder(target);
        return REPLACE_DONE;
    }
    if (ok) saved = errno;
    unlink(temporary);
    errno = saved != 0 ? saved : EIO;
    return REPLACE_FAILED;
}
