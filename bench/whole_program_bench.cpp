// The whole program as a user meets it: start tavix, evaluate one expression, end; the time
// from start to the first prompt; and a session that sets 400 places and evaluates twelve
// functions. bc -l and calc do the same work in the same run as the yardsticks.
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

static bool spawn_child(const char* const* argv, Child* child) {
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
    int rc =
        posix_spawn(&child->pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in_pipe[0]);
    close(out_pipe[1]);
    child->input = in_pipe[1];
    child->output = out_pipe[0];
    return rc == 0;
}

// Reads the child's output until text has appeared (nullptr: until its end).
static bool read_until(int fd, const char* text) {
    std::string seen;
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return text == nullptr;
        seen.append(buf, static_cast<size_t>(n));
        if (text != nullptr && seen.find(text) != std::string::npos) return true;
    }
}

static void finish_child(Child* child) {
    close(child->input);
    read_until(child->output, nullptr);
    close(child->output);
    int status;
    waitpid(child->pid, &status, 0);
}

static void run_once(benchmark::State& state, const char* const* argv, const char* session) {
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
static const char* const calc_argv[] = {CALC_PATH, "-q", "-p", nullptr};

static void BM_tavix_one_expression(benchmark::State& state) {
    for (auto _ : state)
        run_once(state, tavix_argv, "1+2\nend\n");
}

static void BM_bc_one_expression(benchmark::State& state) {
    for (auto _ : state)
        run_once(state, bc_argv, "1+2\nquit\n");
}

// From the start to the first prompt on tavix's output; the rest of the run is not timed.
static void BM_tavix_start_to_prompt(benchmark::State& state) {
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
static void BM_bc_start_and_quit(benchmark::State& state) {
    for (auto _ : state)
        run_once(state, bc_argv, "quit\n");
}

// The twelve functions of bench/funcs at 400 places, start and end included.
static void BM_tavix_twelve_functions_at_400(benchmark::State& state) {
    for (auto _ : state)
        run_once(state, tavix_argv,
                 "scale\n50\nsqrt(2)\nexp(1.5)\nlog(2.5)\nsin(1)\ncos(1)\ntan(1)\natan(0.5)\n"
                 "asin(0.5)\nacos(0.5)\n2.5^1.7\n1.5^25\nfact(1000)\nend\n");
}

static void BM_calc_twelve_functions_at_400(benchmark::State& state) {
    for (auto _ : state)
        run_once(state, calc_argv,
                 "epsilon(1e-400); sqrt(2); exp(1.5); ln(2.5); sin(1); cos(1); tan(1); atan(0.5);"
                 " asin(0.5); acos(0.5); power(2.5,1.7); 1.5^25; fact(1000);\n");
}

BENCHMARK(BM_tavix_one_expression)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bc_one_expression)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tavix_start_to_prompt)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bc_start_and_quit)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tavix_twelve_functions_at_400)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_calc_twelve_functions_at_400)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
