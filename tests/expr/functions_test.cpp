// The functions and "^" through the evaluator: values against bc -l at scale 100, exact
// results against GMP.
#include <string>

#include "expr_fixture.h"
#include "funcs/funcs.h"

// Runs the named functions, "^" and pi as text through the whole compile and evaluate path and
// judges the number left in acc. Results that are not exact are compared with long decimal
// references inside a tolerance, exact ones must match as rationals, and refused arguments must
// return 9. The constants are loaded for one working exponent at a time, so a test that evaluates
// at another exponent calls load_constants again before its first run.
class FunctionsTest : public ExprTest {
  protected:
    // The base class lays out the storage first. A fatal failure here makes GoogleTest skip the
    // test body, so a missing constants file shows up as one clear message and not as a row of
    // wrong values.
    void SetUp() override {
        ExprTest::SetUp();
        ASSERT_EQ(load_constants(TEST_WORK_EXP), 0) << "the constants file is missing";
    }
};

// Values of bc -l with scale=100, cut to 100 places.
TEST_F(FunctionsTest, ValuesAgreeWithBcWithinTheGuardGroup) {
    struct Case {
        const char* text;
        const char* reference;
    };
    // The spellings matter as well as the values: names work in capitals and without a space
    // before the digit. A function binds tighter than "^", so "sin 2^2" is (sin 2)^2, about
    // 0.9093^2 = 0.8268, and not sin 4. The references keep bc's form without a leading zero,
    // which decimal accepts.
    const Case cases[] = {
        {"sin(2+3)", "-."
                     "95892427466313846889315440615599397335246154396460177813167245423510255808655"
                     "96030769959554295328665"},
        {"sin 2^2", ".82682181043180595731958409154887519071206679832310912350350514192636882790530"
                    "16899506153228230894290"},
        {"sin2", ".90929742682568169539601986591174484270225497144789026837897301153096730154078354"
                 "46201266889249593803"},
        {"SIN(-1)", "-."
                    "841470984807896506652502321630298999622563060798371065672751709991910404391239"
                    "6689486397435430526958"},
        {"cos 1", ".5403023058681397174009366074429766037323104206179222276700972553811003947744717"
                  "645179518560871830893"},
        {"tan 1", "1."
                  "55740772465490223050697480745836017308725077238152003838394660569886139715172728"
                  "95550999652022429838"},
        {"log 2", ".6931471805599453094172321214581765680755001343602552541206800094933936219696947"
                  "156058633269964186875"},
        {"log(10)", "2."
                    "302585092994045684017991454684364207601101488628772976033327900967572609677352"
                    "4802359972050895982983"},
        {"log 0.001", "-6."
                      "9077552789821370520539743640530926228033044658863189280999837029027178290320"
                      "574407079916152687948950"},
        {"exp 1", "2."
                  "71828182845904523536028747135266249775724709369995957496696762772407663035354759"
                  "45713821785251664274"},
        {"exp(-1)", ".36787944117144232159552377016146086744581113103176783450783680169746149574489"
                    "98033571472743459196437"},
        {"exp 10", "22026."
                   "4657948067165169579006452842443663535126185567810742354263552252028185707925751"
                   "991209681645258954515"},
        {"atan 1", ".785398163397448309615660845819875721049292349843776455243736148076954101571552"
                   "2496570087063355292669"},
        {"atan(-3)", "-1."
                     "24904577239825442582991707728109012307782940412989671905466923679715196573729"
                     "39549576089903204171595"},
        {"sqrt 2", "1."
                   "4142135623730950488016887242096980785696718753769480731766797379907324784621070"
                   "388503875343276415727"},
        {"sqrt 12345.678", "111."
                           "11110655555546216666283772202598880818064643227642022297592871774533766"
                           "63134325851509302041202992795"},
        {"asin 0.5", ".5235987755982988730771072305465838140328615665625176368291574320513027343810"
                     "348331046724708903528446"},
        {"acos 0.5", "1."
                     "04719755119659774615421446109316762806572313312503527365831486410260546876206"
                     "96662093449417807056892"},
        {"2^0.5", "1."
                  "41421356237309504880168872420969807856967187537694807317667973799073247846210703"
                  "88503875343276415726"},
        {"2*pai", "6."
                  "28318530717958647692528676655900576839433879875021164194988918461563281257241799"
                  "72560696506842341352"},
    };
    // 10^-66 relative to the value, at least absolute: two places short of the guard group.
    const mpq_class tolerance =
        rational("1/1000000000000000000000000000000000000000000000000000000000000000000");
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.text), 0) << c.text;
        const mpq_class reference = decimal(c.reference);
        // The allowed error grows with the reference only above 1. For "exp 10", about 22026.47,
        // it is some 2.2 * 10^-62; for a sine it stays 10^-66, since a purely relative bound would
        // be stricter than a fixed number of places can promise for small values.
        const mpq_class scale = abs(reference) > 1 ? mpq_class(abs(reference)) : mpq_class(1);
        const mpq_class error = abs(value_of(acc) - reference);
        EXPECT_LT(error, tolerance * scale) << c.text << " is off by " << mpf_class(error, 128);
    }
}

