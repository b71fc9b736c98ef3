// The command line: options (see usage_text) may stand anywhere before "--" and are not
// counted among the up to three file names: result-file, log-file, function-file.
#pragma once

#include "platform/console.h"

constexpr int OPTION_FILES_MAX = 3;
constexpr int OPTION_ERROR_BYTES = 160;
constexpr int OPTION_ERROR_STATUS = 2; // exit status for a bad command line
constexpr int SCRIPT_SOURCES_MAX = 256;

// One piece of a script, in the order given: a line (-e) or the lines of a file (-f, "-"
// being standard input).
struct ScriptSource {
    bool is_file;
    const char* text; // the line, or the file's name
};

// The settings given at start, as typed: checked as the dialogues check their answers.
struct StartSettings {
    const char* scale;    // groups of eight places; nullptr when not given
    const char* dispsize; // display digits
    const char* memsize;  // words of a memory
};

struct ProgramOptions {
    bool encoding_given;
    TextEncoding encoding;
    bool quiet;      // no banner and no status display at start-up
    bool no_history; // the prompt's history is neither read nor kept
    bool plain;      // values shown as a script reads them
    bool help;
    bool version;
    StartSettings settings;
    int file_count;
    const char* files[OPTION_FILES_MAX]; // result, log and function-definition file
    bool too_many_files;                 // more than three names: none is to be opened
    int script_count;                    // -e and -f given: the run is a script
    ScriptSource script[SCRIPT_SOURCES_MAX];
    char error[OPTION_ERROR_BYTES]; // "" when the command line is sound
};

// Fills options from argv; false (with options->error set) for an unknown option, a long
// option shortened, a bad encoding, an option without its argument, or more than
// SCRIPT_SOURCES_MAX of -e and -f. The caller prints the error and ends with
// OPTION_ERROR_STATUS. More than three file names are no error: the run goes on and opens
// none of them.
bool parse_options(int argc, const char* const* argv, ProgramOptions* options);

// The text --help prints, and the version --version prints.
const char* usage_text();
const char* version_text();
