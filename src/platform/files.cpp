// Locating data files; opening regular files only.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

#ifndef TAVIX_DATA_DIR
#error "TAVIX_DATA_DIR must name the installed data directory"
#endif

static constexpr int DIR_BYTES = 4096;
static_assert(DIR_BYTES >= PATH_MAX, "realpath writes up to PATH_MAX bytes");

static bool is_readable_file(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode) && access(path, R_OK) == 0;
}

// Builds dir/name; false when it does not fit.
static bool join_path(const char* dir, const char* name, char* path, int size) {
    int n = dir[0] == '\0'
                ? std::snprintf(path, static_cast<std::size_t>(size), "%s", name)
                : std::snprintf(path, static_cast<std::size_t>(size), "%s/%s", dir, name);
    return n >= 0 && n < size;
}

// The directory of the running executable ("" when it cannot be read) and, after its NUL,
// the share directory beside it (P/share/tavix for P/bin; "" too when unknown). Both in one
// buffer, read once (the executable does not move while it runs): a start touches one page.
static constexpr char SHARE_SUFFIX[] = "/../share/tavix";
static char known_dirs[2 * DIR_BYTES + sizeof SHARE_SUFFIX];
static const char* share_dir_name = known_dirs;

static const char* executable_dir() {
    static bool known = false;
    char* dir = known_dirs;
    if (known) return dir;
    known = true;
    // The name the program was started by, its links resolved, names the same file as the
    // kernel's link and costs a start-up far less than reading the link first; the link
    // serves where that name cannot be resolved.
    const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (started == nullptr || realpath(started, dir) == nullptr) {
        ssize_t n = readlink("/proc/self/exe", dir, DIR_BYTES - 1);
        if (n <= 0) n = 0;
        dir[n] = '\0';
    }
    char* slash = std::strrchr(dir, '/');
    if (slash == nullptr)
        dir[0] = '\0';
    else if (slash == dir)
        dir[1] = '\0'; // the root directory
    else
        *slash = '\0';
    const std::size_t length = std::strlen(dir); // below DIR_BYTES: room for both
    char* share = dir + length + 1;
    share_dir_name = share;
    share[0] = '\0';
    if (length > 0) {
        std::memcpy(share, dir, length);
        std::memcpy(share + length, SHARE_SUFFIX, sizeof SHARE_SUFFIX);
    }
    return dir;
}

// The file at path is the file name names in one of the first count dirs.
static bool found_before(const char* path, const char* name, const char* const* dirs, int count) {
    struct stat info;
    if (stat(path, &info) != 0) return false;
    for (int i = 0; i < count; i++) {
        // not on the stack, where it would push the stat below onto a page of its own
        static char earlier[2 * DIR_BYTES + 32];
        const char* joined = dirs[i][0] == '\0' ? name : earlier;
        struct stat other;
        if ((joined == name || join_path(dirs[i], name, earlier, sizeof earlier)) &&
            stat(joined, &other) == 0 && other.st_dev == info.st_dev && other.st_ino == info.st_ino)
            return true;
    }
    return false;
}

bool locate_data_file_in_from(const char* name, const char* const* dirs, int dir_count, int* place,
                              char* path, int size) {
    if (size <= 0) return false;
    for (int i = *place; i < dir_count; i++) {
        if (join_path(dirs[i], name, path, size) && is_readable_file(path) &&
            !found_before(path, name, dirs, i)) {
            *place = i;
            return true;
        }
    }
    path[0] = '\0';
    return false;
}

bool locate_data_file_in(const char* name, const char* const* dirs, int dir_count, char* path,
                         int size) {
    int place = 0;
    return locate_data_file_in_from(name, dirs, dir_count, &place, path, size);
}

bool locate_data_file_from(const char* name, int* place, char* path, int size) {
    const char* exe_dir = executable_dir(); // "" when unknown: the current directory again
    // An installed tavix in P/bin finds its data in P/share/tavix, whatever the prefix.
    const char* const dirs[] = {"", exe_dir, share_dir_name, TAVIX_DATA_DIR};
    return locate_data_file_in_from(name, dirs, DATA_FILE_PLACES, place, path, size);
}

bool locate_data_file(const char* name, char* path, int size) {
    int place = 0;
    return locate_data_file_from(name, &place, path, size);
}

std::FILE* open_regular_file(const char* name, const char* mode) {
    struct stat info;
    if (stat(name, &info) == 0 && !S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return nullptr;
    }
    std::FILE* f = std::fopen(name, mode);
    // replaced between the two looks
    if (f != nullptr && (fstat(fileno(f), &info) != 0 || !S_ISREG(info.st_mode))) {
        std::fclose(f);
        errno = EINVAL;
        return nullptr;
    }
    return f;
}

std::FILE* open_without_waiting(const char* name, const char* mode) {
    struct stat info;
    if (stat(name, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) {
        errno = EINVAL;
        return nullptr;
    }
    return std::fopen(name, mode);
}
