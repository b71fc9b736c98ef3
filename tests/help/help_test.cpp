// The help command as the user meets it: which page each argument selects, the exact
// texts of the index, the operators page and the page heads, and the key waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/operations.h"
#include "help/help.h"
#include "help/pages.h"
#include "run_help.h"
#include "shell/command_table.h"
#include "support/test_support.h"

// Starts with a line break and ends without one, as do the other page pieces in these tests.
// Expected texts can therefore be joined end to end with no separators.
static const std::string frame =
    "\n+---------------------------------------------------------------+";
// Printed after each page of help all. The index asks for a key in other words, inside its dashed
// rules, so counting this string counts page waits only.
static const std::string wait_line = "\n・・・・・何かキ－を押してください";

// Three tables, of which the first two close with a rule asking for a key and the third closes
// with none, hence two key waits. An empty line separates the tables. The tests compare the output
// with the whole text, so a change to a word or a blank in the index has to be made here too.
static const std::string index_text =
    "\n コマンド   内           容"
    "\n ----------------------------------------------------------その１-"
    "\n |        コマンドを続けて行う"
    "\n '         'で囲まれた文字を表示する"
    "\n \"         \"で囲まれた文字を表示する"
    "\n :        コメント行であることを示す"
    "\n add      メモリにアキュームレータの内容を加える"
    "\n addacm   アキュームレータにメモリの内容を加える"
    "\n addm     メモリにメモリ番号を加える"
    "\n clear    メモリテーブルをクリアする"
    "\n closel   ログファイルをクローズする"
    "\n closer   結果ファイルをクローズする"
    "\n closex   関数定義ファイルをクローズする"
    "\n com      コメント行であることを示す"
    "\n cr(改行) 改行文字を表示する"
    "\n def      関数を定義する"
    "\n delc     メモリ上に登録されている関数を削除する"
    "\n disp     アキュムレータまたはメモリの内容を表示する"
    "\n dispc    メモリ上に登録されている関数を表示する"
    "\n dispn    アキュムレータまたはメモリの内容を表示する"
    "\n dispsize 表示する変数の桁数を変更する"
    "\n dispx    関数定義ファイルの内容を表示する"
    "\n div      メモリをアキュームレータの内容でわる"
    "\n ----------------------------------------何かキ－を押してください-"
    "\n\n コマンド   内           容"
    "\n ----------------------------------------------------------その２-"
    "\n divacm   アキュームレータをメモリの内容でわる"
    "\n divm     メモリをメモリ番号でわる"
    "\n edc      指定の関数を修正する"
    "\n end      ｔａｖｉｘを終了する"
    "\n eqz      指定のメモリがゼロのとき処理を続ける"
    "\n exe      メモリ上に登録した関数を実行する"
    "\n get      指定のメモリからアキュームレータにコピーする"
    "\n gez      指定のメモリがゼロまたは正のとき処理を続ける"
    "\n gtz      指定のメモリが正のとき処理を続ける"
    "\n help     コマンドの説明を行う"
    "\n inf      現時点の設定されているメモリ情報ファイル情報を表示する"
    "\n ins      関数を指定の位置に挿入する"
    "\n lez      指定のメモリがゼロまたは負のとき処理を続ける"
    "\n loadx    関数定義ファイルより関数を読み込み関数定義領域に設定する"
    "\n ltz      指定のメモリが負のとき処理を続ける"
    "\n memsize  メモリの１変数あたりのワード長を変更する"
    "\n mul      メモリにアキュームレータの内容をかける"
    "\n mulacm   アキュームレータにメモリの内容をかける"
    "\n mulm     メモリにメモリ番号をかける"
    "\n nqz      指定のメモリがゼロでないとき処理を続ける"
    "\n ----------------------------------------何かキ－を押してください-"
    "\n\n コマンド   内           容"
    "\n ----------------------------------------------------------その３-"
    "\n openl    ログファイルをオープンする"
    "\n openr    結果ファイルをオープンする"
    "\n openx    関数定義ファイルをオープンする"
    "\n pause    一時停止し処理を続けるかの判断をする"
    "\n power    メモリをアキュームレータの内容で累乗する"
    "\n poweracm アキュームレータをメモリの内容で累乗する"
    "\n powerm   メモリをメモリ番号で累乗する"
    "\n put      アキュムレータの内容を指定のメモリにコピーする"
    "\n rdw      アキュームレータの内容を切り捨て整数にする"
    "\n rnd      アキュームレータの内容を四捨五入して整数にする"
    "\n rtv      関数定義ファイルよりコマンドラインに呼び出す"
    "\n rup      アキュームレータの内容を切り捨て整数にする"
    "\n savex    登録した関数を指定のファイルに出力する"
    "\n scale    演算の計算精度を変更する"
    "\n sub      メモリからアキュームレータの内容を引く"
    "\n subacm   アキュームレータからメモリの内容を引く"
    "\n subm     メモリからメモリ番号を引く";

