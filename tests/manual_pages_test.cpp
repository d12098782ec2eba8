// The manual pages and the programs' own --help name the same options.
#include "app/options.h"
#include "harness.h"
#include "record/options.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// Groff source as a reader sees its words: comments dropped, font changes
// and joins gone, and "\-" the hyphen it prints.
std::string plainText(const std::string& groff)
{
    std::istringstream lines(groff);
    std::string text;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(".\\\"", 0) != 0)
            text += line + "\n";
    text = std::regex_replace(text, std::regex(R"(\\f(\[[^\]]*\]|\(..|.))"), "");
    text = std::regex_replace(text, std::regex(R"(\\c)"), "");
    return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

// Every word that starts with one or two hyphens and a letter: "--window-id",
// "-root". A hyphen inside a word, as in "frame-exact", starts none.
std::set<std::string> optionsNamed(const std::string& text)
{
    const std::regex option(R"((^|[^A-Za-z0-9_-])(--?[a-z][a-z0-9]*(-[a-z0-9]+)*))");
    std::set<std::string> names;
    for (std::sregex_iterator match(text.begin(), text.end(), option), end; match != end; ++match)
        names.insert((*match)[2]);
    return names;
}

std::string missingFrom(const std::set<std::string>& names, const std::set<std::string>& others)
{
    std::string missing;
    for (const std::string& name : names)
        if (!others.count(name))
            missing += " " + name;
    return missing;
}

struct Program {
    const char* name;
    const char* page; // the page's groff source
    std::string usage;
};

TEST(ManualPages, NameTheOptionsThatTheUsageNames)
{
    const Program programs[] = {
        {"lattice-spin", PACKAGING_FOLDER "/lattice-spin.6", demoUsage()},
        {"lattice_record", PACKAGING_FOLDER "/lattice_record.1", usageText()},
    };
    for (const Program& program : programs) {
        SCOPED_TRACE(program.name);
        const std::set<std::string> inUsage = optionsNamed(program.usage);
        const std::set<std::string> onPage = optionsNamed(plainText(readFile(program.page)));
        EXPECT_TRUE(inUsage.count("--help")) << "the usage's options were not found at all";
        EXPECT_EQ(missingFrom(inUsage, onPage), "") << "in --help, not on the manual page";
        EXPECT_EQ(missingFrom(onPage, inUsage), "") << "on the manual page, not in --help";
    }
}

} // namespace
