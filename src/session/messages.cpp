// The message table: one text per status, in the order of the enum.
#include "session/messages.h"

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "session/session.h"

static constexpr int SCRIPT_MESSAGE_BYTES = 512;

static const char* const messages[] = {
    "", // ST_OK
    "", // ST_STOPPED
    "", // ST_REPORTED
    "ｅｒｒｏｒ　格納できません",
    "ｅｒｒｏｒ　値が設定されてない",
    "ｅｒｒｏｒ　メモリ番号の誤り",
    "ｅｒｒｏｒ　引数の誤り",
    "ｅｒｒｏｒ　値が設定されてません",
    "ｅｒｒｏｒ　指定番号の誤り",
    "\n 演算エラー ﾒﾓﾘ(%d)",
    " **** command error ***** ",
    " **** data error ***** ",
    " **** overflow ****",
    "\nｅｒｒｏｒ　演算の桁数が制限を超えました",
    "\n・・中断します",
    "ｅｒｒｏｒ　関数を展開できません",
    "ｅｒｒｏｒ　該当の関数はありません",
    "\n ｅｒｒｏｒ コマンドの変更はできません",
    "ｅｒｒｏｒ　関数に使えないバイトがあります",
    "ｅｒｒｏｒ　%d行目に関数に使えないバイトがあります",
    "\nｅｒｒｏｒ　セ－ブ対象の関数がない",
    "\nｅｒｒｏｒ　a/w（追加/上書き)オプションの誤り",
    "\nｅｒｒｏｒ　指定のファイルがオ－プンできない",
    "ｅｒｒｏｒ　既に定義されています",
    "ｅｒｒｏｒ　定義できません",
    "ｅｒｒｏｒ　定義されてません",
    "ｅｒｒｏｒ　既にオープンされています",
    "ｅｒｒｏｒ　オープンできません",
    "ｅｒｒｏｒ　オープンされていません",
    "\nｅｒｒｏｒ　ファイルに書き込めません  ",
    "ｅｒｒｏｒ　コマンド行が長すぎます（127バイトまで）",
    "\n 定数ファイル renopnum.cn2 が見つかりません（pai と一部の関数は使えません）",
    "\n 定数ファイル renopnum.cn2 が壊れているか不完全です（pai と一部の関数は使えません）",
};
static_assert(sizeof messages / sizeof messages[0] == ST_COUNT, "one message per status");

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

Status report(Status status) {
    if (session.script.active) return report_on_stderr(status, messages[status], nullptr);
    con_print(messages[status]);
    return status;
}

Status report_number(Status status, int number) {
    if (session.script.active) {
        char text[SCRIPT_MESSAGE_BYTES];
        std::snprintf(text, sizeof text, messages[status], number);
        return report_on_stderr(status, text, nullptr);
    }
    con_printf(messages[status], number);
    return status;
}

Status report_name(Status status, const char* name) {
    if (session.script.active) return report_on_stderr(status, messages[status], name);
    con_print(messages[status]);
    con_write_name(name);
    return status;
}
