// What a command came to: success, or the failure whose message the user sees. Handlers return
// a Status and the dispatcher reports it; the texts are in the message table (messages.cpp).
#pragma once

enum Status {
    ST_OK,
    ST_STOPPED,  // a condition that does not hold: the replay stops, silently
    ST_REPORTED, // a failure whose message, naming a file, has been printed already
    // memories, values and arguments
    ST_CANNOT_STORE,
    ST_NOT_SET,
    ST_BAD_MEMORY,
    ST_BAD_ARGUMENT,
    ST_SUBJECT_NOT_SET,
    ST_BAD_NUMBER,
    ST_MEMORY_OPERATION_FAILED, // %d: the memory
    // expressions
    ST_COMMAND_ERROR,
    ST_DATA_ERROR,
    ST_OVERFLOW,
    ST_LENGTH_GUARD,
    ST_INTERRUPTED,
    // stored functions and their file
    ST_CANNOT_EXPAND,
    ST_NO_SUCH_FUNCTION,
    ST_EDIT_REFUSED,
    ST_UNUSABLE_BYTE,
    ST_UNUSABLE_LINE, // %d: the line of the insertion or the file
    ST_NOTHING_TO_SAVE,
    ST_BAD_SAVE_MODE,
    ST_SAVE_FILE_FAILED,
    ST_ALREADY_DEFINED,
    ST_CANNOT_DEFINE,
    ST_NOT_DEFINED,
    // the result and log files, the command line, the constants file
    ST_ALREADY_OPEN,
    ST_CANNOT_OPEN,
    ST_NOT_OPEN,
    ST_WRITE_FAILED, // followed by the file's name
    ST_READ_FAILED,  // followed by the file's name
    ST_LINE_TOO_LONG,
    ST_NUL_IN_LINE,
    ST_NO_CONSTANTS,
    ST_BAD_CONSTANTS,         // after the file's name
    ST_CONSTANTS_PASSED_OVER, // after the file's name
    ST_SCALE_REFUSED,         // a script's answer to a dialogue that it did not take
    ST_DISPSIZE_REFUSED,
    ST_MEMSIZE_NOT_CONFIRMED,
    ST_MEMSIZE_REFUSED,
    ST_CLEAR_NOT_CONFIRMED,
    ST_PAUSE_REFUSED,
    ST_END_LEAVES, // after the error of quit, exit or q
    ST_COUNT
};
