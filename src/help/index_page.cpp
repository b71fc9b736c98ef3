// The command index, three screens with a key wait between them.
#include "help/pages.h"

#include "platform/console.h"
#include "session/paging.h"

// The command index in three screens; a key is awaited after the first two, whose last line
// asks for it.
static const char* const index_first[] = {
    "\n コマンド   内           容",
    "\n ----------------------------------------------------------その１-",
    "\n |        コマンドを続けて行う",
    "\n '         'で囲まれた文字を表示する",
    "\n \"         \"で囲まれた文字を表示する",
    "\n :        コメント行であることを示す",
    "\n add      メモリにアキュームレータの内容を加える",
    "\n addacm   アキュームレータにメモリの内容を加える",
    "\n addm     メモリにメモリ番号を加える",
    "\n clear    メモリテーブルをクリアする",
    "\n closel   ログファイルをクローズする",
    "\n closer   結果ファイルをクローズする",
    "\n closex   関数定義ファイルをクローズする",
    "\n com      コメント行であることを示す",
    "\n cr(改行) 改行文字を表示する",
    "\n def      関数を定義する",
    "\n delc     メモリ上に登録されている関数を削除する",
    "\n disp     アキュムレータまたはメモリの内容を表示する",
    "\n dispc    メモリ上に登録されている関数を表示する",
    "\n dispn    アキュムレータまたはメモリの内容を表示する",
    "\n dispsize 表示する変数の桁数を変更する",
    "\n dispx    関数定義ファイルの内容を表示する",
    "\n div      メモリをアキュームレータの内容でわる",
    "\n ----------------------------------------何かキ－を押してください-",
    nullptr,
};

// The heading's first line break leaves the prompt row, where the cursor still stands after the
// key wait, and the second makes a blank row. These 23 strings therefore move down 24 rows, the
// same as the 24 strings of the first screen; an added entry makes the screen one row taller.
static const char* const index_second[] = {
    "\n\n コマンド   内           容",
    "\n ----------------------------------------------------------その２-",
    "\n divacm   アキュームレータをメモリの内容でわる",
    "\n divm     メモリをメモリ番号でわる",
    "\n edc      指定の関数を修正する",
    "\n end      ｔａｖｉｘを終了する",
    "\n eqz      指定のメモリがゼロのとき処理を続ける",
    "\n exe      メモリ上に登録した関数を実行する",
    "\n get      指定のメモリからアキュームレータにコピーする",
    "\n gez      指定のメモリがゼロまたは正のとき処理を続ける",
    "\n gtz      指定のメモリが正のとき処理を続ける",
    "\n help     コマンドの説明を行う",
    "\n inf      現時点の設定されているメモリ情報ファイル情報を表示する",
    "\n ins      関数を指定の位置に挿入する",
    "\n lez      指定のメモリがゼロまたは負のとき処理を続ける",
    "\n loadx    関数定義ファイルより関数を読み込み関数定義領域に設定する",
    "\n ltz      指定のメモリが負のとき処理を続ける",
    "\n memsize  メモリの１変数あたりのワード長を変更する",
    "\n mul      メモリにアキュームレータの内容をかける",
    "\n mulacm   アキュームレータにメモリの内容をかける",
    "\n mulm     メモリにメモリ番号をかける",
    "\n nqz      指定のメモリがゼロでないとき処理を続ける",
    "\n ----------------------------------------何かキ－を押してください-",
    nullptr,
};

// No prompt row closes this table, because print_index_pages returns without a wait after it. The
// last entry leaves the cursor at the end of its row, so later output has to bring its own line
// break.
static const char* const index_third[] = {
    "\n\n コマンド   内           容",
    "\n ----------------------------------------------------------その３-",
    "\n openl    ログファイルをオープンする",
    "\n openr    結果ファイルをオープンする",
    "\n openx    関数定義ファイルをオープンする",
    "\n pause    一時停止し処理を続けるかの判断をする",
    "\n power    メモリをアキュームレータの内容で累乗する",
    "\n poweracm アキュームレータをメモリの内容で累乗する",
    "\n powerm   メモリをメモリ番号で累乗する",
    "\n put      アキュムレータの内容を指定のメモリにコピーする",
    "\n rdw      アキュームレータの内容を切り捨て整数にする",
    "\n rnd      アキュームレータの内容を四捨五入して整数にする",
    "\n rtv      関数定義ファイルよりコマンドラインに呼び出す",
    "\n rup      アキュームレータの内容を切り捨て整数にする",
    "\n savex    登録した関数を指定のファイルに出力する",
    "\n scale    演算の計算精度を変更する",
    "\n sub      メモリからアキュームレータの内容を引く",
    "\n subacm   アキュームレータからメモリの内容を引く",
    "\n subm     メモリからメモリ番号を引く",
    nullptr,
};

// Takes no count: the closing nullptr of a table is what stops the loop, and a table without it
// would be read past its end. Line breaks come from the strings themselves, none are added here.
static void print_lines(const char* const* lines) {
    for (; *lines; ++lines)
        con_print(*lines);
}

// The next page comes after a key; Ctrl-C during the wait ends the listing.
void print_index_pages() {
    print_lines(index_first);
    // The prompt is already out as the table's last string, so it has to stay last there. An early
    // return still reaches the con_flush in help_index_page.
    if (!wait_for_key()) return;
    print_lines(index_second);
    // Stopping here leaves two screens shown and skips the third.
    if (!wait_for_key()) return;
    print_lines(index_third);
}
