// Random key sessions: text in ASCII, Japanese and emoji, control keys, the escape sequences
// of a terminal's keys whole, cut short or made up, long pastes in one write, command lines
// of the command table (session_lines.cpp), window changes from 1x1 up and signals, with
// pauses between them; and the text form that keeps a session for replay.
#include <cctype>
#include <csignal>
#include <cstdio>
#include <sstream>

#include "key_actions.h"
#include "session_lines.h"

using session_lines::below;
using session_lines::chance;

static std::string pick(const std::vector<std::string>& v) {
    return v[below(int(v.size()))];
}

static std::string utf8_of(unsigned code) {
    std::string s;
    if (code < 0x80) {
        s += char(code);
    } else if (code < 0x800) {
        s += char(0xC0 | code >> 6);
        s += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        s += char(0xE0 | code >> 12);
        s += char(0x80 | (code >> 6 & 0x3F));
        s += char(0x80 | (code & 0x3F));
    } else {
        s += char(0xF0 | code >> 18);
        s += char(0x80 | (code >> 12 & 0x3F));
        s += char(0x80 | (code >> 6 & 0x3F));
        s += char(0x80 | (code & 0x3F));
    }
    return s;
}

static unsigned in_range(unsigned first, unsigned last) {
    return first + unsigned(below(int(last - first + 1)));
}

// Hiragana, katakana, kanji, half-width katakana, full-width forms, the ideographic space.
static std::string japanese_character() {
    switch (below(6)) {
    case 0:
        return utf8_of(in_range(0x3041, 0x3093));
    case 1:
        return utf8_of(in_range(0x30A1, 0x30F6));
    case 2:
        return utf8_of(in_range(0x4E00, 0x9FA5));
    case 3:
        return utf8_of(in_range(0xFF61, 0xFF9F));
    case 4:
        return utf8_of(in_range(0xFF01, 0xFF5E));
    default:
        return utf8_of(0x3000);
    }
}

// Emoji alone, with a variation selector, a skin tone or joined; a combining accent.
static std::string emoji() {
    std::string e = utf8_of(in_range(0x1F300, 0x1FAFF));
    switch (below(5)) {
    case 0:
        return e + utf8_of(0xFE0F);
    case 1:
        return e + utf8_of(in_range(0x1F3FB, 0x1F3FF));
    case 2:
        return e + utf8_of(0x200D) + utf8_of(in_range(0x1F300, 0x1F5FF));
    case 3:
        return "e" + utf8_of(in_range(0x0300, 0x036F));
    default:
        return e;
    }
}

static std::string printable_text() {
    std::string s;
    int kind = below(4);
    for (int n = 1 + below(kind == 0 ? 40 : 8); n > 0; n--) {
        if (kind == 0 || (kind == 3 && chance(50)))
            s += char(0x20 + below(95));
        else if (kind == 1 || kind == 3)
            s += japanese_character();
        else
            s += emoji();
    }
    return s;
}

// Any control byte but Ctrl-\, which ends the run by SIGQUIT at once and so is typed seldom.
static char control_byte() {
    int c = below(32);
    return char(c == 0x1C && !chance(5) ? 0x1D : c);
}

// The editing keys most of the time, any control byte now and then; Ctrl-D, which ends the
// run at an empty prompt, seldom.
static std::string control_key() {
    if (chance(20)) return std::string(1, chance(3) ? '\x7f' : control_byte());
    return pick({"\x01", "\x05", "\x02", "\x06", "\x08", "\x7f", "\x0b", "\x15",
                 "\x17", "\x19", "\x14", "\x0c", "\x12", "\x10", "\x0e", "\x09",
                 "\x09", "\r",   "\n",   "\x03", "\x07", "\x1a", "\x16"});
}

// The sequences a terminal sends for its keys: arrows, Home and End, Insert, Delete, the
// pages, the function keys, with modifiers, focus and paste brackets, a position report.
static const std::vector<std::string> KEY_SEQUENCES = {
    "\x1b[A",    "\x1b[B",    "\x1b[C",     "\x1b[D",    "\x1bOA",    "\x1bOB",    "\x1bOC",
    "\x1bOD",    "\x1b[H",    "\x1b[F",     "\x1bOH",    "\x1bOF",    "\x1b[1~",   "\x1b[4~",
    "\x1b[7~",   "\x1b[8~",   "\x1b[2~",    "\x1b[3~",   "\x1b[5~",   "\x1b[6~",   "\x1bOP",
    "\x1bOQ",    "\x1bOR",    "\x1bOS",     "\x1b[11~",  "\x1b[15~",  "\x1b[17~",  "\x1b[18~",
    "\x1b[19~",  "\x1b[20~",  "\x1b[21~",   "\x1b[23~",  "\x1b[24~",  "\x1b[1;5C", "\x1b[1;5D",
    "\x1b[1;3C", "\x1b[1;2A", "\x1b[3;5~",  "\x1b[1;5H", "\x1b[200~", "\x1b[201~", "\x1b[I",
    "\x1b[O",    "\x1b[Z",    "\x1b[24;80R"};

