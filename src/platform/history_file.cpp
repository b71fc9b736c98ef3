// The history file. Two runs may end at the same moment: the writer takes a lock on a file
// beside the history, reads the history as it is then, adds its own lines and puts a new
// file in place with a rename, so a reader always finds one whole file and no run's lines
// are lost. The folder may be open to others (/tmp): nothing is opened there through a link
// but the history itself, whose link the user made.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/convert.h"
#include "platform/descriptors.h"
#include "platform/files.h"
#include "platform/history_file.h"

static constexpr int PATH_BYTES = 4096;
static constexpr int LOCK_TRIES = 500; // 10 ms apart: a run never waits more than 5 s to end
// A line of the file: a command line of a Shift-JIS run takes up to 3 UTF-8 bytes a byte.
static constexpr int FILE_LINE_BYTES = 3 * (HISTORY_LINE_BYTES - 1) + 1;

// The newest lines, oldest first from start.
struct LineRing {
    char lines[HISTORY_LINES][FILE_LINE_BYTES];
    int start;
    int count;
};

static char history_path[PATH_BYTES];
static bool kept = false;
static bool noted = false;
static bool default_place = false;     // its folders are made when missing
static LineRing run_lines;             // typed in this run, in UTF-8
static LineRing merged;                // the file and this run's lines, at the end
static void (*load_take)(const char*); // where the lines loaded go

// Says once in the run why the history is not kept.
static void note_reason(const char* reason) {
    if (noted) return;
    noted = true;
    static char shown[NAME_SHOWN_BYTES];
    visible_name(history_path, shown, sizeof shown);
    std::fprintf(stderr, "tavix: the history file %s %s; the history is not kept\n", shown, reason);
}

static void note(const char* what) {
    char reason[160];
    std::snprintf(reason, sizeof reason, "cannot be %s (%s)", what, std::strerror(errno));
    note_reason(reason);
}

static bool set_path(const char* format, const char* base) {
    int n = std::snprintf(history_path, sizeof history_path, format, base);
    if (n > 0 && n < PATH_BYTES) return true;
    if (!noted)
        std::fprintf(stderr,
                     "tavix: the history file's name is longer than %d bytes; the "
                     "history is not kept\n",
                     PATH_BYTES - 1);
    noted = true;
    history_path[0] = '\0';
    return false;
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
    return ring->lines[(ring->start + i) % HISTORY_LINES];
}

static const char* ring_newest(const LineRing* ring) {
    return ring->count == 0 ? "" : ring_line(ring, ring->count - 1);
}

// The policy: an empty line, or one the same as the line before it, is not taken.
static void ring_take(LineRing* ring, const char* line) {
    if (line[0] == '\0' || std::strcmp(line, ring_newest(ring)) == 0) return;
    int slot = (ring->start + ring->count) % HISTORY_LINES;
    if (ring->count == HISTORY_LINES)
        ring->start = (ring->start + 1) % HISTORY_LINES;
    else
        ring->count++;
    std::snprintf(ring->lines[slot], FILE_LINE_BYTES, "%s", line);
}

enum HistoryOpened { OPENED, MISSING, NOT_REGULAR, UNREADABLE };

// The file at path opened for reading into *fd. A device, a fifo or a folder is not even
// opened (a device may act on an open); opening never waits, in case one takes the place
// of the file between the two looks.
static HistoryOpened open_history(const char* path, int flags, int* fd) {
    struct stat info;
    *fd = -1;
    if (stat(path, &info) != 0) return errno == ENOENT ? MISSING : UNREADABLE;
    if (!S_ISREG(info.st_mode)) return NOT_REGULAR;
    *fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | flags);
    if (*fd < 0) return errno == ENOENT ? MISSING : UNREADABLE;
    if (fstat(*fd, &info) == 0 && S_ISREG(info.st_mode)) return OPENED;
    close(*fd);
    *fd = -1;
    return NOT_REGULAR;
}

// Says why the file opened so is no history; true when it is one to read.
static bool usable(HistoryOpened opened) {
    if (opened == NOT_REGULAR) note_reason("is not a regular file");
    if (opened == UNREADABLE) note("read");
    return opened == OPENED || opened == MISSING;
}

