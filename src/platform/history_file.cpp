// The history file. Two runs may end at the same moment: the writer takes a lock on a file
// beside the history, reads the history as it is then, adds its own lines and puts a new
// file in place with a rename, so a reader always finds one whole file and no run's lines
// are lost.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/descriptors.h"
#include "platform/history_file.h"

static constexpr int PATH_BYTES = 4096;
static constexpr int LOCK_TRIES = 500; // 10 ms apart: a run never waits more than 5 s to end

// The newest lines, oldest first from start.
struct LineRing {
    char lines[HISTORY_FILE_LINES][HISTORY_LINE_BYTES];
    int start;
    int count;
};

static char history_path[PATH_BYTES];
static bool kept = false;
static bool noted = false;
static bool default_place = false; // its folders are made when missing
static LineRing run_lines;         // typed in this run
static LineRing merged;            // the file and this run's lines, at the end

static void note(const char* what) {
    if (noted) return;
    noted = true;
    std::fprintf(stderr, "tavix: the history file %s cannot be %s (%s); the history is not kept\n",
                 history_path, what, std::strerror(errno));
}

static bool set_path(const char* format, const char* base) {
    int n = std::snprintf(history_path, sizeof history_path, format, base);
    return n > 0 && n < PATH_BYTES;
}

bool history_file_choose(bool off) {
    kept = false;
    if (off) return false;
    const char* given = std::getenv("TAVIX_HISTORY");
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    default_place = given == nullptr;
    if (given != nullptr)
        kept = given[0] != '\0' && set_path("%s", given);
    else if (state != nullptr && state[0] == '/')
        kept = set_path("%s/tavix/history", state);
    else if (home != nullptr && home[0] != '\0')
        kept = set_path("%s/.local/state/tavix/history", home);
    return kept;
}

static const char* ring_line(const LineRing* ring, int i) {
    return ring->lines[(ring->start + i) % HISTORY_FILE_LINES];
}

static const char* ring_newest(const LineRing* ring) {
    return ring->count == 0 ? "" : ring_line(ring, ring->count - 1);
}

static void ring_push(LineRing* ring, const char* line) {
    int slot = (ring->start + ring->count) % HISTORY_FILE_LINES;
    if (ring->count == HISTORY_FILE_LINES)
        ring->start = (ring->start + 1) % HISTORY_FILE_LINES;
    else
        ring->count++;
    std::snprintf(ring->lines[slot], HISTORY_LINE_BYTES, "%s", line);
}

// Each line of the file (cut from its line break) to take; a line too long for a command
// line was not typed at our prompt and is passed over. False when the file is there but
// cannot be read.
static bool read_lines(void (*take)(const char* line)) {
    std::FILE* f = std::fopen(history_path, "r");
    if (f == nullptr) return errno == ENOENT;
    char line[HISTORY_LINE_BYTES + 1];
    bool skipping = false; // the rest of a line too long
    while (std::fgets(line, sizeof line, f) != nullptr) {
        std::size_t n = std::strlen(line);
        bool broken = n > 0 && line[n - 1] == '\n';
        if (broken) line[--n] = '\0';
        bool fits = !skipping && n < HISTORY_LINE_BYTES;
        if (fits && n > 0 && (broken || std::feof(f))) take(line);
        skipping = !broken && !std::feof(f);
    }
    bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

void history_file_load(void (*take)(const char* line)) {
    if (kept && !read_lines(take)) {
        note("read");
        kept = false;
    }
}

void history_file_add(const char* line) {
    if (kept && line[0] != '\0' && std::strcmp(line, ring_newest(&run_lines)) != 0)
        ring_push(&run_lines, line);
}

// Makes the folders above the file, mode 0700, when they are missing.
static void make_folders() {
    char dir[PATH_BYTES];
    std::snprintf(dir, sizeof dir, "%s", history_path);
    for (char* slash = std::strchr(dir + 1, '/'); slash != nullptr;
         slash = std::strchr(slash + 1, '/')) {
        *slash = '\0';
        mkdir(dir, 0700);
        *slash = '/';
    }
}

static int take_lock() {
    char lock_path[PATH_BYTES + 8];
    std::snprintf(lock_path, sizeof lock_path, "%s.lock", history_path);
    int fd = open(lock_path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    for (int i = 0; i < LOCK_TRIES; i++) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        usleep(10000);
    }
    close(fd);
    return -1;
}

static void merge_line(const char* line) {
    ring_push(&merged, line);
}

static bool write_ring(int fd, const LineRing* ring) {
    for (int i = 0; i < ring->count; i++) {
        const char* line = ring_line(ring, i);
        if (!write_all_bytes(fd, line, std::strlen(line)) || !write_all_bytes(fd, "\n", 1))
            return false;
    }
    return true;
}

// The folder's entry of the renamed file made durable: a crash after the run leaves the new
// history or the old one, never none.
static void sync_folder() {
    char dir[PATH_BYTES];
    std::snprintf(dir, sizeof dir, "%s", history_path);
    char* slash = std::strrchr(dir, '/');
    if (slash == dir) slash++; // a file in the root folder
    if (slash != nullptr) *slash = '\0';
    int fd = open(slash != nullptr ? dir : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The merged lines into a new file of mode 0600 beside the old one, put in its place.
static bool replace_file() {
    char temporary[PATH_BYTES + 32];
    std::snprintf(temporary, sizeof temporary, "%s.%ld.new", history_path,
                  static_cast<long>(getpid()));
    int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = fchmod(fd, 0600) == 0 && write_ring(fd, &merged) && fsync(fd) == 0;
    int saved_errno = errno;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temporary, history_path) == 0) {
        sync_folder();
        return true;
    }
    if (ok) saved_errno = errno;
    unlink(temporary);
    errno = saved_errno;
    return false;
}

void history_file_save() {
    if (!kept || run_lines.count == 0) return;
    if (default_place) make_folders();
    int lock = take_lock();
    if (lock < 0) {
        note("written");
        return;
    }
    merged.start = 0;
    merged.count = 0;
    if (!read_lines(merge_line))
        note("read"); // written over, it would lose the lines it holds
    else {
        for (int i = 0; i < run_lines.count; i++)
            merge_line(ring_line(&run_lines, i));
        if (!replace_file()) note("written");
    }
    close(lock); // and with it the lock
    run_lines.count = 0;
}
