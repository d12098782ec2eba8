// The manual pages and the programs' own --help name the same options.
#include "app/options.h"
#include "harness/harness.h"
#include "record/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <string>

namespace {

// Groff source as a reader sees its words: comments dropped, font changes
// (\fB, \f(CW, \f[R]) and joins (\c) gone, and "\-" the hyphen it prints.
std::string plainText(const std::string& groff)
{
    std::istringstream lines(groff);
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".\\\"", 0) == 0)
            continue;
        for (std::size_t at = 0; at < line.size(); ++at) {
            const char next = at + 1 < line.size() ? line[at + 1] : '\0';
            if (line[at] != '\\' || (next != 'f' && next != 'c' && next != '-'))
                text += line[at];
            else if (next == '-')
                text += line[++at];
            else if (next == 'c')
                ++at;
            else if (at + 2 < line.size() && line[at + 2] == '(')
                at += 4;
            else if (at + 2 < line.size() && line[at + 2] == '[')
                at = std::min(line.find(']', at), line.size());
            else
                at += 2;
        }
        text += '\n';
    }
    return text;
}

bool isWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

bool isNameCharacter(char c)
{
    return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c));
}

// Every word that starts with one or two hyphens and a letter: "--window-id",
// "-root". A hyphen inside a word, as in "frame-exact", starts none.
std::set<std::string> optionsNamed(const std::string& text)
{
    std::set<std::string> names;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '-' || (at > 0 && isWordCharacter(text[at - 1])))
            continue;
        std::size_t end = text.compare(at, 2, "--") == 0 ? at + 2 : at + 1;
        if (end >= text.size() || !std::islower(static_cast<unsigned char>(text[end])))
            continue;
        // letters and digits, and a hyphen only between them
        while (end < text.size() && (isNameCharacter(text[end]) ||
                                     (text[end] == '-' && end + 1 < text.size() && isNameCharacter(text[end + 1]))))
            ++end;
        names.insert(text.substr(at, end - at));
        at = end - 1;
    }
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