// Esc and a key (Alt-key): a letter mostly, any byte now and then.
static std::string escaped_key() {
    if (chance(70))
        return "\x1b" + std::string(1, char(chance(50) ? 'a' + below(26) : 'A' + below(26)));
    if (chance(50)) return "\x1b" + std::string(1, char(0x20 + below(95)));
    return "\x1b" + std::string(1, chance(12) ? control_byte() : char(0x20 + below(224)));
}

// A sequence cut short, one of made-up parameters, an overlong one, an OSC, bytes that are
// no UTF-8.
static std::string broken_sequence() {
    switch (below(7)) {
    case 0: {
        std::string s = pick(KEY_SEQUENCES);
        return s.substr(0, 1 + below(int(s.size()) - 1));
    }
    case 1: {
        std::string s = "\x1b[";
        for (int n = below(8); n > 0; n--)
            s += "0123456789;:?<="[below(15)];
        return s + char(0x40 + below(63));
    }
    case 2:
        return "\x1b[" + std::string(1 + below(400), '9') + pick({"A", "~", "C", ";5D"});
    case 3:
        return "\x1b]0;" + printable_text() + (chance(50) ? "\x07" : "\x1b\\");
    case 4:
        return chance(50) ? "\x1b\x1b" : "\x1bO";
    case 5: {
        std::string s = japanese_character();
        return s.substr(0, 1 + below(int(s.size()) - 1));
    }
    default:
        return std::string(1, char(0x80 + below(128)));
    }
}

// A long text in one write: pieces of text, keys and command lines, in paste brackets or not.
static std::string paste() {
    std::string s;
    for (size_t size = 100 + below(6000); s.size() < size;) {
        if (chance(15)) {
            std::string after;
            s += session_lines::line(&after) + "\r";
        } else {
            s += chance(90) ? printable_text() : pick(KEY_SEQUENCES);
        }
    }
    return chance(40) ? "\x1b[200~" + s + "\x1b[201~" : s;
}

// A command line whole with what it waits for, or its beginning only: cut anywhere or after
// a word, often with a Tab or two to complete the next word (a file's name after openr).
static std::string command_keys() {
    std::string after;
    std::string line = session_lines::line(&after);
    if (!chance(30)) return line + (chance(50) ? "\r" : "\n") + after;
    size_t cut = size_t(below(int(line.size()) + 1));
    size_t blank = line.rfind(' ', cut);
    if (chance(50) && blank != std::string::npos) cut = blank + 1;
    return line.substr(0, cut) + (chance(50) ? "" : chance(70) ? "\t" : "\t\t");
}

// Window sizes from 1x1 up, narrow ones most often.
static void window_size(int* rows, int* columns) {
    int kind = below(10);
    int most_rows = kind < 4 ? 4 : kind < 7 ? 30 : 100;
    int most_columns = kind < 4 ? 12 : kind < 7 ? 40 : 300;
    *rows = 1 + below(most_rows);
    *columns = 1 + below(most_columns);
}

static int pause_ms() {
    int kind = below(10);
    if (kind < 6) return below(6);
    if (kind < 9) return 5 + below(45);
    return 50 + below(350);
}

static void add(KeySession* s, KeyActionKind kind, std::string bytes = "", int first = 0,
                int second = 0) {
    s->actions.push_back(KeyAction{kind, std::move(bytes), first, second});
}

static void add_keys(KeySession* s, const std::string& keys) {
    if (!keys.empty()) add(s, KEY_WRITE, keys);
}

static void add_signal(KeySession* s) {
    int kind = below(10);
    if (kind < 5) {
        add(s, KEY_SIGNAL, "", SIGINT);
    } else if (kind < 7) {
        add(s, KEY_SIGNAL, "", SIGTSTP);
        add(s, KEY_WAIT, "", pause_ms());
        add(s, KEY_SIGNAL, "", SIGCONT);
    } else {
        add(s, KEY_SIGNAL, "", SIGWINCH);
    }
}

static void add_one_action(KeySession* s) {
    int kind = below(100);
    if (kind < 22) {
        add_keys(s, printable_text());
    } else if (kind < 40) {
        add_keys(s, control_key());
    } else if (kind < 52) {
        add_keys(s, pick(KEY_SEQUENCES));
    } else if (kind < 58) {
        add_keys(s, escaped_key());
    } else if (kind < 64) {
        add_keys(s, broken_sequence());
    } else if (kind < 67) {
        add_keys(s, paste());
    } else if (kind < 82) {
        add_keys(s, command_keys());
    } else if (kind < 93) {
        int rows, columns;
        window_size(&rows, &columns);
        add(s, KEY_RESIZE, "", rows, columns);
    } else {
        add_signal(s);
    }
}

