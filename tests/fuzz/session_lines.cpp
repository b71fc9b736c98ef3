// Random command lines for tavix, from its command table: every command with its argument
// forms, numbers large and small, memory ranges, "|" and "!", and the dialogue answers and
// keys that the commands wait for. The same seed gives the same lines.
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "session_lines.h"
#include "shell/command_table.h"

namespace session_lines {

static std::mt19937_64 rng;

void seed(unsigned long long value) {
    rng.seed(value);
}

int below(int n) {
    return static_cast<int>(rng() % static_cast<unsigned>(n));
}
bool chance(int percent) {
    return below(100) < percent;
}
template <typename T> static const T& pick(const std::vector<T>& v) {
    return v[below(int(v.size()))];
}

static std::string digits(int n) {
    std::string s(1, char('1' + below(9)));
    for (int i = 1; i < n; i++)
        s += char('0' + below(10));
    return s;
}

// Numbers of every size: small integers, long integers and fractions, tiny values, signs.
static std::string number() {
    switch (below(8)) {
    case 0:
        return std::to_string(below(10));
    case 1:
        return std::to_string(below(1000));
    case 2:
        return digits(1 + below(130));
    case 3:
        return digits(1 + below(20)) + "." + digits(1 + below(90));
    case 4:
        return "0." + std::string(below(120), '0') + digits(1 + below(10));
    case 5:
        return "-" + digits(1 + below(30));
    case 6:
        return std::to_string(below(70000));
    default:
        return digits(1 + below(8)) + "." + digits(1 + below(8));
    }
}

static const std::string LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

static std::string memory() {
    if (chance(50)) return std::string(1, LETTERS[below(int(LETTERS.size()))]);
    return std::to_string(chance(80) ? below(60) : below(4000));
}

static std::string range() {
    if (chance(50)) return memory() + " " + memory();
    return memory() + "-" + memory();
}

static std::string memory_argument() {
    switch (below(4)) {
    case 0:
        return "";
    case 1:
        return " " + memory();
    case 2:
        return " " + range();
    default:
        return " " + number();
    }
}

std::string expression(int depth) {
    static const std::vector<std::string> functions = {"sin",  "cos", "tan", "atan", "asin",
                                                       "acos", "log", "exp", "sqrt", "fact",
                                                       "abs",  "int", "iup", "idw"};
    static const std::vector<std::string> operators = {"+", "-", "*", "/", "^"};
    int kind = depth > 3 ? below(3) : below(7);
    switch (kind) {
    case 0:
        return number();
    case 1:
        return std::string(1, LETTERS[below(51)]);
    case 2:
        return chance(50) ? "pai" : "!";
    case 3:
        return pick(functions) + "(" + expression(depth + 1) + ")";
    case 4:
        return "(" + expression(depth + 1) + ")";
    case 5:
        return "-" + expression(depth + 1);
    default:
        return expression(depth + 1) + pick(operators) + expression(depth + 1);
    }
}

static std::string file_name() {
    static const std::vector<std::string> names = {"r.txt",
                                                   "l.log",
                                                   "f.txt",
                                                   "g.txt",
                                                   "long-name-of-a-file-of-functions.txt",
                                                   "sub/x.txt",
                                                   "sub",
                                                   "ああああああああああああ",
                                                   "/dev/zero",
                                                   "fifo",
                                                   ""};
    return pick(names);
}

static std::string function_number() {
    return std::to_string(chance(85) ? below(12) : below(1100));
}

static std::string list_selector() {
    switch (below(6)) {
    case 0:
        return "";
    case 1:
        return " " + function_number();
    case 2:
        return " + " + function_number();
    case 3:
        return " - " + function_number();
    case 4:
        return " o " + function_number();
    default:
        return " n " + function_number();
    }
}

// Keys of the line editor: letters, cursor and function keys, delete, insert, Enter.
static std::string editor_keys() {
    static const std::vector<std::string> keys = {
        "x",    "1",    "+",        "|",        "\x1b[C", "\x1b[D", "\x1b[3~", "\x1b[2~",
        "\x7f", "\x08", "\x1b[18~", "\x1b[21~", "\x04",   "\x09",   "\x0c",    "あ"};
    std::string s;
    for (int n = below(12); n > 0; n--)
        s += pick(keys);
    return s + (chance(90) ? "\n" : "\x1b[21~");
}

static std::string key() {
    return pick(std::vector<std::string>{" ", "c", "x", "\n", "q"});
}

// The text of a command (without the line break) and what it waits for after the line.
struct Command {
    std::string text;
    std::string after;
};

static std::string answer_of_dialogue(int code) {
    switch (code) {
    case CMD_SCALE:
        return chance(80) ? std::to_string(below(60)) + "\n" : number() + "\n\n";
    case CMD_DISPSIZE:
        return chance(80) ? std::to_string(below(500)) + "\n\n" : "\n";
    case CMD_MEMSIZE:
        return chance(60) ? "go\n" + std::to_string(below(600)) + "\n20\n" : "no\n";
    case CMD_CLEAR:
        return chance(50) ? "clear\n" : "no\n";
    default:
        return "";
    }
}

// One command of the code with one of its argument forms; false for a code it does not know.
static bool make_command(int code, Command* c) {
    std::string name = command_name(code) != nullptr ? command_name(code) : "";
    c->after = answer_of_dialogue(code);
    switch (code) {
    case CMD_PUT:
    case CMD_GET:
    case CMD_DISP:
    case CMD_DISPN:
    case CMD_ADD:
    case CMD_SUB:
    case CMD_MUL:
    case CMD_DIV:
    case CMD_POWER:
    case CMD_ADDM:
    case CMD_SUBM:
    case CMD_MULM:
    case CMD_DIVM:
    case CMD_POWERM:
    case CMD_ADDACM:
    case CMD_SUBACM:
    case CMD_MULACM:
    case CMD_DIVACM:
    case CMD_POWERACM:
        c->text = name + memory_argument();
        return true;
    case CMD_ROUND:
    case CMD_RNDUP:
    case CMD_RNDDW:
    case CMD_RND:
    case CMD_RUP:
    case CMD_RDW:
        c->text = name + (chance(70) ? " " + std::to_string(below(80)) : "");
        return true;
    case CMD_GTZ:
    case CMD_GEZ:
    case CMD_EQZ:
    case CMD_LEZ:
    case CMD_LTZ:
    case CMD_NQZ:
        c->text = name + (chance(60) ? " " + memory() : "");
        return true;
    case CMD_HELP: {
        int other = 1 + below(CMD_EDC);
        const char* page = command_name(other);
        bool all = chance(20);
        c->text = all ? "help all" : "help " + std::string(page != nullptr ? page : "sin");
        for (int i = all ? 48 : 2; i > 0; i--)
            c->after += key(); // the index waits twice
        return true;
    }
    case CMD_SCALE:
    case CMD_END:
    case CMD_CLEAR:
    case CMD_MEMSIZE:
    case CMD_INF:
    case CMD_CR:
    case CMD_CLOSER:
    case CMD_CLOSEL:
    case CMD_DISPSIZE:
    case CMD_CLOSEX:
        c->text = name;
        return true;
    case CMD_DISPX:
        c->text = name;
        for (int i = 0; i < 3; i++)
            c->after += key();
        return true;
    case CMD_PAUSE:
        c->text = name;
        c->after = key();
        return true;
    case CMD_MEMORYADDRESS:
        c->text = name;
        c->after = key() + key();
        return true;
    case CMD_DEF:
        c->text = "def " + expression() + (chance(30) ? " | put a" : "");
        return true;
    case CMD_DQUOTE:
        c->text = "\"text " + number();
        return true;
    case CMD_SQUOTE:
        c->text = "'text " + number() + "'";
        return true;
    case CMD_COLON:
        c->text = ": comment";
        return true;
    case CMD_REM:
        c->text = "rem comment";
        return true;
    case CMD_ASSIGN:
        c->text = "= " + expression();
        return true;
    case CMD_EQUAL:
        c->text = "equal " + expression();
        return true;
    case CMD_OPENR:
    case CMD_OPENL:
    case CMD_OPENX:
        c->text = name + " " + file_name();
        return true;
    case CMD_SAVEX:
        c->text = "savex" + (chance(40) ? std::string(" all") : list_selector()) +
                  pick(std::vector<std::string>{"", " /a", " /w", " /x"}) + " " + file_name();
        return true;
    case CMD_LOADX:
        c->text = "loadx" + (chance(30) ? " /" + function_number() : "") +
                  (chance(60) ? " " + function_number() : "") +
                  (chance(40) ? " " + function_number() : "");
        return true;
    case CMD_RTV:
    case CMD_EDC:
        c->text = name + (chance(80) ? " " + function_number() : "");
        c->after = editor_keys();
        return true;
    case CMD_INS:
        c->text = "ins" + (chance(50) ? " " + function_number() : "");
        for (int n = below(4); n > 0; n--)
            c->after += expression() + "\n";
        c->after += chance(80) ? "/e\n" : "\n";
        return true;
    case CMD_DISPC:
    case CMD_DELC:
        c->text = name + list_selector();
        for (int i = 0; i < 3; i++)
            c->after += key();
        return true;
    case CMD_EXE: {
        c->text = "exe";
        for (int n = 1 + below(3); n > 0; n--)
            c->text += " " + function_number() + ":" + std::to_string(below(4));
        // 0 rounds run 65536 rounds: long by design, not a hang, so none is asked for
        if (chance(50)) c->text += " | " + std::to_string(1 + below(3));
        c->after = key() + key();
        return true;
    }
    case CMD_EXPRESSION:
        c->text =
            chance(30) ? std::string(1, LETTERS[below(51)]) + " = " + expression() : expression();
        return true;
    default:
        return false;
    }
}

// Every named command of the table, and the commands without a name.
static std::vector<int> command_codes() {
    std::vector<int> codes = {CMD_EXPRESSION, CMD_DQUOTE, CMD_SQUOTE, CMD_COLON, CMD_ASSIGN};
    for (int code = 1; code <= CMD_MEMORYADDRESS; code++)
        if (command_name(code) != nullptr) codes.push_back(code);
    return codes;
}

const char* missing_command() {
    for (int code : command_codes()) {
        Command c;
        if (!make_command(code, &c))
            return command_name(code) != nullptr ? command_name(code) : "?";
    }
    return nullptr;
}

std::string line(std::string* after) {
    static const std::vector<int> codes = command_codes();
    int commands = chance(70) ? 1 : 2 + below(4);
    std::string text;
    after->clear();
    int previous = 0;
    for (int i = 0; i < commands; i++) {
        int code = chance(30) ? CMD_EXPRESSION : pick(codes);
        // end, rtv, edc, ins and def are only themselves first on a typed line
        if (code == CMD_END && chance(90)) code = CMD_INF;
        Command c;
        make_command(code, &c);
        // exe takes a number after its "|" as its rounds: keep those few
        if (previous == CMD_EXE && std::isdigit(static_cast<unsigned char>(c.text[0])))
            c.text = "(" + c.text + ")";
        if (i > 0) text += chance(90) ? " | " : "|";
        text += c.text;
        previous = code;
        *after += c.after;
    }
    return text;
}

} // namespace session_lines
