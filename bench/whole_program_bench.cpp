// The whole program as a user meets it: start tavix, evaluate one expression, end; and the
// time from start to the first prompt. bc -l does the same work in the same run as the
// yardstick.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

struct Child {
    pid_t pid;
    int input;  // the child's standard input
    int output; // the child's standard output
};

static bool spawn_child(const char* const* argv, Child* child)
{
    int in_pipe[2], out_pipe[2];
    if (pipe(in_pipe) != 0) return false;
    if (pipe(out_pipe) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, in_pipe[1]);
    posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
    int rc = posix_spawn(&child->pid, argv[0], &actions, nullptr, const_cast<char**>(argv),
                         environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in_pipe[0]);
    close(out_pipe[1]);
    child->input = in_pipe[1];
    child->output = out_pipe[0];
    return rc == 0;
}

// Reads the child's output until text has appeared (nullptr: until its end).
static bool read_until(int fd, const char* text)
{
    std::string seen;
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return text == nullptr;
        seen.append(buf, static_cast<size_t>(n));
        if (text != nullptr && seen.find(text) != std::string::npos) return true;
    }
}

static void finish_child(Child* child)
{
    close(child->input);
    read_until(child->output, nullptr);
    close(child->output);
    int status;
    waitpid(child->pid, &status, 0);
}

static void run_once(benchmark::State& state, const char* const* argv, const char* session)
{
    Child child;
    if (!spawn_child(argv, &child)) {
        state.SkipWithError("cannot start the program");
        return;
    }
    (void)!write(child.input, session, std::strlen(session));
    finish_child(&child);
}

static const char* const tavix_argv[] = {TAVIX_PATH, nullptr};
static const char* const bc_argv[] = {BC_PATH, "-l", "-q", nullptr};

static void BM_tavix_one_expression(benchmark::State& state)
{
    for (auto _ : state) run_once(state, tavix_argv, "1+2\nend\n");
}

static void BM_bc_one_expression(benchmark::State& state)
{
    for (auto _ : state) run_once(state, bc_argv, "1+2\nquit\n");
}

// From the start to the first prompt on tavix's output; the rest of the run is not timed.
static void BM_tavix_start_to_prompt(benchmark::State& state)
{
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Child child;
        if (!spawn_child(tavix_argv, &child)) {
            state.SkipWithError("cannot start tavix");
            return;
        }
        bool prompted = read_until(child.output, "[コマンド]");
        auto end = std::chrono::steady_clock::now();
        finish_child(&child);
        if (!prompted) {
            state.SkipWithError("tavix showed no prompt");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

// bc has no prompt: its start and end with nothing to do bound its start-up from above.
static void BM_bc_start_and_quit(benchmark::State& state)
{
    for (auto _ : state) run_once(state, bc_argv, "quit\n");
}

BENCHMARK(BM_tavix_one_expression)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bc_one_expression)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tavix_start_to_prompt)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bc_start_and_quit)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
