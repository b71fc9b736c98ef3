// What the key fuzzer does to a tavix at a terminal: writes of keys, pauses, window changes
// and signals, in order, and how the session is ended. A session is made from a seed
// (key_actions.cpp) and kept as a text file, one action a line, that replays it exactly:
//
//   window 24 80        the window at the start (rows, columns)
//   encoding sjis       the run's encoding, utf8 unless said
//   folder crowded      the current folder holds some 20 KB of long file names
//   keys abc\x1b[D      one write; bytes outside printable ASCII and '\' as \xHH
//   wait 20             milliseconds, reading what the terminal shows
//   resize 3 8          TIOCSWINSZ on the terminal, then SIGWINCH
//   signal INT          a signal to tavix: INT, TSTP, CONT, WINCH, TERM or HUP
//   close               the terminal closed (a hangup)
//   end                 the run ended from whatever it waits for: Ctrl-C, then end
//
// Lines starting with # are comments. TERM, HUP, close and end are last.
#pragma once

#include <string>
#include <vector>

enum KeyActionKind { KEY_WRITE, KEY_WAIT, KEY_RESIZE, KEY_SIGNAL, KEY_CLOSE, KEY_END };

struct KeyAction {
    KeyActionKind kind;
    std::string bytes; // KEY_WRITE
    int first = 0;     // milliseconds, rows or the signal
    int second = 0;    // columns
};

struct KeySession {
    int rows = 24;
    int columns = 80;
    bool sjis = false;
    bool crowded = false;
    std::vector<KeyAction> actions;
};

// The session of a seed; the same seed gives the same session.
KeySession key_session_of_seed(unsigned long long seed);

std::string key_session_text(const KeySession& session);
// False, with the line and what is wrong in error, for a text that is not a session.
bool key_session_parse(const std::string& text, KeySession* session, std::string* error);

// The name of a signal the sessions send ("INT"), and back (0 for another name).
const char* key_signal_name(int sig);
int key_signal_of_name(const std::string& name);