TEST_F(FunctionsTest, ExactResults) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The three roundings treat both signs alike: int goes to the nearest with halves away from
    // zero (2.5 to 3, -2.5 to -3), iup goes away from zero (-2.1 to -3) and idw towards it (-2.9
    // to -2). "fact 3 * 2" is 6 * 2 = 12, because the function takes only the operand next to it.
    const Case cases[] = {
        {"fact 0", "1"},        {"fact 1", "1"},
        {"fact 5", "120"},      {"fact 37", "13763753091226345046315979581580902400000000"},
        {"abs(-3.25)", "13/4"}, {"ABS 7", "7"},
        {"int 2.5", "3"},       {"int(-2.5)", "-3"},
        {"int 7", "7"},         {"iup 2.1", "3"},
        {"iup(-2.1)", "-3"},    {"idw 2.9", "2"},
        {"idw(-2.9)", "-2"},    {"log 1", "0"},
        {"exp 0", "1"},         {"sin 0", "0"},
        {"2^10", "1024"},       {"2^0", "1"},
        {"(-2)^3", "-8"},       {"fact 3 * 2", "12"},
        {"1+abs(-1)", "2"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.text), 0) << c.text;
        // There is no tolerance here: even one unit left over in the last guard place of "log 1"
        // or "exp 0" fails the comparison.
        EXPECT_EQ(value_of(acc), rational(c.expected)) << c.text;
    }
}

TEST_F(FunctionsTest, FailuresGiveNine) {
    // Each text must compile, since a compile failure would return 100 or more. "fact 3.0" is
    // refused although its value is whole, while "fact 3" is accepted, and "0^0.5" fails although
    // the root of zero exists.
    const char* cases[] = {
        "log 0",    "log(-1)",    "sqrt(-1)", "asin 2", "acos(-1.5)", "fact(-1)", "fact 2.5",
        "fact 3.0", "fact 40000", "(-2)^0.5", "0^0.5",  "2^40000",    "0^-1",
    };
    for (const char* text : cases)
        EXPECT_EQ(run(text), 9) << text;
}

TEST_F(FunctionsTest, UnsetPiFails) {
    // This area is global and not part of the fixture, so the cleared word outlasts the test; the
    // next test of this class calls load_constants again in SetUp. Pi is tried both alone and as
    // an operand.
    funcs_areas.pai[0] = 0;
    EXPECT_EQ(run("pai"), 9);
    EXPECT_EQ(run("1+pai"), 9);
}

