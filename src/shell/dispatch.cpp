// The dispatcher: a classified command goes to its handler, and a handler's result becomes
// the message the user sees. Commands without a name take the expression path.
#include <cstring>

#include "funcs/funcs.h"
#include "help/help.h"
#include "macros/macros.h"
#include "platform/console.h"
#include "session/commands.h"
#include "shell/commands.h"
#include "session/session.h"
#include "shell/shell.h"

static const char MSG_CANNOT_STORE[] = "ｅｒｒｏｒ　格納できません";
static const char MSG_NOT_SET[] = "ｅｒｒｏｒ　値が設定されてない";
static const char MSG_BAD_MEMORY[] = "ｅｒｒｏｒ　メモリ番号の誤り";
static const char MSG_BAD_ARGUMENT[] = "ｅｒｒｏｒ　引数の誤り";
static const char MSG_LENGTH_GUARD[] = "\nｅｒｒｏｒ　演算の桁数が制限を超えました";
static const char MSG_INTERRUPTED[] = "\n・・中断します";

// The text after the command's name.
static const char* argument_of(const char* text, int code)
{
    return text + std::strlen(command_name(code));
}

// Result 8 has its own message where the command has one; every other failure names the
// memory number.
static void report_memory_result(int result, const char* message_for_8)
{
    if (result == 0) return;
    con_print(result == 8 && message_for_8 != nullptr ? message_for_8 : MSG_BAD_MEMORY);
}

static int round_mode_of(int code)
{
    switch (code) {
    case CMD_ROUND: case CMD_RND: return ROUND_HALF_UP;
    case CMD_RNDUP: case CMD_RUP: return ROUND_UP;
    default: return ROUND_DOWN;
    }
}

static void memsize_and_report()
{
    session.memory_count = memsize_command();
    con_printf("\n 計算精度 = %d", session.precision * 8);
    con_printf(" メモリサイズ = %d  メモリ個数 = %d", session.memory_size, session.memory_count - 1);
}

static void disp_on_its_own_line(const char* arg)
{
    if (session.values_displayed > 0) con_print("\n");
    report_memory_result(disp_command(arg, nullptr), MSG_NOT_SET);
}

static void dispatch_memory_command(const char* text, int code)
{
    const char* arg = argument_of(text, code);
    switch (code) {
    case CMD_PUT: report_memory_result(put_command(arg), MSG_CANNOT_STORE); break;
    case CMD_GET: report_memory_result(get_command(arg), MSG_NOT_SET); break;
    case CMD_DISP: disp_on_its_own_line(arg); break;
    case CMD_DISPN: report_memory_result(dispn_command(arg), MSG_NOT_SET); break;
    case CMD_ROUND: case CMD_RNDUP: case CMD_RNDDW:
    case CMD_RND: case CMD_RUP: case CMD_RDW:
        switch (round_command(round_mode_of(code), arg)) {
        case 0: break;
        case 8: con_print(MSG_NOT_SET); break;
        default: con_print(MSG_BAD_ARGUMENT); break;
        }
        break;
    default: report_memory_result(memory_family_command(code, arg), nullptr); break;
    }
}

static bool is_memory_command(int code)
{
    return code == CMD_PUT || code == CMD_GET || code == CMD_DISP || code == CMD_DISPN
        || (code >= CMD_ADD && code <= CMD_RNDDW) || (code >= CMD_RND && code <= CMD_POWERACM);
}

static void dispatch_command(const char* text)
{
    int code = classify(text);
    if (is_memory_command(code)) {
        dispatch_memory_command(text, code);
        return;
    }
    switch (code) {
    case CMD_HELP: help_command(argument_of(text, code)); break;
    case CMD_SCALE:
        scale_command();
        load_usable_constants(work_exponent());
        break;
    case CMD_END: session.end_flag = true; break;
    case CMD_CLEAR: clear_command(); break;
    case CMD_MEMSIZE: memsize_and_report(); break;
    case CMD_INF: inf_command(); break;
    case CMD_DQUOTE: case CMD_SQUOTE: quoted_text_command(text); break;
    case CMD_CR: cr_command(); break;
    case CMD_OPENR: openr_command(argument_of(text, code)); break;
    case CMD_OPENL: openl_command(argument_of(text, code)); break;
    case CMD_CLOSER: closer_command(); break;
    case CMD_CLOSEL: closel_command(); break;
    case CMD_PAUSE: pause_command(); break;
    case CMD_DISPSIZE: dispsize_command(); break;
    case CMD_SAVEX: savex_command(argument_of(text, code)); break;
    case CMD_OPENX: openx_command(argument_of(text, code)); break;
    case CMD_CLOSEX: closex_command(); break;
    case CMD_DISPX: dispx_command(); break;
    case CMD_LOADX: loadx_command(argument_of(text, code)); break;
    case CMD_COLON: case CMD_REM: break;
    case CMD_GTZ: case CMD_GEZ: case CMD_EQZ: case CMD_LEZ: case CMD_LTZ: case CMD_NQZ:
        condition_command(argument_of(text, code), code);
        break;
    case CMD_DISPC: dispc_command(argument_of(text, code)); break;
    case CMD_DELC: delc_command(argument_of(text, code)); break;
    case CMD_EXE: exe_command(argument_of(text, code)); break;
    case CMD_MEMORYADDRESS: memoryaddress_command(); break;
    default: expression_command(text); break; // no name, def, rtv, "=", equal, ins, edc
    }
}

void dispatch(const char* text)
{
    try {
        dispatch_command(text);
    } catch (const MpLengthGuard&) {
        // the guard has printed its dump; the command is dropped, the session goes on
        con_print(MSG_LENGTH_GUARD);
    } catch (const MpInterrupted&) {
        // Ctrl-C: the flag stays set, so the main loop also stops a replay and drops the line
        con_print(MSG_INTERRUPTED);
    }
}
