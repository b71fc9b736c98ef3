// The command line: tavix [--encoding=utf8|sjis] [-q|--quiet] [--no-history] [--help]
// [--version] [--]
// [result-file [log-file [function-file]]]. Options may stand anywhere before "--" and are
// not counted among the file names.
#pragma once

#include "platform/console.h"

constexpr int OPTION_FILES_MAX = 3;
constexpr int OPTION_ERROR_BYTES = 160;
constexpr int OPTION_ERROR_STATUS = 2; // exit status for a bad command line

struct ProgramOptions {
    bool encoding_given;
    TextEncoding encoding;
    bool quiet;      // no banner and no status display at start-up
    bool no_history; // the prompt's history is neither read nor kept
    bool help;
    bool version;
    int file_count;
    const char* files[OPTION_FILES_MAX]; // result, log and function-definition file
    bool too_many_files;                 // more than three names: none is to be opened
    char error[OPTION_ERROR_BYTES];      // "" when the command line is sound
};

// Fills options from argv; false (with options->error set) for an unknown option or a bad
// encoding. The caller prints the error and ends with OPTION_ERROR_STATUS. More than three
// file names are no error: the run goes on and opens none of them.
bool parse_options(int argc, const char* const* argv, ProgramOptions* options);

// The text --help prints, and the version --version prints.
const char* usage_text();
const char* version_text();
