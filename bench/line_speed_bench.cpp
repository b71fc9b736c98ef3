// The cost of a line beside the peers, measured in one run with the programs interleaved:
// a replayed line (tavix's exe against a for loop of the same sum), a piped line (1+1 a
// hundred thousand times) and the start and end of a run. Each figure is the minimum over
// the repetitions, net of a baseline run of the same program: the per-line costs of the
// same session with one line, the start-up of spawning /bin/true. A peer that is not
// installed is passed over.
//
// usage: line_speed_bench [repetitions [other-tavix]]
// other-tavix: a second build of tavix (an older commit, say), measured in the same run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

enum Kind { TAVIX, CALC, BC, GP };

struct Program {
    const char* name;
    Kind kind;
    const char* argv[5];
};

// What one program runs for one case: the measured session and its baseline, which must
// differ from it by `lines` lines (or runs) of work.
struct Sessions {
    std::string work;
    std::string baseline;
    long lines;
};

static Program PROGRAMS[] = {
    {"tavix", TAVIX, {TAVIX_PATH, "-q", nullptr}},
    {"other", TAVIX, {"", "-q", nullptr}}, // the second build, when one is given
    {"calc", CALC, {CALC_PATH, "-q", "-p", nullptr}},
    {"bc", BC, {BC_PATH, "-l", "-q", nullptr}},
    {"gp", GP, {GP_PATH, "-q", "-f", nullptr}},
};
constexpr int PROGRAM_COUNT = sizeof PROGRAMS / sizeof PROGRAMS[0];
constexpr long REPLAY_RUNS = 100000; // enough that the loop outweighs a start's spread
constexpr long PIPED_LINES = 100000;

static std::string repeated(const char* line, long times) {
    std::string s;
    for (long i = 0; i < times; ++i)
        s += line;
    return s;
}

static std::string tavix_replay(long runs) {
    return "0 | put s\ndef s = s + 1\nexe 1:" + std::to_string(runs / 100) + " | 100\nc\nend\n";
}

static std::string for_loop(const char* format, long runs) {
    char text[160];
    std::snprintf(text, sizeof text, format, runs);
    return text;
}

static Sessions replay_sessions(Kind kind) {
    switch (kind) {
    case TAVIX:
        return {tavix_replay(REPLAY_RUNS), tavix_replay(100), REPLAY_RUNS - 100};
    case CALC:
        return {for_loop("s=0; for (i=0; i<%ld; i++) s=s+1;\nquit\n", REPLAY_RUNS),
                for_loop("s=0; for (i=0; i<%ld; i++) s=s+1;\nquit\n", 1), REPLAY_RUNS - 1};
    case BC:
        return {for_loop("s=0; for(i=0;i<%ld;i++) s=s+1\nquit\n", REPLAY_RUNS),
                for_loop("s=0; for(i=0;i<%ld;i++) s=s+1\nquit\n", 1), REPLAY_RUNS - 1};
    default:
        return {for_loop("s=0; for(i=1,%ld,s=s+1)\nquit\n", REPLAY_RUNS),
                for_loop("s=0; for(i=1,%ld,s=s+1)\nquit\n", 1), REPLAY_RUNS - 1};
    }
}

static Sessions piped_sessions(Kind kind) {
    const char* line = kind == TAVIX ? "1+1\n" : kind == BC ? "x=1+1\n" : "x=1+1;\n";
    const char* end = kind == TAVIX ? "end\n" : "quit\n";
    return {repeated(line, PIPED_LINES) + end, end, PIPED_LINES};
}

static Sessions start_sessions(Kind kind) {
    return {kind == TAVIX ? "end\n" : "quit\n", "", 1};
}

static bool write_file(const char* path, const std::string& text) {
    std::FILE* f = std::fopen(path, "w");
    if (f == nullptr) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

// Runs argv with standard input from input_path and its output read through a pipe to the
// end, as a user's pipe would take it.
static double run_program(const char* const* argv, const char* input_path) {
    int out_pipe[2];
    if (pipe(out_pipe) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input_path, O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out_pipe[1]);
    if (rc != 0) {
        close(out_pipe[0]);
        return -1;
    }
    char buf[65536];
    while (read(out_pipe[0], buf, sizeof buf) > 0) {
    }
    close(out_pipe[0]);
    int status;
    waitpid(pid, &status, 0);
    auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - start).count();
}

