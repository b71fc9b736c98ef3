// The table of fixed screen texts: one row per key, checked by key.
#include "session/texts.h"

// Holds the fixed screen texts in an array whose index is the key itself, so screen_text needs no
// search. Each row repeats its key only so that the build can compare it with the row's place. A
// new text therefore needs an enumerator before TEXT_COUNT and a row at the same place in the
// array.
struct ScreenText {
    TextKey key;
    const char* text;
};

// A text with format places must get arguments of the same number, order and type:
// TEXT_EXE_PLAN_ITEM takes two ints, TEXT_MEMORY_LETTER_LABEL a character.
static constexpr ScreenText screen_texts[] = {
    {TEXT_BANNER_TITLE, "\n＝＝＝＝＝＝＝＝ｒｅｎｏｐプログラムライブラリ＝＝＝＝＝＝＝＝＝"},
    {TEXT_BANNER_CREDIT, "\n・・・関数計算をおこないます  ｔａｖｉｘ　高精度十進計算・・・・"},
    {TEXT_COMMAND_PROMPT, "\n[コマンド]"},
    {TEXT_PAGE_WAIT, "\n・・・・何かキーを押して下さい ・・・・・"},
    {TEXT_HELP_WAIT, "\n・・・・・何かキ－を押してください"},
    {TEXT_PAUSE_QUESTION, "\n 処理を中断するときは'x',続けるときは'c'を入力してください"},
    {TEXT_PAUSE_GOES_ON, "・・続けます"},
    {TEXT_PAUSE_STOPS, "・・中断します"},
    {TEXT_DISPX_MORE,
     "\n ・・・続けて表示するときはスペ－ス、表示しないときはその他を入力してください"},
    {TEXT_SCALE_QUESTION, "\n 計算精度を100000000**(-n)単位で指定してください－＞ -"},
    {TEXT_SCALE_ANSWER, " 計算精度 = %d"},
    {TEXT_DISPSIZE_QUESTION, "\n 最大表示桁数を８の倍数で指定してください－＞ "},
    {TEXT_DISPSIZE_ANSWER, " 表示桁数 = %d"},
    {TEXT_MEMSIZE_NOTICE, "\n 内部メモリの１変数あたりのワード長を変更します"},
    {TEXT_MEMSIZE_CLEARS, "\n 変更のため内部のメモリテーブルをすべてクリアします"},
    {TEXT_MEMSIZE_CONFIRM, "\n クリアしてよい場合は'go'をキーインして下さい\n －＞"},
    {TEXT_MEMSIZE_QUESTION, "\n 内部メモリの１変数あたりのワード長を指定してください－＞"},
    {TEXT_MEMSIZE_DONE, "\n 内部のメモリテーブルを初期化しました"},
    {TEXT_CLEAR_NOTICE, "\n 内部のメモリテーブルをすべてクリアします"},
    {TEXT_CLEAR_CONFIRM, "\n クリアしてよい場合は再度'clear'をキーインして下さい\n －＞"},
    {TEXT_CLEAR_DONE, "\n 内部のメモリテーブルをすべてクリアしました"},
    {TEXT_INF_SETTINGS, "\n 計算精度 = %d 表示桁数 = %d"},
    {TEXT_INF_RESULT_FILE, "\n 結果ファイルへの出力を"},
    {TEXT_INF_LOG_FILE, "\n ログファイルへの出力を"},
    {TEXT_INF_FILE_USED, "する"},
    {TEXT_INF_FILE_UNUSED, "しない"},
    {TEXT_INF_FUNCTIONS_FILE, "\n 関数定義ファイル"},
    {TEXT_INF_NO_FUNCTIONS_FILE, "は設定されてません"},
    {TEXT_INF_VALUE, "\n 現数値 = "},
    {TEXT_LAYOUT_PRECISION, "\n 計算精度 = %d"},
    {TEXT_LAYOUT_MEMORY, " メモリサイズ = %d  メモリ個数 = %d"},
    {TEXT_VALUE_LABEL, "数 値 ＝ "},
    {TEXT_MEMORY_LETTER_LABEL, "ﾒﾓﾘ(%c) = "},
    {TEXT_MEMORY_NUMBER_LABEL, "ﾒﾓﾘ(%d) = "},
    {TEXT_FUNCTION_LINE, "\n 関数(%d):"},
    {TEXT_EXE_PLAN_TOP, "\n --------------------------------------------------------"},
    {TEXT_EXE_PLAN_ITEM, "\n 関数(%d) 回数-%d <"},
    {TEXT_EXE_PLAN_ROUNDS, "\n -------------------- 繰返回数(%d) --------------------"},
    {TEXT_LONG_NAME_NOTICE, "tavix: a file name longer than %d bytes is not opened\n"},
    {TEXT_TOO_MANY_NAMES, "tavix: more than three file names; no file is opened\n"},
};

// The size is compared first, so the loop does not index past a table that is too short. Two rows
// swapped by mistake fail at the first of them, where the key differs from i.
static constexpr bool one_row_per_key_in_order() {
    if (sizeof screen_texts / sizeof screen_texts[0] != TEXT_COUNT) return false;
    for (int i = 0; i < TEXT_COUNT; ++i)
        if (screen_texts[i].key != i) return false;
    return true;
}
static_assert(one_row_per_key_in_order());

// The key must be below TEXT_COUNT, which is the number of rows and has none itself. The result
// points to a string literal, so it stays valid for the whole run.
const char* screen_text(TextKey key) {
    return screen_texts[key].text;
}
