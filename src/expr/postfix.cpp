// Infix token string to postfix, with an operator stack over a marker 0.
#include "expr/expr.h"
#include "expr/operations.h"
#include "expr/tokens.h"

// Turns infix tokens into postfix order, so that an operator comes after both its operands.
// Operands go straight to the output; operators wait on the caller's stack until one of no higher
// priority, a closing parenthesis or the end releases them. Priorities come from the operation
// table, and a byte without a row there counts as 0.
int operator_priority(unsigned char token) {
    const Operation* op = operation_of(token);
    return op != nullptr ? op->priority : 0;
}

static bool ends_operand(unsigned char token) {
    return is_operand_token(token) || token == TOKEN_CLOSE;
}

// Pops to the output while the top's priority is at least `floor`.
static void pop_while_priority(unsigned char* out, int& o, const unsigned char* stack, int& top,
                               int floor) {
    // The marker and an open parenthesis have priority 0, below any floor passed here, so the loop
    // stops at them without testing top.
    while (operator_priority(stack[top]) >= floor)
        out[o++] = stack[top--];
}

ExprStatus expr_to_postfix(unsigned char* out, const unsigned char* in, unsigned char* stack) {
    int o = 0;
    int top = 0;
    stack[0] = TOKEN_END;
    unsigned char before = TOKEN_END;
    for (int i = 0; in[i] != TOKEN_END; ++i) {
        const unsigned char t = in[i];
        if (is_operand_token(t)) {
            if (ends_operand(before)) return EXPR_SYNTAX;
            out[o++] = t;
        } else if (t == TOKEN_CLOSE) {
            if (!ends_operand(before)) return EXPR_SYNTAX;
            while (stack[top] != TOKEN_OPEN && stack[top] != TOKEN_END)
                out[o++] = stack[top--];
            if (stack[top] == TOKEN_END) return EXPR_SYNTAX;
            --top;
        } else if (t == TOKEN_OPEN) {
            if (ends_operand(before)) return EXPR_SYNTAX;
            if (top + 1 >= EXPR_BYTE_STACK) return EXPR_CODE_FULL;
            stack[++top] = t;
        } else if (operation_of(t) != nullptr) {
            // Equal priorities pop too, which groups from the left: 2^3^2 becomes 2 3 ^ 2 ^, that
            // is 64.
            pop_while_priority(out, o, stack, top, operator_priority(t));
            if (top + 1 >= EXPR_BYTE_STACK) return EXPR_CODE_FULL;
            stack[++top] = t;
        } else {
            return EXPR_SYNTAX;
        }
        before = t;
    }
    for (; stack[top] != TOKEN_END; --top) {
        if (stack[top] == TOKEN_OPEN) return EXPR_SYNTAX;
        out[o++] = stack[top];
    }
    out[o] = TOKEN_END;
    return EXPR_OK;
}