// Each "%c" is the one-character place of an entry's mark. It stands three characters before the
// entry's name, in the right-hand column as well, and math_page_marking relies on that distance.
// Counted over the page, ^ is 0, * is 1, / is 2, and the first function, abs, is 7. The rows are
// not given to printf; math_page replaces the places itself.
static const char* const math_rows[] = {
    "\n式で使用できる演算子",
    "\n %c  ^     べき乗",
    "\n %c  *     乗算                  %c  /     除算",
    "\n %c  +     加算                  %c  -     減算",
    "\n %c  (     かっこ                %c  )     かっこ",
    "\n\n指定できる数学関数",
    "\n %c  abs      絶対値",
    "\n %c  acos     逆三角関数",
    "\n %c  asin     逆三角関数",
    "\n %c  atan     逆三角関数",
    "\n %c  cos      三角関数",
    "\n %c  exp      指数関数",
    "\n %c  fact     階乗",
    "\n %c  idw      切り捨てで整数化",
    "\n %c  int      四捨五入して整数化",
    "\n %c  iup      切り上げて整数化",
    "\n %c  log      対数関数",
    "\n %c  pai      円周率（π）・・・定数",
    "\n %c  sin      三角関数",
    "\n %c  sqrt     平方根",
    "\n %c  tan      三角関数",
};

// The operators page with the n-th "%c" (counted from 0 over the whole page) set to ">".
static std::string math_page(int marked) {
    std::string page;
    // Runs on across the rows and is not reset for each one. A marked value of -1 never equals it,
    // which gives the page with all places blank.
    int mark = 0;
    for (const char* row : math_rows) {
        for (const char* p = row; *p; ++p) {
            if (p[0] == '%' && p[1] == 'c') {
                // The old value is compared before the increment, so the first place has number 0.
                page += mark++ == marked ? '>' : ' ';
                // Steps over the 'c'; the loop's own increment then leaves the pair behind, so two
                // characters become one and the columns keep their width.
                ++p;
            } else {
                page += *p;
            }
        }
    }
    return page;
}

// The search resumes one byte after the last match, so overlapping matches would count separately:
// "aa" is found twice in "aaa". The strings counted in these tests cannot overlap themselves.
static int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The three screens of the index, with two key waits between them.
TEST(HelpIndex, PrintedForNoWordAnUnknownWordAndCom) {
    // The cases cover no word, blanks only, an unknown word, a name in upper case and a known word
    // with a letter added. "com" belongs here although ":" and "rem" show a page titled com, as
    // head_cases has it.
    for (const char* argument : {"", "   ", "xyz", "com", "COM", "mathx"}) {
        HelpRun run = run_help(argument, "ab");
        EXPECT_EQ(run.output, index_text) << "help " << argument;
        // What is left of the input shows how many keys were taken: "ab" serves the two waits. A
        // third read would eat into "REST", and a missing one would leave "b" in front of it.
        EXPECT_EQ(run.rest, "REST") << "two keys are read for help " << argument;
    }
}

TEST(HelpIndex, EndOfInputDoesNotHoldTheWaits) {
    // No keys are supplied, yet the index must still come out complete, third table included. Only
    // the output is compared here.
    HelpRun run = run_help("", "");
    EXPECT_EQ(run.output, index_text);
}

// The operators page with the entry of an operator, function or constant marked.
static std::string math_page_marking(const std::string& name) {
    std::string page = math_page(-1);
    // An unmarked entry reads "\n    sin      ...": a blank, the blank place of the mark, two
    // blanks, then the name. The match starts at the first of these four blanks, so at + 1 is the
    // mark. The blank after the name keeps a name from matching the beginning of a longer one.
    const std::size_t at = page.find("    " + name + " ");
    // A name that is not on the page leaves it unmarked. The row test then fails, since it also
    // demands exactly one ">".
    if (at != std::string::npos) page[at + 1] = '>';
    return page;
}

