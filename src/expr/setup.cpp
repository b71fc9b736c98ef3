// The evaluator's areas laid out after the library's, and the scratch handed to funcs/.
#include "expr/expr.h"

#include "funcs/funcs.h"

static_assert(EXPR_WORD_LIMIT <= FUNCS_WORD_LIMIT);

ExprAreas expr_areas;

Word* expr_setup(Word* p, int a, int b, unsigned char* byte_area, int c) {
    if (a < 10 || b <= a) return nullptr;
    expr_areas.cfuncwrk = p;
    expr_areas.cfuncwrk2 = p + 2 * a;
    funcs_areas.cfuncwrk2 = expr_areas.cfuncwrk2;
    expr_areas.cfuncstarea = p + 4 * a;
    expr_areas.cfuncstarea[0] = 0x0001; // the number one, for the literal token 0xC0
    expr_areas.cfuncstarea[1] = 0x0001;
    expr_areas.cstacksize = b;
    expr_areas.cfhwrk = byte_area;
    expr_areas.stacksize = c;
    forget_aligned_operand();
    return expr_areas.cfuncstarea + b;
}
