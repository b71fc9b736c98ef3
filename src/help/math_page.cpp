#include "help/pages.h"

#include "platform/console.h"

// A line of the page and the rows whose marks its "%c" receive (-1: none).
struct MathLine {
    const char* format;
    int first_mark;
    int second_mark;
};

// Rows 0 to 6 are "^", "*", "/", "+", "-", "(", ")"; rows 7 to 21 the functions.
static const MathLine math_lines[] = {
    {"\n式で使用できる演算子", -1, -1},
    {"\n %c  ^     べき乗", 0, -1},
    {"\n %c  *     乗算                  %c  /     除算", 1, 2},
    {"\n %c  +     加算                  %c  -     減算", 3, 4},
    {"\n %c  (     かっこ                %c  )     かっこ", 5, 6},
    {"\n\n指定できる数学関数", -1, -1},
    {"\n %c  abs      絶対値", 7, -1},
    {"\n %c  acos     逆三角関数", 8, -1},
    {"\n %c  asin     逆三角関数", 9, -1},
    {"\n %c  atan     逆三角関数", 10, -1},
    {"\n %c  cos      三角関数", 11, -1},
    {"\n %c  exp      指数関数", 12, -1},
    {"\n %c  fact     階乗", 13, -1},
    {"\n %c  idw      切り捨てで整数化", 14, -1},
    {"\n %c  int      四捨五入して整数化", 15, -1},
    {"\n %c  iup      切り上げて整数化", 16, -1},
    {"\n %c  log      対数関数", 17, -1},
    {"\n %c  pai      円周率（π）・・・定数", 18, -1},
    {"\n %c  sin      三角関数", 19, -1},
    {"\n %c  sqrt     平方根", 20, -1},
    {"\n %c  tan      三角関数", 21, -1},
};

static char mark_of(int row, int mark) {
    return row == mark ? '>' : ' ';
}

void print_math_page(int mark) {
    for (const MathLine& line : math_lines) {
        if (line.first_mark < 0)
            con_print(line.format);
        else if (line.second_mark < 0)
            con_printf(line.format, mark_of(line.first_mark, mark));
        else
            con_printf(line.format, mark_of(line.first_mark, mark),
                       mark_of(line.second_mark, mark));
    }
}