struct Case {
    const char* title;
    const char* unit; // "us" per line, or "ms" for the start
    Sessions (*sessions)(Kind kind);
    bool net_of_spawn; // the baseline is /bin/true, not a session of the program
    int inner;         // runs per repetition, for the short case
};

static const Case CASES[] = {
    {"replayed line (s = s + 1, 100,000 runs)", "us", replay_sessions, false, 1},
    {"piped line (1+1, 100,000 lines)", "us", piped_sessions, false, 1},
    {"start and end", "ms", start_sessions, true, 20},
};
constexpr int CASE_COUNT = sizeof CASES / sizeof CASES[0];

struct Cell {
    double work = 1e30;
    double baseline = 1e30;
    long lines = 1;
    bool ran = false;
};

static void measure_cell(const Case& c, int program, int index, Cell* cell) {
    static const char* const TRUE_ARGV[] = {"/bin/true", nullptr};
    Sessions s = c.sessions(PROGRAMS[program].kind);
    char work_path[64], baseline_path[64];
    std::snprintf(work_path, sizeof work_path, "work%d.in", index);
    std::snprintf(baseline_path, sizeof baseline_path, "baseline%d.in", index);
    if (!write_file(work_path, s.work) || !write_file(baseline_path, s.baseline)) return;
    cell->lines = s.lines;
    for (int i = 0; i < c.inner; ++i) {
        double work = run_program(PROGRAMS[program].argv, work_path);
        double base = c.net_of_spawn ? run_program(TRUE_ARGV, baseline_path)
                                     : run_program(PROGRAMS[program].argv, baseline_path);
        if (work < 0 || base < 0) return;
        cell->ran = true;
        if (work < cell->work) cell->work = work;
        if (base < cell->baseline) cell->baseline = base;
    }
}

static void print_table(const Cell cells[CASE_COUNT][PROGRAM_COUNT], const bool present[]) {
    std::printf("%-42s", "");
    for (int p = 0; p < PROGRAM_COUNT; ++p)
        if (present[p]) std::printf("%12s", PROGRAMS[p].name);
    std::printf("\n");
    for (int k = 0; k < CASE_COUNT; ++k) {
        std::printf("%-38s %3s", CASES[k].title, CASES[k].unit);
        double scale = CASES[k].unit[0] == 'm' ? 1e3 : 1e6;
        for (int p = 0; p < PROGRAM_COUNT; ++p) {
            if (!present[p]) continue;
            const Cell& c = cells[k][p];
            if (!c.ran)
                std::printf("%12s", "-");
            else
                std::printf("%12.3f", (c.work - c.baseline) * scale / static_cast<double>(c.lines));
        }
        std::printf("\n");
    }
}

int main(int argc, char** argv) {
    int repetitions = argc > 1 ? std::atoi(argv[1]) : 7;
    if (repetitions < 1) repetitions = 1;
    if (argc > 2) PROGRAMS[1].argv[0] = argv[2];
    char dir[] = "/tmp/line_speed_bench.XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) {
        std::perror("line_speed_bench: scratch directory");
        return 1;
    }
    bool present[PROGRAM_COUNT];
    for (int p = 0; p < PROGRAM_COUNT; ++p) {
        present[p] = PROGRAMS[p].argv[0][0] != '\0' && access(PROGRAMS[p].argv[0], X_OK) == 0;
        if (!present[p] && p != 1) std::printf("%s not found: passed over\n", PROGRAMS[p].name);
    }
    static Cell cells[CASE_COUNT][PROGRAM_COUNT];
    for (int r = 0; r < repetitions; ++r)
        for (int k = 0; k < CASE_COUNT; ++k)
            for (int p = 0; p < PROGRAM_COUNT; ++p)
                if (present[p]) measure_cell(CASES[k], p, k * PROGRAM_COUNT + p, &cells[k][p]);
    std::printf("minimum of %d interleaved repetitions, net of the baseline runs\n", repetitions);
    print_table(cells, present);
    for (int k = 0; k < CASE_COUNT; ++k)
        for (int p = 0; p < PROGRAM_COUNT; ++p) {
            char path[64];
            std::snprintf(path, sizeof path, "work%d.in", k * PROGRAM_COUNT + p);
            unlink(path);
            std::snprintf(path, sizeof path, "baseline%d.in", k * PROGRAM_COUNT + p);
            unlink(path);
        }
    (void)!chdir("/");
    rmdir(dir);
    return 0;
}