TEST(HelpMath, MathShowsThePageWithoutAMark) {
    HelpRun run = run_help("math", "");
    EXPECT_EQ(run.output, math_page(-1));
    EXPECT_EQ(count_of(run.output, ">"), 0);
}

// A round trip through the table of operations, one case per row: the row's spelling marks
// its own entry, which shows its gloss.
class HelpMathRow : public ::testing::TestWithParam<Operation> {};

// The whole page is compared first, then the marked line is looked at by itself, so that the gloss
// in the table of operations and the wording of the page cannot drift apart.
TEST_P(HelpMathRow, SpellingMarksItsOwnEntry) {
    const Operation& op = GetParam();
    HelpRun run = run_help(op.lower, "");
    EXPECT_EQ(run.output, math_page_marking(op.lower)) << "help " << op.lower;
    EXPECT_EQ(count_of(run.output, ">"), 1) << "help " << op.lower;
    const std::size_t mark = run.output.find(" >  " + std::string(op.lower) + " ");
    ASSERT_NE(mark, std::string::npos) << "help " << op.lower;
    // The entry for tan ends the page with no line break after it. There find gives npos, and the
    // huge length that results is cut by substr to the end of the text. For an entry in the left
    // column the line also takes in its right-hand neighbour.
    const std::string line = run.output.substr(mark, run.output.find('\n', mark) - mark);
    EXPECT_NE(line.find(op.gloss), std::string::npos) << "help " << op.lower;
}

// The cases come from the table itself, so a new operation is tested without a change here. It
// fails until both the help page and math_rows have an entry for it.
INSTANTIATE_TEST_SUITE_P(Operations, HelpMathRow,
                         ::testing::ValuesIn(OPERATIONS, OPERATIONS + OPERATION_ROWS));

TEST(HelpMath, WhatFollowsTheNameIsIgnored) {
    const struct {
        const char* argument;
        const char* marked;
    } cases[] = {{"sin(x)", "sin"}, {"  tan | disp", "tan"}, {"+x", "+"}, {"((", "("}};
    // A function name ends at the first character that cannot belong to it, as "(" in "sin(x)". An
    // operator is complete after one character, so "((" marks the same entry as "(".
    for (const auto& c : cases)
        EXPECT_EQ(run_help(c.argument, "").output, math_page_marking(c.marked))
            << "help " << c.argument;
}

// These lines are written out rather than built by math_page_marking, so a mistake in that helper
// cannot hide a wrong layout. The sqrt line shows that a neighbouring entry stays unmarked and
// aligned.
TEST(HelpMath, SinMarksTheSinRow) {
    HelpRun run = run_help("sin", "");
    EXPECT_NE(run.output.find("\n >  sin      三角関数"), std::string::npos);
    EXPECT_NE(run.output.find("\n    sqrt     平方根"), std::string::npos);
}

TEST(HelpMath, NamesAreMatchedLikeCommandNames) {
    // upper case and a longer word are no function names
    for (const char* argument : {"SIN", "sine", "Math"}) {
        // These words fall through to the index, so two keys are supplied for its waits.
        HelpRun run = run_help(argument, "ab");
        EXPECT_EQ(run.output, index_text) << "help " << argument;
    }
}

// The head of a page: frame, title, frame, function and format lines, closing line.
static std::string head(const std::vector<std::string>& lines, const std::string& closing) {
    std::string text = frame;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        // Only the title is enclosed by two frames. With lines {T, F} the result is frame, T,
        // frame, F, closing.
        if (i == 0) text += frame;
    }
    return text + closing;
}

// The first element of lines has to be the title, because head puts the second frame after it.
// Each line carries its own leading line break.
struct HeadCase {
    const char* argument;
    std::vector<std::string> lines; // title, then function and format lines
};

