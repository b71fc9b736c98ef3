// Decimal text to a number: any bytes, any capacity. A plain numeral that converts must give
// its exact value (checked with GMP), and nothing may be written past the capacity.
#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "arith/renop.h"
#include "tests/arith/reference.h"

static constexpr int MAX_CAPACITY = 108;
static constexpr Word GUARD = 0xA5A5;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mp_init();
    return 0;
}

// The digits and the place of the point of "[blanks][+-]digits[.digits][blanks]", or false.
static bool plain_numeral(const char* text, int n, std::string* digits, int* fraction_digits,
                          bool* negative) {
    int i = 0;
    while (i < n && text[i] == ' ')
        i++;
    *negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) *negative = text[i++] == '-';
    digits->clear();
    *fraction_digits = 0;
    bool point = false;
    for (; i < n && text[i] != ' ' && text[i] != '\0'; i++) {
        if (text[i] == '.' && !point) {
            point = true;
        } else if (text[i] >= '0' && text[i] <= '9') {
            digits->push_back(text[i]);
            if (point) ++*fraction_digits;
        } else {
            return false;
        }
    }
    while (i < n && text[i] == ' ')
        i++;
    if (i < n && text[i] != '\0') return false;
    return !digits->empty();
}

// |M| * 10^(8e) equals digits / 10^fraction_digits exactly.
static bool same_value(const MpNumber* x, const std::string& digits, int fraction_digits) {
    Value v = value_of(x);
    Z expected, power;
    mpz_set_str(expected.v, digits.c_str(), 10);
    Z actual(v.mantissa);
    int shift = 8 * v.exp + fraction_digits; // compare M * 10^shift with the digits
    if (shift >= 0) {
        mpz_ui_pow_ui(power.v, 10, static_cast<unsigned long>(shift));
        mpz_mul(actual.v, actual.v, power.v);
    } else {
        mpz_ui_pow_ui(power.v, 10, static_cast<unsigned long>(-shift));
        mpz_mul(expected.v, expected.v, power.v);
    }
    return mpz_cmp(actual.v, expected.v) == 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    int capacity = data[0] % (MAX_CAPACITY + 3); // the refused capacities too
    const char* text = reinterpret_cast<const char*>(data + 1);
    int length = static_cast<int>(size - 1);
    Word x[MAX_CAPACITY + 8];
    for (Word& w : x)
        w = GUARD;
    int written = mp_from_text(x, capacity, text, length);
    int kept = written > 0 ? written : 0;
    if (written > capacity) std::abort();
    for (int i = kept > capacity ? kept : capacity; i < MAX_CAPACITY + 8; i++)
        if (x[i] != GUARD) std::abort(); // written past the capacity
    if (written <= 0) return 0;
    if (mp_length(x) > written) std::abort();
    std::string digits;
    int fraction_digits;
    bool negative;
    if (!plain_numeral(text, length, &digits, &fraction_digits, &negative)) return 0;
    if (!same_value(x, digits, fraction_digits)) std::abort();
    MpHeader h = mp_read_header(x);
    bool zero = digits.find_first_not_of('0') == std::string::npos;
    if (!zero && h.negative != (negative ? 1 : 0)) std::abort();
    return 0;
}
