// Tab at the prompt: the word before the cursor completed from the names that may stand
// there. Which names those are is the command interpreter's knowledge (CompletionSource);
// where the word begins and the file names are found here.
#pragma once

// COMPLETE_FILE: the file name is the whole argument; COMPLETE_LAST_FILE: it is the
// argument's last word (after a selector and options, as savex takes them).
enum CompletionKind { COMPLETE_COMMAND, COMPLETE_NAME, COMPLETE_FILE, COMPLETE_LAST_FILE };

struct CompletionSource {
    // The kind of word after the first length bytes of command (a command's text from its
    // first non-blank; length 0: the word begins the command).
    CompletionKind (*kind_after)(const char* command, int length);
    // The names of a kind (not files), one by index from 0; nullptr after the last.
    const char* (*name)(CompletionKind kind, int index);
};

void completion_set_source(const CompletionSource* source);

constexpr int COMPLETION_BYTES = 512;
constexpr int COMPLETION_LIST_BYTES = 8192;
constexpr int COMPLETION_MATCHES_MAX = 512;

struct Completion {
    int word_length;               // bytes of the word before the cursor
    char common[COMPLETION_BYTES]; // the longest start the matches share, the word included
    int count;                     // matches, all of them
    int listed;                    // those kept in shown; the rest did not fit
    const char* shown[COMPLETION_MATCHES_MAX]; // each match kept, as listed, sorted
    char storage[COMPLETION_LIST_BYTES];
    int storage_used;
};

// Completes the word that ends the text before the cursor (run-encoding bytes, a line of
// the prompt).
void complete_word(const char* before, Completion* out);
