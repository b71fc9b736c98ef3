// What the fuzz targets share: a scratch directory the run's files stay in, the console
// kept quiet, and a Ctrl-C that comes by itself when an input runs too long.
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
// A run that takes longer than 50 ms gets SIGINT, every 20 ms until it returns: an endless
// replay or a long computation is stopped the way a user would stop it.
void fuzz_arm_interrupts();
void fuzz_disarm_interrupts();
// Starts a quiet session at the given precision (groups of eight places).
void fuzz_start_session(int precision);
// Writes a file of the scratch directory (the constants file too).
void fuzz_write_file(const char* name, const std::uint8_t* data, std::size_t size);