KeySession key_session_of_seed(unsigned long long seed) {
    session_lines::seed(seed);
    KeySession s;
    window_size(&s.rows, &s.columns);
    if (chance(40)) s.rows = 24, s.columns = 80;
    s.sjis = chance(20);
    s.crowded = chance(20);
    for (int n = 20 + below(160); n > 0; n--) {
        add_one_action(&s);
        add(&s, KEY_WAIT, "", pause_ms());
    }
    int end = below(100);
    if (end < 88)
        add(&s, KEY_END);
    else if (end < 92)
        add(&s, KEY_SIGNAL, "", SIGTERM);
    else if (end < 96)
        add(&s, KEY_SIGNAL, "", SIGHUP);
    else
        add(&s, KEY_CLOSE);
    return s;
}

static const struct {
    int sig;
    const char* name;
} SIGNAL_NAMES[] = {{SIGINT, "INT"},     {SIGTSTP, "TSTP"}, {SIGCONT, "CONT"},
                    {SIGWINCH, "WINCH"}, {SIGTERM, "TERM"}, {SIGHUP, "HUP"}};

const char* key_signal_name(int sig) {
    for (const auto& s : SIGNAL_NAMES)
        if (s.sig == sig) return s.name;
    return "?";
}

int key_signal_of_name(const std::string& name) {
    for (const auto& s : SIGNAL_NAMES)
        if (name == s.name) return s.sig;
    return 0;
}

// The length of the UTF-8 character of two to four bytes at i, 0 when there is none.
static size_t utf8_length(const std::string& bytes, size_t i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    size_t n = c >= 0xC2 && c <= 0xDF   ? 2
               : c >= 0xE0 && c <= 0xEF ? 3
               : c >= 0xF0 && c <= 0xF4 ? 4
                                        : 0;
    if (n == 0 || i + n > bytes.size()) return 0;
    for (size_t k = 1; k < n; k++)
        if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

// Printable ASCII and whole UTF-8 characters as they are, every other byte and '\' as \xHH.
static std::string escaped(const std::string& bytes) {
    std::string s;
    for (size_t i = 0; i < bytes.size(); i++) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        size_t n = utf8_length(bytes, i);
        if (n > 0) {
            s += bytes.substr(i, n);
            i += n - 1;
        } else if (c >= 0x20 && c < 0x7F && c != '\\') {
            s += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            s += hex;
        }
    }
    // a blank at the end of a line is easily lost
    if (!s.empty() && s.back() == ' ') s.replace(s.size() - 1, 1, "\\x20");
    return s;
}

static bool unescaped(const std::string& text, std::string* bytes) {
    bytes->clear();
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '\\') {
            *bytes += text[i];
            continue;
        }
        if (text.compare(i, 2, "\\x") != 0 || i + 4 > text.size() ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 3])))
            return false;
        *bytes += char(std::stoi(text.substr(i + 2, 2), nullptr, 16));
        i += 3;
    }
    return true;
}

std::string key_session_text(const KeySession& s) {
    std::ostringstream out;
    out << "window " << s.rows << " " << s.columns << "\n";
    if (s.sjis) out << "encoding sjis\n";
    if (s.crowded) out << "folder crowded\n";
    for (const KeyAction& a : s.actions) {
        switch (a.kind) {
        case KEY_WRITE:
            out << "keys " << escaped(a.bytes) << "\n";
            break;
        case KEY_WAIT:
            out << "wait " << a.first << "\n";
            break;
        case KEY_RESIZE:
            out << "resize " << a.first << " " << a.second << "\n";
            break;
        case KEY_SIGNAL:
            out << "signal " << key_signal_name(a.first) << "\n";
            break;
        case KEY_CLOSE:
            out << "close\n";
            break;
        case KEY_END:
            out << "end\n";
            break;
        }
    }
    return out.str();
}

static bool parse_line(const std::string& line, KeySession* s) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "keys") {
        KeyAction a{KEY_WRITE, "", 0, 0};
        if (line.size() < 6 || !unescaped(line.substr(5), &a.bytes)) return false;
        s->actions.push_back(a);
        return true;
    }
    KeyAction a{KEY_WAIT, "", 0, 0};
    if (word == "window") return bool(in >> s->rows >> s->columns);
    if (word == "encoding") {
        if (!(in >> word) || (word != "sjis" && word != "utf8")) return false;
        s->sjis = word == "sjis";
        return true;
    }
    if (word == "folder") {
        s->crowded = (in >> word) && word == "crowded";
        return s->crowded;
    }
    if (word == "wait") {
        if (!(in >> a.first)) return false;
    } else if (word == "resize") {
        a.kind = KEY_RESIZE;
        if (!(in >> a.first >> a.second)) return false;
    } else if (word == "signal") {
        a.kind = KEY_SIGNAL;
        if (!(in >> word) || (a.first = key_signal_of_name(word)) == 0) return false;
    } else if (word == "close") {
        a.kind = KEY_CLOSE;
    } else if (word == "end") {
        a.kind = KEY_END;
    } else {
        return false;
    }
    s->actions.push_back(a);
    return true;
}

bool key_session_parse(const std::string& text, KeySession* s, std::string* error) {
    *s = KeySession{};
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); number++) {
        if (line.empty() || line[0] == '#') continue;
        if (!parse_line(line, s)) {
            *error = "line " + std::to_string(number) + ": " + line;
            return false;
        }
    }
    return true;
}
