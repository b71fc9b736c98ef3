// The message table: one text per status, in the order of the enum.
#include "session/messages.h"

#include "platform/console.h"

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

const char* message_text(Status status) {
    return messages[status];
}

// A failure is on the screen at once, even when the rest of its line computes for long.
static Status told(Status status) {
    if (status != ST_OK) con_flush();
    return status;
}

Status report(Status status) {
    con_print(messages[status]);
    return told(status);
}

Status report_number(Status status, int number) {
    con_printf(messages[status], number);
    return told(status);
}

Status report_name(Status status, const char* name) {
    con_print(messages[status]);
    con_write_name(name);
    return told(status);
}
