// The message table: one row per status, keyed by the status and checked by key.
#include "session/messages.h"

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "session/session.h"

static constexpr int SCRIPT_MESSAGE_BYTES = 512;

struct Message {
    Status status;
    const char* text; // "" for a status that prints nothing
};

static constexpr Message messages[] = {
    {ST_OK, ""},
    {ST_STOPPED, ""},
    {ST_REPORTED, ""},
    {ST_CANNOT_STORE, "ｅｒｒｏｒ　格納できません"},
    {ST_NOT_SET, "ｅｒｒｏｒ　値が設定されてない"},
    {ST_BAD_MEMORY, "ｅｒｒｏｒ　メモリ番号の誤り"},
    {ST_BAD_ARGUMENT, "ｅｒｒｏｒ　引数の誤り"},
    {ST_SUBJECT_NOT_SET, "ｅｒｒｏｒ　値が設定されてません"},
    {ST_BAD_NUMBER, "ｅｒｒｏｒ　指定番号の誤り"},
    {ST_MEMORY_OPERATION_FAILED, "\n 演算エラー ﾒﾓﾘ(%d)"},
    {ST_COMMAND_ERROR, " **** command error ***** "},
    {ST_DATA_ERROR, " **** data error ***** "},
    {ST_OVERFLOW, " **** overflow ****"},
    {ST_LENGTH_GUARD, "\nｅｒｒｏｒ　演算の桁数が制限を超えました"},
    {ST_INTERRUPTED, "\n・・中断します"},
    {ST_CANNOT_EXPAND, "ｅｒｒｏｒ　関数を展開できません"},
    {ST_NO_SUCH_FUNCTION, "ｅｒｒｏｒ　該当の関数はありません"},
    {ST_EDIT_REFUSED, "\n ｅｒｒｏｒ コマンドの変更はできません"},
    {ST_UNUSABLE_BYTE, "ｅｒｒｏｒ　関数に使えないバイトがあります"},
    {ST_UNUSABLE_LINE, "ｅｒｒｏｒ　%d行目に関数に使えないバイトがあります"},
    {ST_NOTHING_TO_SAVE, "\nｅｒｒｏｒ　セ－ブ対象の関数がない"},
    {ST_BAD_SAVE_MODE, "\nｅｒｒｏｒ　a/w（追加/上書き)オプションの誤り"},
    {ST_SAVE_FILE_FAILED, "\nｅｒｒｏｒ　指定のファイルがオ－プンできない"},
    {ST_ALREADY_DEFINED, "ｅｒｒｏｒ　既に定義されています"},
    {ST_CANNOT_DEFINE, "ｅｒｒｏｒ　定義できません"},
    {ST_NOT_DEFINED, "ｅｒｒｏｒ　定義されてません"},
    {ST_ALREADY_OPEN, "ｅｒｒｏｒ　既にオープンされています"},
    {ST_CANNOT_OPEN, "ｅｒｒｏｒ　オープンできません"},
    {ST_NOT_OPEN, "ｅｒｒｏｒ　オープンされていません"},
    {ST_WRITE_FAILED, "\nｅｒｒｏｒ　ファイルに書き込めません  "},
    {ST_READ_FAILED, "\nｅｒｒｏｒ　ファイルを読み込めません  "},
    {ST_LINE_TOO_LONG, "ｅｒｒｏｒ　コマンド行が長すぎます（127バイトまで）"},
    {ST_NUL_IN_LINE, "ｅｒｒｏｒ　コマンド行に NUL バイトがあります"},
    {ST_NO_CONSTANTS, "\n 定数ファイル renopnum.cn2 が見つかりません（pai は使えません）"},
    {ST_BAD_CONSTANTS, " が壊れているか不完全です（pai は使えません）"},
    {ST_CONSTANTS_PASSED_OVER, " が壊れているか不完全です（次の場所を探します）"},
    {ST_SCALE_REFUSED, "ｅｒｒｏｒ　scale の答えの誤り（0 から 50 の整数、計算精度は元のまま）"},
    {ST_DISPSIZE_REFUSED,
     "ｅｒｒｏｒ　dispsize の答えの誤り（10 から 464 の整数、表示桁数は元のまま）"},
    {ST_MEMSIZE_NOT_CONFIRMED,
     "ｅｒｒｏｒ　memsize の答えが'go'でない（メモリテーブルは元のまま）"},
    {ST_MEMSIZE_REFUSED,
     "ｅｒｒｏｒ　memsize の答えの誤り（10 から 509、メモリテーブルは元のまま）"},
    {ST_CLEAR_NOT_CONFIRMED, "ｅｒｒｏｒ　clear の答えが'clear'でない（メモリテーブルは元のまま）"},
    {ST_PAUSE_REFUSED, "ｅｒｒｏｒ　pause の答えの誤り（'c'か'x'、繰返しを中断します）"},
    {ST_END_LEAVES, "\n 終了するには end を入力してください"},
};