// Besides plain names the table holds other spellings and trailing arguments. "rem" and ":" lead
// to the page titled com and "equal" to the one titled "= ", while "round" keeps its own title
// over the text it shares with "rnd". "disp 1 3" and "nqz a" show that arguments after the name do
// not change the page. Blanks at the end of a line count.
static const HeadCase head_cases[] = {
    {"dispc",
     {"\n|コマンド名：dispc", "\n|メモリ上に登録されている関数を表示する", "\n|書式-1 dispc",
      "\n|書式-2 dispc + 番号", "\n|書式-3 dispc - 番号", "\n|書式-4 dispc o 個数",
      "\n|書式-5 dispc n 個数"}},
    {"disp",
     {"\n|コマンド名：disp", "\n|機能 アキュムレータまたはメモリの内容を表示する", "\n|書式-1 disp",
      "\n|書式-2 disp [番号] ", "\n|書式-3 disp [番号-1]  [番号-2]"}},
    {"disp 1 3",
     {"\n|コマンド名：disp", "\n|機能 アキュムレータまたはメモリの内容を表示する", "\n|書式-1 disp",
      "\n|書式-2 disp [番号] ", "\n|書式-3 disp [番号-1]  [番号-2]"}},
    {"rem",
     {"\n|コマンド名：com", "\n|機能 コメントとして扱う", "\n|書式-1 :コメント",
      "\n|書式-2 com コメント"}},
    {":",
     {"\n|コマンド名：com", "\n|機能 コメントとして扱う", "\n|書式-1 :コメント",
      "\n|書式-2 com コメント"}},
    {"rnd",
     {"\n|コマンド名：rnd", "\n|機能 アキュームレータの内容を指定の桁で四捨五入する",
      "\n|書式-1 rnd [桁数]", "\n|書式-2 round [桁数]"}},
    {"round",
     {"\n|コマンド名：round", "\n|機能 アキュームレータの内容を指定の桁で四捨五入する",
      "\n|書式-1 rnd [桁数]", "\n|書式-2 round [桁数]"}},
    {"rndup",
     {"\n|コマンド名：rndup", "\n|機能 アキュームレータの内容を指定の桁で切上げる",
      "\n|書式-1 rup [桁数]", "\n|書式-2 rndup [桁数]"}},
    {"rdw",
     {"\n|コマンド名：rdw", "\n|機能 アキュームレータの内容を指定の桁で切捨てる",
      "\n|書式-1 rdw [桁数]", "\n|書式-2 rnddw [桁数]"}},
    {"gtz",
     {"\n|コマンド名：gtz", "\n|機能 指定のメモリ変数が正のとき関数処理を続ける",
      "\n    exeコマンドで関数を実行したとき繰返しを続けるかどうかの判断につかう",
      "\n|書式-1 gtz [番号]"}},
    {"nqz a",
     {"\n|コマンド名：nqz", "\n|機能 指定のメモリ変数がゼロ以外のとき関数処理を続ける",
      "\n    exeコマンドで関数を実行したとき繰返しを続けるかどうかの判断につかう",
      "\n|書式-1 nqz [番号]"}},
    {"lez",
     {"\n|コマンド名：lez", "\n|機能 指定のメモリ変数が負またはゼロのとき関数処理を続ける",
      "\n    exeコマンドで関数を実行したとき繰返しを続けるかどうかの判断につかう",
      "\n|書式-1 lez [番号]"}},
    {"\"",
     {"\n|コマンド名：\"(コメント)\"", "\n|機能 (\")で囲まれた文字を表示する",
      "\n|書式-1 \"コメント\""}},
    {"'",
     {"\n|コマンド名：'(コメント)'", "\n|機能 (')で囲まれた文字を表示する",
      "\n|書式-1 'コメント'"}},
    {"|",
     {"\n|コマンド名：|", "\n|機能 コマンドを続けて行う",
      "\n|書式-1 コマンド | コマンド | コマンド | ････"}},
    {"=",
     {"\n|コマンド名：= ", "\n|機能 = の右辺を計算し = の左に示されているメモリ変数に書き込む",
      "\n|書式-1 メモリ変数 = 式", "\n|書式-2 メモリ変数 equal 式"}},
    {"equal",
     {"\n|コマンド名：= ", "\n|機能 = の右辺を計算し = の左に示されているメモリ変数に書き込む",
      "\n|書式-1 メモリ変数 = 式", "\n|書式-2 メモリ変数 equal 式"}},
    {"closer", {"\n|コマンド名：closer", "\n|機能 結果ファイルをクローズする", "\n|書式-1 closer"}},
    {"closel", {"\n|コマンド名：closel", "\n|機能 ログファイルをクローズする", "\n|書式-1 closel"}},
    {"closex",
     {"\n|コマンド名：closex", "\n|機能 関数定義ファイルをクローズする", "\n|書式-1 closex"}},
    {"edc", {"\n|コマンド名：edc", "\n|機能 登録した関数を修正する", "\n|書式-1 edc 関数番号"}},
    {"rtv",
     {"\n|コマンド名：rtv", "\n|機能 登録した関数をコマンドラインに読み込み実行する",
      "\n|書式-1 rtv 関数番号"}},
    {"pause",
     {"\n|コマンド名：pause", "\n|機能 一時停止し処理を続けるかの判断をする",
      "\n    exeコマンドで関数を実行したとき繰返しを続けるかどうかの判断につかう",
      "\n|書式-1 pause"}},
    {"poweracm",
     {"\n|コマンド名：poweracm", "\n|機能 アキュームレータをメモリの内容で累乗する",
      "\n|書式-1 poweracm  [番号] ", "\n|書式-2 poweracm  [番号-1]  [番号-2]"}},
    {"powerm",
     {"\n|コマンド名：powerm", "\n|機能 メモリをメモリ番号で累乗する", "\n|書式-1 powerm  [番号] ",
      "\n|書式-2 powerm  [番号-1]  [番号-2]"}},
    {"sub",
     {"\n|コマンド名：sub", "\n|機能 メモリからアキュームレータの内容を引く",
      "\n|書式-1 sub  [番号] ", "\n|書式-2 sub  [番号-1]  [番号-2]"}},
    {"cr", {"\n|コマンド名：cr(改行)", "\n|機能 改行文字を表示する", "\n|書式-1 cr"}},
    {"help",
     {"\n|コマンド名：help", "\n|機能 コマンドの説明を行う", "\n|書式-1 help",
      "\n|書式-2 help [コマンド]"}},
    {"scale",
     {"\n|コマンド名：scale", "\n|機能 演算の計算精度を変更する",
      "\n|書式-1 scale        (0～50の数値)"}},
};

