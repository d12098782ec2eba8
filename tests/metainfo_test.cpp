// The metainfo as software centres list it: its releases the Debian changelog's, and a summary that fits their tiles.
#include "harness/harness.h"

#include <gtest/gtest.h>

#include <ctime>
#include <iomanip>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Release {
    std::string version; // the program's, without the package's revision
    std::string date;    // YYYY-MM-DD

    bool operator==(const Release& other) const { return version == other.version && date == other.date; }
};

void PrintTo(const Release& release, std::ostream* out)
{
    *out << release.version << " of " << release.date;
}

// Each entry of a Debian changelog, newest first: "name (1.2.0-1) ..." opens
// it, and " -- Someone <address>  Tue, 15 Dec 2026 22:50:00 +0000" closes it.
std::vector<Release> changelogReleases(const std::string& changelog)
{
    static const std::regex opening(R"(^\S+ \(([^)-]+)-[^)]+\))");
    static const std::regex closing(R"(^ -- .*>  (\w{3}, \d{1,2} \w{3} \d{4}) )");
    std::vector<Release> releases;
    std::istringstream lines(changelog);
    for (std::string line; std::getline(lines, line);) {
        std::smatch found;
        if (std::regex_search(line, found, opening)) {
            releases.push_back({found[1], ""});
        } else if (std::regex_search(line, found, closing) && !releases.empty()) {
            std::tm day{};
            std::istringstream(found[1].str()) >> std::get_time(&day, "%a, %d %b %Y");
            char date[11];
            std::strftime(date, sizeof date, "%Y-%m-%d", &day);
            releases.back().date = date;
        }
    }
    return releases;
}

// Each <release> of the metainfo, in its order.
std::vector<Release> metainfoReleases(const std::string& metainfo)
{
    static const std::regex release(R"re(<release\s+version="([^"]*)"\s+date="([^"]*)")re");
    std::vector<Release> releases;
    for (std::sregex_iterator at(metainfo.begin(), metainfo.end(), release), end; at != end; ++at)
        releases.push_back({(*at)[1], (*at)[2]});
    return releases;
}

TEST(Metainfo, ListsTheChangelogsReleasesNewestFirst)
{
    const std::vector<Release> changelog = changelogReleases(readFile(PACKAGING_FOLDER "/changelog"));
    ASSERT_GE(changelog.size(), 3u) << "the changelog reads as fewer entries than it has";
    EXPECT_EQ(changelog.front().version, PROJECT_VERSION);
    EXPECT_EQ(metainfoReleases(readFile(PACKAGING_FOLDER "/" APP_ID ".metainfo.xml")), changelog);
}

} // namespace

namespace {

// Software centres cut a longer summary short under the program's name.
TEST(Metainfo, SummaryFitsInThirtyFiveCharacters)
{
    const std::string metainfo = readFile(PACKAGING_FOLDER "/" APP_ID ".metainfo.xml");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(metainfo, found, std::regex("<summary>([^<]*)</summary>")));
    EXPECT_LE(found[1].length(), 35) << found[1];
}

} // namespace