// Each row stands at the place of its status, so a status finds its text by its own value.
static constexpr bool one_row_per_status_in_order() {
    if (sizeof messages / sizeof messages[0] != ST_COUNT) return false;
    for (int i = 0; i < ST_COUNT; ++i)
        if (messages[i].status != i) return false;
    return true;
}
static_assert(one_row_per_status_in_order());

static const char* message_of(Status status) {
    return messages[status].text;
}

// In a script an error goes to standard error as "tavix: LINE: message", without the line
// breaks and blanks that place it on the console; a notice of the start-up has no line and
// fails no line.
static Status report_on_stderr(Status status, const char* text, const char* name) {
    if (text[0] == '\0') return status;
    static char encoded[SCRIPT_MESSAGE_BYTES];
    static char shown[NAME_SHOWN_BYTES];
    encode_program_text(text, encoded, sizeof encoded);
    const char* begin = encoded;
    while (*begin == '\n' || *begin == ' ')
        ++begin;
    visible_name(name != nullptr ? name : "", shown, sizeof shown);
    char* end = encoded + std::strlen(encoded);
    if (name == nullptr)
        while (end > begin && end[-1] == ' ')
            *--end = '\0';
    con_flush(); // what the line printed before its error comes first
    if (session.script.line > 0) {
        std::fprintf(stderr, "tavix: %d: %s%s\n", session.script.line, begin, shown);
        session.script.failed = true;
    } else {
        std::fprintf(stderr, "tavix: %s%s\n", begin, shown);
    }
    return status;
}

// A failure is on the screen at once, even when the rest of its line computes for long.
static Status told(Status status) {
    if (status != ST_OK) con_flush();
    return status;
}

Status report(Status status) {
    if (session.script.active) return report_on_stderr(status, message_of(status), nullptr);
    con_print(message_of(status));
    return told(status);
}

Status report_on_answer_line(Status status) {
    const int command_line = session.script.line;
    session.script.line = con_lines_read();
    report(status);
    session.script.line = command_line;
    return status;
}

Status report_number(Status status, int number) {
    if (session.script.active) {
        char text[SCRIPT_MESSAGE_BYTES];
        std::snprintf(text, sizeof text, message_of(status), number);
        return report_on_stderr(status, text, nullptr);
    }
    con_printf(message_of(status), number);
    return told(status);
}

Status refused_line_status(int line_result) {
    if (line_result == LINE_TOO_LONG) return ST_LINE_TOO_LONG;
    if (line_result == LINE_HOLDS_NUL) return ST_NUL_IN_LINE;
    return ST_OK;
}

Status report_constants_file(Status status, const char* path) {
    if (session.script.active) { // the file's name after the words, as other names are
        char text[SCRIPT_MESSAGE_BYTES];
        std::snprintf(text, sizeof text, "定数ファイル%s ", message_of(status));
        return report_on_stderr(status, text, path);
    }
    con_print("\n 定数ファイル ");
    con_write_name(path);
    con_print(message_of(status));
    return told(status);
}

Status report_name(Status status, const char* name) {
    if (session.script.active) return report_on_stderr(status, message_of(status), name);
    con_print(message_of(status));
    con_write_name(name);
    return told(status);
}