struct LineCut {
    char line[FILE_LINE_BYTES];
    int length;
    bool unusable; // holds a NUL byte, or is too long for the file
};

static void end_line(LineCut* cut, void (*take)(const char* line)) {
    cut->line[cut->length] = '\0';
    if (!cut->unusable && cut->length > 0) take(cut->line);
    cut->length = 0;
    cut->unusable = false;
}

// Each line of the file at fd (cut from its line break) to take, the last one also without
// a break. A line that no prompt can have typed (a NUL byte in it, or too long) is passed
// over by itself. False when a read fails.
static bool read_lines(int fd, void (*take)(const char* line)) {
    LineCut cut = {};
    char chunk[4096];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        for (ssize_t i = 0; i < n; i++) {
            if (chunk[i] == '\n')
                end_line(&cut, take);
            else if (chunk[i] == '\0' || cut.length == FILE_LINE_BYTES - 1)
                cut.unusable = true;
            else
                cut.line[cut.length++] = chunk[i];
        }
    }
    end_line(&cut, take);
    return true;
}

// A line of the file in the run's encoding, when it has a form there that a command line
// holds.
static void take_loaded(const char* utf8) {
    char line[HISTORY_LINE_BYTES];
    if (user_text_from_utf8(utf8, line, sizeof line)) load_take(line);
}

void history_file_load(void (*take)(const char* line)) {
    if (!kept) return;
    int fd = -1;
    kept = usable(open_history(history_path, 0, &fd));
    load_take = take;
    if (fd >= 0 && !read_lines(fd, take_loaded)) {
        note("read");
        kept = false;
    }
    if (fd >= 0) close(fd);
}

void history_file_add(const char* line) {
    char utf8[FILE_LINE_BYTES];
    // a line that is no text of the run's encoding has no place in the file
    if (kept && user_text_to_utf8(line, utf8, sizeof utf8)) ring_take(&run_lines, utf8);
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

// The file the history is written to: the history's own name, or the file its links lead
// to. A name not there yet, or a link to nothing yet, gets its file made here, as the
// shell's > would make it.
static bool find_target(char* target) {
    struct stat info;
    if (stat(history_path, &info) != 0) {
        if (errno != ENOENT) return false;
        int fd = open(history_path, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        close(fd);
    }
    return realpath(history_path, target) != nullptr;
}

// The lock beside target, never through a link that someone may have put in its place (it
// would make a file wherever the link led), nor on anything but a regular file.
static int take_lock(const char* target) {
    char lock_path[PATH_MAX + 8];
    std::snprintf(lock_path, sizeof lock_path, "%s.lock", target);
    int fd = open(lock_path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    for (int i = 0; i < LOCK_TRIES; i++) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        usleep(10000);
    }
    close(fd);
    return -1;
}

static void merge_line(const char* line) {
    ring_take(&merged, line);
}

static bool write_ring(std::FILE* out, void* context) {
    const auto* ring = static_cast<const LineRing*>(context);
    for (int i = 0; i < ring->count; i++)
        if (std::fputs(ring_line(ring, i), out) < 0 || std::fputc('\n', out) == EOF) return false;
    return true;
}

// Under the lock: the file as it is now, this run's lines after it, put in place whole.
static void merge_into(const char* target) {
    merged.start = 0;
    merged.count = 0;
    int fd = -1;
    // written over, a file that cannot be read would lose the lines it holds
    bool readable = usable(open_history(target, O_NOFOLLOW, &fd));
    if (readable && fd >= 0 && !read_lines(fd, merge_line)) {
        note("read");
        readable = false;
    }
    if (fd >= 0) close(fd);
    if (!readable) return;
    for (int i = 0; i < run_lines.count; i++)
        merge_line(ring_line(&run_lines, i));
    if (replace_file_whole(target, NewFileMode::Private, write_ring, &merged) != REPLACE_DONE)
        note("written");
}

void history_file_save() {
    if (!kept || run_lines.count == 0) return;
    if (default_place) make_folders();
    char target[PATH_MAX];
    int lock = find_target(target) ? take_lock(target) : -1;
    if (lock < 0)
        note("written");
    else {
        merge_into(target);
        close(lock); // and with it the lock
    }
    run_lines.count = 0;
}
