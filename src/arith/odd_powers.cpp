#include "arith/odd_powers.h"

#include <cstring>

static constexpr Limb FIVE_TO_8 = 390625;
static constexpr int TABLE_LIMBS = 19;                                   // 5^504: 1171 bits
static constexpr int BUILT_LIMBS = ODD_POWER_UNITS_MAX * 18576 / 64000 + 2; // 8 log2 5 < 18.576

struct TableEntry {
    OddPower power;
    Limb limbs[TABLE_LIMBS];
    Limb normalised[TABLE_LIMBS];
};
static TableEntry table[MP_POWER_TABLE_UNITS + 1];

// A power beyond the table, kept while it is among the most recently used.
struct BuiltEntry {
    int k; // 0: empty
    unsigned last_use;
    OddPower power;
    Limb limbs[BUILT_LIMBS];
    Limb normalised[BUILT_LIMBS];
};
static constexpr int BUILT_SLOTS = 4;
static BuiltEntry built[BUILT_SLOTS];
static unsigned use_clock;

static void prepare(OddPower* p, Limb* limbs, Limb* normalised, int n)
{
    p->limbs = limbs;
    p->n = n;
    limbs_prepare_divisor(&p->divisor, normalised, limbs, n);
}

void odd_powers_build_table()
{
    Limb v[TABLE_LIMBS] = {1};
    int n = 1;
    for (int k = 1; k <= MP_POWER_TABLE_UNITS; k++) {
        Limb carry = limbs_mul_add_small(v, n, FIVE_TO_8, 0);
        if (carry) v[n++] = carry;
        std::memcpy(table[k].limbs, v, sizeof(Limb) * n);
        prepare(&table[k].power, table[k].limbs, table[k].normalised, n);
    }
    for (BuiltEntry& e : built) e.k = 0;
}

// 5^(8k) into v: the table's entry for the remainder of k, then its largest entry as often
// as k holds it. Returns the limbs.
static int build_odd_part(Limb* v, int k)
{
    static Limb product[BUILT_LIMBS + TABLE_LIMBS];
    const OddPower& top = table[MP_POWER_TABLE_UNITS].power;
    int rest = k % MP_POWER_TABLE_UNITS, times = k / MP_POWER_TABLE_UNITS;
    const OddPower& first = rest ? table[rest].power : top;
    if (!rest) times--;
    int n = first.n;
    std::memcpy(v, first.limbs, sizeof(Limb) * n);
    for (; times > 0; times--) {
        limbs_multiply(product, v, n, top.limbs, top.n);
        n = limbs_trim(product, n + top.n);
        std::memcpy(v, product, sizeof(Limb) * n);
    }
    return n;
}

static BuiltEntry* least_recently_used()
{
    BuiltEntry* victim = &built[0];
    for (BuiltEntry& e : built) {
        if (e.k == 0) return &e;
        if (e.last_use < victim->last_use) victim = &e;
    }
    return victim;
}

const OddPower* odd_power(int k)
{
    if (k >= 1 && k <= MP_POWER_TABLE_UNITS) return &table[k].power;
    if (k < 1 || k > ODD_POWER_UNITS_MAX) return nullptr;
    use_clock++;
    for (BuiltEntry& e : built) {
        if (e.k == k) {
            e.last_use = use_clock;
            return &e.power;
        }
    }
    BuiltEntry* e = least_recently_used();
    e->k = k;
    e->last_use = use_clock;
    prepare(&e->power, e->limbs, e->normalised, build_odd_part(e->limbs, k));
    return &e->power;
}
