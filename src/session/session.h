// The state of one calculator run: working parameters, the accumulator and memory table,
// the status block, the command line being worked on, the command queue and the files.
// Everything has a fixed place for the whole run.
#pragma once

#include <cstdint>
#include <cstdio>

#include "arith/renop.h"
#include "session/queue.h"

constexpr int LINE_BYTES = 128;        // 127 characters and a NUL
constexpr int SCRATCH_LINE_BYTES = 64; // a rewritten command
constexpr int NAME_FIELD_BYTES = 4096; // a whole path and a NUL: a cut name is another file
constexpr int MEMORY_REGION_WORDS = 26000;
constexpr int MEMORY_NAMES_COUNT = 52;
constexpr int ACCUMULATOR_WORDS = 200;
// renop's length limit, set at start-up: a product or quotient whose mantissa reaches
// GUARDED_WORDS words trips its length guard.
constexpr int LENGTH_LIMIT = 200;
constexpr int GUARDED_WORDS = LENGTH_LIMIT - 3;
constexpr const char* MEMORY_NAME_LIST = "ZabcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXY";

// A text file the user opened; a failed write is reported once.
struct UserFile {
    std::FILE* handle;
    char flag; // '1' while in use
    char name[NAME_FIELD_BYTES];
    bool write_failed;
};

// A script run (-e, -f): errors go to standard error with the number of the script line
// they came from, and the exit status says whether any line failed.
struct ScriptRun {
    bool active;
    int line; // the script line being worked on; 0 during start-up
    bool failed;
};

struct Session {
    // working parameters
    int precision;      // groups of eight decimal places, 0..50
    int display_digits; // multiple of 8
    int memory_size;    // words per memory
    int memory_count;   // slots, hidden slot 0 included
    bool plain_values;  // values on the console as scripts read them (-p)

    MpNumber* acc;
    Word* memory_region;
    MpNumber* name_table[MEMORY_NAMES_COUNT];

    char line[LINE_BYTES];
    char scratch[SCRATCH_LINE_BYTES];
    char* rest;          // next command of the current line, or nullptr
    char single_command; // '1' for a console line without "|"
    bool end_flag;
    int values_displayed; // since the current line began
    int acc_displays;     // accumulator displays since the last console line

    UserFile result;
    UserFile log;
    UserFile functions; // handle never kept open

    CommandQueue queue;
    ScriptRun script;
};
extern Session session;

// The storage block: the library's areas, the evaluator's, the accumulator and the memory
// region, laid out once at start-up (29100 words of it are used).
constexpr int STORAGE_WORDS = 32768;
extern Word storage[STORAGE_WORDS];
constexpr int PRSIZE = 512; // text forms of a number are built in chwrk
extern char chwrk[PRSIZE];
extern unsigned char cfhwrk[256]; // byte stack of the compiler and the evaluator

// The exponent results are kept at: the last unit of the precision.
inline int kept_exponent() {
    return -session.precision;
}
// The evaluator works one unit finer, and its result is cut to the kept exponent.
inline int work_exponent() {
    return kept_exponent() - 1;
}
inline MpNumber* memory_slot(int k) {
    return session.memory_region + k * session.memory_size;
}
