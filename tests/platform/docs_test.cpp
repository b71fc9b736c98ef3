// The manual and the README against the program: every option that --help lists has its
// own tagged paragraph in the manual, and the README's commands run as written on a fresh
// machine, as root without sudo as well as a user with it, and bound the build's jobs.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/options.h"
#include "support/test_support.h"

// "--scale" for "  --scale=N ...", "--quiet" for "  -q, --quiet ...", "-e" for "  -e LINE".
static std::vector<std::string> options_in_usage() {
    std::vector<std::string> names;
    std::istringstream usage(usage_text());
    for (std::string line; std::getline(usage, line);) {
        if (line.rfind("  -", 0) != 0 || line == "  --" || line.rfind("  --  ", 0) == 0) continue;
        std::string label = line.substr(2, line.find("  ", 2) - 2);
        std::size_t comma = label.find(", ");
        if (comma != std::string::npos) label = label.substr(comma + 2);
        names.push_back(label.substr(0, label.find_first_of("= ")));
    }
    return names;
}

// "\-\-no\-history": a name as the manual's source writes it.
static std::string in_roff(const std::string& name) {
    std::string roff;
    for (char c : name)
        roff += c == '-' ? std::string("\\-") : std::string(1, c);
    return roff;
}

TEST(Docs, EveryOptionHasATaggedParagraphInTheManual) {
    const std::string manual = read_whole(TAVIX_MANUAL);
    const std::size_t from = manual.find(".SH OPTIONS\n");
    ASSERT_NE(from, std::string::npos);
    const std::string options = manual.substr(from, manual.find("\n.SH ", from + 1) - from);
    const std::size_t synopsis_at = manual.find(".SH SYNOPSIS\n");
    const std::string synopsis = manual.substr(synopsis_at, from - synopsis_at);
    const std::vector<std::string> names = options_in_usage();
    ASSERT_GE(names.size(), 11u);
    for (const std::string& name : names) {
        // ".TP", then the tag line that names the option
        std::regex tag("\n\\.TP\n\\.B[IR]? [^\n]*" +
                       std::regex_replace(in_roff(name), std::regex(R"(\\)"), R"(\\)") +
                       "([^a-z\\\\]|\n)");
        EXPECT_TRUE(std::regex_search(options, tag)) << name;
        EXPECT_NE(synopsis.find(in_roff(name)), std::string::npos) << name << " in the synopsis";
    }
}

TEST(Docs, TheManualTellsWhatASemicolonAndABarDo) {
    const std::string manual = read_whole(TAVIX_MANUAL);
    EXPECT_NE(manual.find(".B 1+1;2+2\nruns only 1+1"), std::string::npos);
    EXPECT_NE(manual.find("shows no value unless\n.B disp"), std::string::npos);
}

// Each command line of the README (a line of a code block, indented by four): a package install
// runs as root without sudo as well as with it, and a build bounds its jobs (a bare -j starts every
// compile at once).
TEST(Docs, TheReadmeCommandsRunAsRootAndBoundTheBuild) {
    std::istringstream readme(read_whole(TAVIX_README));
    int installs = 0, builds = 0;
    const std::regex unbounded(R"(--build \S+ -j(\s|$))");
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("    ", 0) != 0) continue;
        if (line.find("apt-get install lib") != std::string::npos) {
            ++installs;
            EXPECT_EQ(line.find("sudo apt"), std::string::npos) << line;
            EXPECT_NE(line.find("$(command -v sudo) apt-get"), std::string::npos) << line;
        }
        if (line.find("cmake --build") != std::string::npos) {
            ++builds;
            EXPECT_FALSE(std::regex_search(line, unbounded)) << line;
        }
    }
    EXPECT_GE(installs, 1);
    EXPECT_GE(builds, 2);
}
