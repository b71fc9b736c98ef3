// What the fuzz targets share: a scratch directory the run's files stay in, the console
// kept quiet, and a watch that counts a command running too long as a hang.
#pragma once

#include <cstddef>
#include <cstdint>

// Makes a fresh scratch directory, moves into it, copies the constants file there and sends
// standard output to /dev/null. Call once, from LLVMFuzzerInitialize.
void fuzz_enter_scratch();
// Removes every file of the scratch directory but the constants file.
void fuzz_clear_scratch();
// Makes bytes the next standard input of the process (the console layer's buffer emptied).
void fuzz_set_stdin(const std::uint8_t* data, std::size_t size);
// The watch over one input. Every command gets FUZZ_COMMAND_LIMIT_MS; one that runs longer
// (or an input that runs that long between two commands) is a hang: it is reported and the
// process aborts, so that libFuzzer keeps the input as a finding. No Ctrl-C comes by itself:
// a computation that would need one is a finding, not a pass. The longest a command may
// rightly take (an integer power's 32767 products of a long base: half a second in a release
// build) runs some twenty times slower under the fuzzing instrumentation; a loop that never
// ends is caught all the same.
constexpr int FUZZ_COMMAND_LIMIT_MS = 30000;
void fuzz_watch_begin();   // an input begins (and with it its first command)
void fuzz_watch_command(); // the next command begins
void fuzz_watch_end();     // the input is done; a Ctrl-C flag left over is cleared
// Milliseconds since the input began.
long long fuzz_input_ms();
// The terminal layer's signal handlers, leaving SIGALRM to libFuzzer's -timeout.
void fuzz_terminal_init();
// Starts a quiet session at the given precision (groups of eight places).
void fuzz_start_session(int precision);
// Writes a file of the scratch directory (the constants file too).
void fuzz_write_file(const char* name, const std::uint8_t* data, std::size_t size);