// At the highest precision (400 places and the guard group), against bc -l at scale 450 cut
// to 420 places.
TEST_F(FunctionsTest, ValuesAtTheHighestPrecision) {
    // 51 groups of eight are 408 decimal places: the 400 of the precision and 8 of guard. SetUp
    // loaded the constants for -9, so they are loaded again for this exponent.
    constexpr int work_exp = -51;
    ASSERT_EQ(load_constants(work_exp), 0);
    struct Case {
        const char* text;
        const char* reference;
    };
    const Case cases[] = {
        {"sqrt 2",
         "1.414213562373095048801688724209698078569671875376948073176679737990732478462107"
         "03885038753432764157273501384623091229702492483605585073721264412149709993583141"
         "32226659275055927557999505011527820605714701095599716059702745345968620147285174"
         "18640889198609552329230484308714321450839762603627995251407989687253396546331808"
         "82964062061525835239505474575028775996172983557522033753185701135437460340849884"
         "7160386899970699004815"},
        {"sin 1", ".8414709848078965066525023216302989996225630607983710656727517099919104043912396"
                  "68948639743543052695854349037907920674293259118920991898881193410327729212409480"
                  "79195582676660699990776401197840878273256634748480287029865615701796245539489357"
                  "29246701270864862810533820305613772182038684496677616742662390133827533979567642"
                  "55565477963989764824328690275696429120630058303651523031278255289853264851398193"
                  "452135970955962062172"},
        {"log 2", ".6931471805599453094172321214581765680755001343602552541206800094933936219696947"
                  "15605863326996418687542001481020570685733685520235758130557032670751635075961930"
                  "72757082837143519030703862389167347112335011536449795523912047517268157493206515"
                  "55247341395258829504530070953263666426541042391578149520437404303855008019441706"
                  "41671518644712839968171784546957026271631064546150257207402481637773389638550695"
                  "260668341137273873722"},
    };
    mpz_class places;
    mpz_ui_pow_ui(places.get_mpz_t(), 10, 402);
    // The bound leaves 6 of the 408 places for accumulated error. It is absolute, which is enough
    // because no reference here reaches 2.
    const mpq_class tolerance = mpq_class(1) / mpq_class(places); // 10^-402
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.text, work_exp), 0) << c.text;
        EXPECT_EQ(mp_exponent(acc), work_exp) << c.text;
        const mpq_class error = abs(value_of(acc) - decimal(c.reference));
        EXPECT_LT(error, tolerance) << c.text << " is off by " << mpf_class(error, 128);
    }
}

// sin, cos and tan reduce every argument the calculator accepts: the only bound is that of
// every operand of a function, its integer part and places together within the word limit
// at the working exponent. At each precision the largest power of ten that fits answers
// and the next is a data error, for the three alike.
TEST_F(FunctionsTest, TrigonometricArgumentsAnswerUpToTheWordLimit) {
    struct Edge {
        int precision; // groups of eight places
        int largest;   // the largest k with 10^k an operand
    };
    // At the working exponent 10^k is stored as the integer 10^(k + 8 * (precision + 1)), and each
    // row brings that to 10^476: 468 + 8, 444 + 32, 404 + 72, 68 + 408. That number has 1582 bits
    // and fits 99 words of 16 bits; 10^477 has 1585 and needs 100. Changing the word limit or the
    // guard group moves all four edges.
    const Edge edges[] = {{0, 468}, {3, 444}, {8, 404}, {50, 68}};
    for (const Edge& e : edges) {
        const int work_exp = -e.precision - 1;
        ASSERT_EQ(load_constants(work_exp), 0);
        for (const char* f : {"sin", "cos", "tan"}) {
            // The parentheses are needed: "sin 10^468" would raise sin 10 to the power. Only the
            // status is checked, not the value.
            const std::string fits = std::string(f) + "(10^" + std::to_string(e.largest) + ")";
            const std::string over = std::string(f) + "(10^" + std::to_string(e.largest + 1) + ")";
            EXPECT_EQ(run(fits.c_str(), work_exp), 0) << fits << " at precision " << e.precision;
            EXPECT_EQ(run(over.c_str(), work_exp), 9) << over << " at precision " << e.precision;
        }
    }
}