TEST(HelpPage, HeadsAreExact) {
    static const std::string rule =
        "\n-----------------------------------------------------------------";
    for (const HeadCase& c : head_cases) {
        HelpRun run = run_help(c.argument, "");
        // A head may be closed by the frame or by a plain rule, and either is accepted. Because
        // the closing line is part of the comparison, a format line too many in the page fails
        // just as a missing one does.
        std::string expected_frame = head(c.lines, frame), expected_rule = head(c.lines, rule);
        // Only the beginning of the output is compared; the body after the head is left to the
        // other tests. An output shorter than the head compares unequal.
        bool starts = run.output.compare(0, expected_frame.size(), expected_frame) == 0 ||
                      run.output.compare(0, expected_rule.size(), expected_rule) == 0;
        EXPECT_TRUE(starts) << "help " << c.argument << " printed:" << run.output;
        EXPECT_EQ(run.rest, "REST") << "no key is read for help " << c.argument;
    }
}

TEST(HelpPage, SharedPagesDifferOnlyInTheirTitles) {
    HelpRun rnd = run_help("rnd", ""), round = run_help("round", "");
    std::string renamed = rnd.output;
    // Only the first occurrence is replaced, which is the one in the title. The rest must then be
    // equal byte for byte, so a body that spelled out its own command name differently would fail.
    renamed.replace(renamed.find("：rnd"), std::string("：rnd").size(), "：round");
    EXPECT_EQ(renamed, round.output);
    // Without this the test would also pass if both commands showed the same title.
    EXPECT_NE(rnd.output, round.output);
}

// The leading line break in line ties the match to the start of a screen line. The end is open, so
// the line on the page may go on.
struct RuleCase {
    const char* argument;
    const char* line;
};

