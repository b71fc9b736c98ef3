// Our own limb kernels, for a build without GMP.
#include "arith/limbs.h"

#include <cassert>
#include <cstring>

#include "arith/library.h"

// r += b * a over n limbs; returns the limb carried out. The carry chain is kept in
// registers by hand where we can: compilers spill the high half of a 128-bit product.
static inline Limb addmul(Limb* r, const Limb* b, int n, Limb a) {
    Limb carry = 0;
    for (int i = 0; i < n; i++) {
#if defined(__x86_64__)
        Limb low = a, high;
        __asm__("mulq %[bi]\n\t"
                "addq %[c], %[low]\n\t"
                "adcq $0, %[high]\n\t"
                "addq %[low], %[ri]\n\t"
                "adcq $0, %[high]"
                : [low] "+&a"(low), [high] "=&d"(high), [ri] "+m"(r[i])
                : [bi] "rm"(b[i]), [c] "r"(carry)
                : "cc");
        carry = high;
#else
        Wide p = Wide(a) * b[i] + r[i] + carry;
        r[i] = Limb(p);
        carry = Limb(p >> 64);
#endif
    }
    return carry;
}

void limbs_multiply(Limb* r, const Limb* a, int na, const Limb* b, int nb) {
    std::memset(r, 0, sizeof(Limb) * (na + nb));
    for (int i = 0; i < na; i++) {
        Limb ai = a[i];
        if (ai == 0) continue;
        r[i + nb] = addmul(r + i, b, nb, ai);
    }
}

Limb limbs_mul_add_small(Limb* a, int n, Limb v, Limb carry) {
    for (int i = 0; i < n; i++) {
        Wide t = Wide(a[i]) * v + carry;
        a[i] = Limb(t);
        carry = Limb(t >> 64);
    }
    return carry;
}

// a -= b * q over n limbs; returns what is to be taken from the limb above. One carry holds
// both the product's high part and the borrow.
Limb limbs_submul_1(Limb* a, const Limb* b, int n, Limb q) {
    Limb carry = 0;
    for (int i = 0; i < n; i++) {
#if defined(__x86_64__)
        Limb low = q, high;
        __asm__("mulq %[bi]\n\t"
                "addq %[c], %[low]\n\t"
                "adcq $0, %[high]\n\t"
                "subq %[low], %[ai]\n\t"
                "adcq $0, %[high]"
                : [low] "+&a"(low), [high] "=&d"(high), [ai] "+m"(a[i])
                : [bi] "rm"(b[i]), [c] "r"(carry)
                : "cc");
        carry = high;
#else
        Wide p = Wide(q) * b[i] + carry;
        Limb low = Limb(p), t = a[i];
        carry = Limb(p >> 64) + (t < low);
        a[i] = t - low;
#endif
    }
    return carry;
}

// a += b over n limbs; returns the carry out.
Limb limbs_add_n(Limb* a, const Limb* b, int n) {
    Limb c = 0;
    for (int i = 0; i < n; i++) {
        Wide sum = Wide(a[i]) + b[i] + c;
        a[i] = Limb(sum);
        c = Limb(sum >> 64);
    }
    return c;
}

Limb limbs_add_1(Limb* a, int n, Limb v) {
    for (int i = 0; i < n && v != 0; i++) {
        a[i] += v;
        v = a[i] < v;
    }
    return v;
}

Limb limbs_sub_1(Limb* a, int n, Limb v) {
    for (int i = 0; i < n && v != 0; i++) {
        const Limb before = a[i];
        a[i] -= v;
        v = before < v;
    }
    return v;
}

Limb limbs_addmul_1(Limb* r, const Limb* a, int n, Limb v) {
    Limb carry = 0;
    for (int i = 0; i < n; i++) {
        const Wide t = Wide(a[i]) * v + r[i] + carry;
        r[i] = Limb(t);
        carry = Limb(t >> 64);
    }
    return carry;
}

Limb limbs_sub_n(Limb* a, const Limb* b, int n) {
    Limb borrow = 0;
    for (int i = 0; i < n; i++) {
        const Wide difference = Wide(a[i]) - b[i] - borrow;
        a[i] = Limb(difference);
        borrow = Limb(difference >> 64) & 1;
    }
    return borrow;
}

// From the top down, so that r may lie above a.
Limb limbs_shift_left(Limb* r, const Limb* a, int n, int bits) {
    assert(n >= 1 && bits >= 1 && bits <= 63);
    const Limb out = a[n - 1] >> (64 - bits);
    for (int i = n - 1; i > 0; i--)
        r[i] = (a[i] << bits) | (a[i - 1] >> (64 - bits));
    r[0] = a[0] << bits;
    return out;
}

// From the bottom up, so that r may lie below a.
Limb limbs_shift_right(Limb* r, const Limb* a, int n, int bits) {
    assert(n >= 1 && bits >= 1 && bits <= 63);
    const Limb out = a[0] << (64 - bits);
    for (int i = 0; i < n - 1; i++)
        r[i] = (a[i] >> bits) | (a[i + 1] << (64 - bits));
    r[n - 1] = a[n - 1] >> bits;
    return out;
}

int limbs_compare(const Limb* a, const Limb* b, int n) {
    for (int i = n - 1; i >= 0; i--)
        if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    return 0;
}

void limbs_divide(Limb* q, Limb* r, const Limb* a, int na, const Limb* b, int nb) {
    assert(nb >= 1 && na >= nb && b[nb - 1] != 0);
    LimbDivisor d;
    limbs_prepare_divisor(&d, mp_library.scratch.divisor, b, nb);
    limbs_divide_prepared(q, r, a, na, &d);
}
