// The constants file: records read by key, overlong and out-of-order records, the constants
// loaded for a precision, and the functions without them.
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "fixture.h"
#include "funcs/funcs.h"
#include "platform/files.h"
#include "reference.h"

namespace {

// Writes small constants files of its own, or opens the installed one, and checks what
// read_keyed_number and load_constants make of them. A record is a 16-bit key followed by the
// words of one number, and a search by key only moves forward through the open file. The loads
// fill the constants in funcs_areas, which outlive a single test, so a test that alters them has
// to put them back. The last tests clear one constant at a time and look at the status, or the
// unchanged answer, of the functions.
class ConstantsTest : public FuncsTest {
  protected:
    // A temporary file of records (key, number words), little-endian.
    static std::string write_records(const std::vector<std::pair<int, std::vector<Word>>>& records,
                                     const char* dir = nullptr) {
        // With dir the file takes the name the loader looks for; without it the process id keeps
        // test processes running side by side from overwriting each other's records.
        std::string path = dir ? std::string(dir) + "/" + CONSTANTS_FILE_NAME
                               : std::string("/tmp/tavix-records-") + std::to_string(getpid());
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        for (const auto& [key, words] : records) {
            // Low byte first, whatever the host's byte order: key 101 goes out as 0x65, 0x00.
            std::fputc(key & 0xFF, f);
            std::fputc((key >> 8) & 0xFF, f);
            for (Word w : words) {
                std::fputc(w & 0xFF, f);
                std::fputc(w >> 8, f);
            }
        }
        std::fclose(f);
        return path;
    }
    // The words of the number text stands for, header included, copied so that each record owns
    // its own.
    static std::vector<Word> words_of(const char* text) {
        const MpNumber* x = number_y(text);
        return std::vector<Word>(x, x + mp_length(x));
    }
};

TEST_F(ConstantsTest, TheFileHoldsSixtyCorrectGroupsInKeyOrder) {
    char path[4096];
    ASSERT_TRUE(locate_data_file(CONSTANTS_FILE_NAME, path, sizeof path));
    std::FILE* f = std::fopen(path, "rb");
    ASSERT_NE(f, nullptr);
    // The order of the expressions is the order of the keys: pi is 101, ln 2 is 102, and so on,
    // which is what ref[key - 101] relies on. The 520 digits leave 40 to spare beyond the 480
    // compared.
    const std::vector<std::string> ref =
        bc_evaluate({"4*a(1)", "l(2)", "sqrt(2)-1", "sqrt(4+2*sqrt(2))-sqrt(2)-1"}, 520);
    ASSERT_EQ(ref.size(), 4u);
    Word number[NUMBER_ROOM];
    for (int key = 101; key <= 104; ++key) {
        const int bytes = read_keyed_number(key, number, f);
        ASSERT_EQ(bytes, 2 * mp_length(number)) << key;
        EXPECT_EQ(mp_exponent(number), -60) << key;
        EXPECT_LE(mp_length(number), 102) << key;
        // 60 groups of 8 digits make the 480 decimals that must agree to the last unit.
        EXPECT_EQ(units_apart(full_text(number), ref[key - 101], 480), 0) << key;
    }
    // The search goes on from behind record 104, so the 101 at the start of the file is not found
    // again.
    EXPECT_EQ(read_keyed_number(101, number, f), 0);
    std::fclose(f);
}

TEST_F(ConstantsTest, ReadKeyedNumberSkipsOtherKeysAndStopsAtTheEnd) {
    const std::string path = write_records({{7, words_of("12.5")},
                                            {101, {0x0001, 0x0009}},
                                            {101, words_of("3.25")},
                                            {102, words_of("0.5")},
                                            {101, {0x0005, 0x0001}}}); // last one cut short
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    Word number[NUMBER_ROOM];
    // The count returned is in bytes and leaves out the key: header 0x0001 and one mantissa word
    // make 4. The next call continues behind this record.
    EXPECT_EQ(read_keyed_number(101, number, f), 4); // a two-word number
    EXPECT_EQ(full_text(number), "+9");
    EXPECT_EQ(read_keyed_number(101, number, f), 6);
    EXPECT_EQ(full_text(number), "+3.25000000");
    EXPECT_EQ(read_keyed_number(101, number, f), 0); // passes 102, then a short record
    EXPECT_EQ(read_keyed_number(0, number, f), 0);
    std::fclose(f);
    std::remove(path.c_str());
}

TEST_F(ConstantsTest, AnOverlongRecordIsPassedOver) {
    // 0x7FC4 is -60 in the 15 exponent bits. The 5002 words are the header, the count and 5000
    // mantissa words; all must be skipped for the next key to be read from the right place.
    std::vector<Word> overlong = {0x8000 | 0x7FC4, 5000}; // long form, 5000 words
    overlong.resize(5002, 0x1111);
    const std::string path = write_records({{101, overlong}, {101, words_of("2.5")}});
    std::FILE* f = std::fopen(path.c_str(), "rb");
    Word number[NUMBER_ROOM];
    EXPECT_EQ(read_keyed_number(101, number, f), 6);
    EXPECT_EQ(full_text(number), "+2.50000000");
    std::fclose(f);
    std::remove(path.c_str());
}

TEST_F(ConstantsTest, LoadRefusesExponentsOutOfRange) {
    EXPECT_EQ(load_constants(0), FUNC_BAD_ARGUMENT);
    EXPECT_EQ(load_constants(-1001), FUNC_BAD_ARGUMENT);
    EXPECT_EQ(load_constants(-61), FUNC_CONSTANTS_MISSING); // the records carry 60 groups
    EXPECT_EQ(load_constants(-60),
              FUNC_CONSTANTS_MISSING); // 101 words at 60 groups: more than a constant's place
    EXPECT_EQ(load_constants(-59), FUNC_OK);
    EXPECT_EQ(mp_exponent(funcs_areas.pai), -59);
    EXPECT_EQ(load_constants(-9), FUNC_OK);
    EXPECT_EQ(mp_exponent(funcs_areas.tan16), -9);
}

// Runs load_constants in a directory holding the given file as the constants file.
class LoadFromDirectory : public ConstantsTest {
  protected:
    void SetUp() override {
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        home = here;
        dir = "/tmp/tavix-constants-" + std::to_string(getpid());
        mkdir_ok = std::system(("mkdir -p " + dir).c_str()) == 0;
        ASSERT_TRUE(mkdir_ok);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    // The file goes first because rmdir removes only an empty directory. The constants are loaded
    // anew because the tests leave made-up values in funcs_areas.
    void TearDown() override {
        std::remove((dir + "/" + CONSTANTS_FILE_NAME).c_str());
        rmdir(dir.c_str());
        EXPECT_EQ(chdir(home.c_str()), 0);
        use_precision(8); // the real constants again
    }
    std::string home, dir;
    bool mkdir_ok = false;
};

TEST_F(LoadFromDirectory, TakesTheFirstRecordFineEnough) {
    const std::string coarse = "3." + std::string(320, '1'); // 40 groups
    const std::string fine = "3." + std::string(480, '2');   // 60 groups
    const std::string half = "0.5" + std::string(479, '0');
    write_records({{101, words_of(coarse.c_str())},
                   {101, words_of(fine.c_str())},
                   {102, words_of(half.c_str())},
                   {103, words_of(half.c_str())},
                   {104, words_of(half.c_str())}},
                  dir.c_str());
    ASSERT_EQ(load_constants(-9), FUNC_OK);
    EXPECT_EQ(cut_text(funcs_areas.pai, 1), "+3.11111111");
    EXPECT_EQ(mp_exponent(funcs_areas.pai), -9);
    ASSERT_EQ(load_constants(-51), FUNC_OK);
    EXPECT_EQ(cut_text(funcs_areas.pai, 1), "+3.22222222");
}

TEST_F(LoadFromDirectory, KeysMustComeInOrder) {
    write_records({{102, words_of("0.5")},
                   {101, words_of("3.14")},
                   {103, words_of("0.25")},
                   {104, words_of("0.125")}},
                  dir.c_str());
    EXPECT_EQ(load_constants(-1), FUNC_CONSTANTS_MISSING);
    EXPECT_EQ(cut_text(funcs_areas.pai, 1), "+3.14000000"); // loaded before the search failed
}

struct FunctionCase {
    const char* name;
    FuncStatus (*f)(MpNumber*, const MpNumber*, int);
    const char* x;
};

FuncStatus exp_applier(MpNumber* d, const MpNumber* x, int p) {
    return exponential(d, x, p, FUNCS_WORD_LIMIT);
}
FuncStatus log_applier(MpNumber* d, const MpNumber* x, int p) {
    return natural_log(d, x, p);
}

// A function refuses only for a stored constant it reads, and none reads one: each computes
// pi and ln 2 in the binary form. With all four unset, as without a constants file, each
// answers the same.
TEST_F(ConstantsTest, NoFunctionNeedsAStoredConstant) {
    use_precision(8);
    const FunctionCase cases[] = {
        {"sin", sine, "2.5"},
        {"cos", cosine, "2.5"},
        {"tan", tangent, "2.5"},
        {"atan", arc_tangent, "2.5"},
        {"asin", arc_sine, "0.25"},
        {"acos", arc_cosine, "0.25"},
        {"exp", exp_applier, "2.5"},
        {"log", log_applier, "2.5"},
        {"x^y",
         [](MpNumber* d, const MpNumber* x, int p) {
             return power_general(d, x, number_y("1.7"), p, FUNCS_WORD_LIMIT);
         },
         "2.5"},
        {"sqrt", square_root, "2.5"},
    };
    MpNumber* constants[] = {funcs_areas.pai, funcs_areas.log2, funcs_areas.sqrt21,
                             funcs_areas.tan16};
    for (const FunctionCase& c : cases) {
        ASSERT_EQ(c.f(result(), number_x(c.x), work_exponent(8)), 0) << c.name;
        const std::string with = full_text(result());
        Word saved[4];
        for (int i = 0; i < 4; ++i) {
            saved[i] = constants[i][0];
            constants[i][0] = 0;
        }
        EXPECT_EQ(c.f(result(), number_x(c.x), work_exponent(8)), 0) << c.name;
        for (int i = 0; i < 4; ++i)
            constants[i][0] = saved[i];
        EXPECT_EQ(full_text(result()), with) << c.name;
    }
}

} // namespace