// A few of the rules that the bodies state.
static const RuleCase rule_cases[] = {
    {"help", "\n 書式-1の場合は一覧表を表示"},
    {"help", "\n 書式-2の場合は[コマンド]の仕様を表示"},
    {"memsize", "\n       指定できるワード長は１０～５１５"},
    {"dispsize", "\n   指定できる桁数は１０～４６４"},
    {"exe", "\n 実行回数、繰返回数は省略が可能。省略時は１とみなす"},
    {"gez", "\n [番号]を省略したときはアキュムレ－タを評価する"},
    {"add", "\n  指定のメモリが未設定のときは演算しない(エラーとなる)"},
    {"|", "\n    ただし、連続して記述はできない"},
    {"rem", "\n    コメントはログファイルに書き込まれる"},
    {"'", "\n      コメントは結果ファイルに出力される"},
    {"ins", "\n  空白のまま改行キーを押しても挿入処理の終了とみなす"},
    {"edc", "\n    c'i はコントロールキーを押したまま'i'を同時に押すことを示す"},
    {"savex", "\n   o xxx : 最古からxxx個      |  n xxx : 最新からxxx個"},
    {"loadx", "\n    dispcで内容を確認のうえ不要な関数をdelcで削除の上、再度実行する"},
    {"delc", "\n    書式-3 登録されている関数のうち最新から数えて指定番号の関数を削除する"},
    {"rup", "\n [桁数]の単位は８桁で負のときは小数点以下桁数を意味します"},
    {"inf", "\n      ﾒﾓﾘ(1),ﾒﾓﾘ(2),,,ﾒﾓﾘ(26),ﾒﾓﾘ(27),,,ﾒﾓﾘ(51)と同一のフィールドを指す"},
    {"pause", "\n       のメッセージを表示し次の処理(中断または続行)をする"},
};

TEST(HelpPage, BodiesStateTheRules) {
    for (const RuleCase& c : rule_cases) {
        HelpRun run = run_help(c.argument, "");
        EXPECT_NE(run.output.find(c.line), std::string::npos) << "help " << c.argument;
    }
}

TEST(HelpPage, EveryCommandHasAPageWithAnExample) {
    std::vector<const char*> names = {"|"};
    for (int i = 0; i < command_table.count; ++i)
        if (command_table.rows[i].code != CMD_MEMORYADDRESS)
            names.push_back(command_table.rows[i].name);
    EXPECT_EQ(names.size(), 63u);
    for (const char* name : names) {
        const HelpLine* page = find_command_page(name);
        ASSERT_NE(page, nullptr) << name;
        bool example = false;
        for (const HelpLine* line = page; line->kind != HELP_END; ++line)
            if (std::string(help_line_text(*line)).rfind("\n 使用例", 0) == 0) example = true;
        EXPECT_TRUE(example) << name;
    }
}

// This name gets neither a page nor the index, and no key is read for it. That sets it apart from
// an unknown word, which brings up the index.
TEST(HelpPage, CodesWithoutAPagePrintNothing) {
    for (const char* argument : {"memoryaddress", "memoryaddress 5"}) {
        HelpRun run = run_help(argument, "");
        EXPECT_EQ(run.output, "") << "help " << argument;
        EXPECT_EQ(run.rest, "REST");
    }
    EXPECT_EQ(find_command_page("memoryaddress"), nullptr);
    // Fits the index test above: with no page found under this name, help com shows the index.
    EXPECT_EQ(find_command_page("com"), nullptr);
}

// The titles of help all, in order.
static const char* const all_titles[] = {
    "|",
    "\"(コメント)\"",
    "'(コメント)'",
    "add",
    "addacm",
    "addm",
    "clear",
    "closel",
    "closer",
    "closex",
    "cr(改行)",
    "def",
    "delc",
    "disp",
    "dispc",
    "dispn",
    "dispsize",
    "dispx",
    "div",
    "divacm",
    "divm",
    "end",
    "exe",
    "get",
    "help",
    "inf",
    "memsize",
    "mul",
    "mulacm",
    "mulm",
    "openl",
    "openr",
    "openx",
    "pause",
    "power",
    "poweracm",
    "powerm",
    "put",
    "rdw",
    "rnd",
    "rtv",
    "rup",
    "savex",
    "scale",
    "loadx",
    "sub",
    "subacm",
    "subm",
};

TEST(HelpAll, FortyEightPagesInOrderEachWithAKeyWait) {
    // One key for each page. "REST" left over proves that exactly 48 were read, so the last page
    // waits too.
    HelpRun run = run_help("all", std::string(48, 'k'));
    EXPECT_EQ(run.rest, "REST") << "48 keys are read";
    EXPECT_EQ(count_of(run.output, wait_line), 48);
    EXPECT_EQ(count_of(run.output, "\n|コマンド名："), 48);
    std::size_t at = 0;
    for (const char* title : all_titles) {
        // The frame right behind the title makes the match exact, so "add" cannot be found in the
        // page of "addacm".
        std::string page_start = frame + "\n|コマンド名：" + title + frame;
        std::size_t found = run.output.find(page_start, at);
        ASSERT_NE(found, std::string::npos) << "page " << title;
        // Nothing stands before the first page. For the later ones found lies beyond a whole page
        // start, which is longer than the wait line, so the subtraction cannot drop below zero.
        if (at > 0) {
            EXPECT_EQ(run.output.substr(found - wait_line.size(), wait_line.size()), wait_line)
                << "a wait line stands before page " << title;
        }
        // Searching on from here enforces the order: a page printed too early is not found any
        // more.
        at = found + page_start.size();
    }
    // The loop checks the wait before each page but the first; this covers the one after the last
    // page.
    EXPECT_EQ(run.output.compare(run.output.size() - wait_line.size(), wait_line.size(), wait_line),
              0);
}

TEST(HelpAll, EachPageIsFollowedByItsWaitLine) {
    HelpRun all = run_help("all", std::string(48, 'k'));
    // Asked for singly, a page prints no wait line, so the expected text has to put one between
    // the two. It shows that help all prints the same page text as the single command.
    HelpRun first = run_help("|", ""), second = run_help("\"", "");
    EXPECT_EQ(all.output.compare(0, first.output.size() + wait_line.size() + second.output.size(),
                                 first.output + wait_line + second.output),
              0);
}

TEST(HelpAll, AllNeedsANonLetterAfterIt) {
    // The index would take only two of the 48 keys and leave 46 of them in front of "REST", so
    // this remainder shows that all the pages were run through.
    EXPECT_EQ(run_help("  all  ", std::string(48, 'k')).rest, "REST");
    EXPECT_EQ(run_help("all|disp", std::string(48, 'k')).rest, "REST");
    HelpRun allx = run_help("allx", "ab");
    EXPECT_EQ(allx.output, index_text);
}

static bool in_help_all(const char* name) {
    // The names are compared as strings and in full, so "disp" does not count as listed because of
    // "dispc".
    for (int i = 0; i < HELP_ALL_PAGE_COUNT; ++i)
        if (std::string(HELP_ALL_PAGES[i]) == name) return true;
    return false;
}

// Every name of the list of help all is the separator or a command of the table with a page.
TEST(HelpAll, EveryListedNameIsACommandWithAPage) {
    for (int i = 0; i < HELP_ALL_PAGE_COUNT; ++i) {
        const char* name = HELP_ALL_PAGES[i];
        EXPECT_NE(find_command_page(name), nullptr) << name;
        // The first entry is the separator, which is not looked up in the command table.
        if (i == 0) continue;
        const CommandRow* row = find_command(command_table, name);
        ASSERT_NE(row, nullptr) << name;
        // It is not enough that the lookup finds some row: the list has to use the very name the
        // row carries.
        EXPECT_STREQ(row->name, name);
    }
}

// The manual says which pages "help all" leaves out: every command with a page of its own
// and no place in the index is named there.
TEST(HelpAll, TheManualNamesEveryPageItLeavesOut) {
    std::string manual = read_whole(TAVIX_MANUAL);
    std::size_t from = manual.find(".B help all\n");
    ASSERT_NE(from, std::string::npos);
    // Takes the text from the help all entry to the next section heading. If no heading follows,
    // find gives npos and substr runs to the end of the manual.
    std::string sentence = manual.substr(from, manual.find(".SH", from) - from);
    int left_out = 0;
    for (const CommandRow* row = command_table.rows; row < command_table.rows + command_table.count;
         ++row) {
        if (in_help_all(row->name)) continue;
        // The title text tells a real page from the index and from no output, as neither of those
        // contains it. Going by what is printed also brings in commands that show a page under
        // another title.
        if (run_help(row->name, "").output.find("コマンド名：") == std::string::npos) continue;
        ++left_out;
        EXPECT_NE(sentence.find(row->name), std::string::npos) << row->name;
    }
    // Guards against passing with nothing checked, for instance if the title wording changed and
    // every command were skipped above.
    EXPECT_GT(left_out, 0);
}
