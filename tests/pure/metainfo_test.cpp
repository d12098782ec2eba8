// The metainfo as software centres list it: its releases the Debian changelog's, and a summary that fits their tiles.
#include "harness/harness.h"

#include <gtest/gtest.h>

#include <ctime>
#include <iomanip>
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

// The text between the first "opening" at or after "from" and the next "closing"; "" if either is missing.
std::string between(const std::string& text, const std::string& opening, const std::string& closing,
                    std::size_t from = 0)
{
    const std::size_t start = text.find(opening, from);
    if (start == std::string::npos)
        return "";
    const std::size_t end = text.find(closing, start + opening.size());
    return end == std::string::npos ? "" : text.substr(start + opening.size(), end - start - opening.size());
}

// Each entry of a Debian changelog, newest first: "name (1.2.0-1) ..." opens
// it, and " -- Someone <address>  Tue, 15 Dec 2026 22:50:00 +0000" closes it.
std::vector<Release> changelogReleases(const std::string& changelog)
{
    std::vector<Release> releases;
    std::istringstream lines(changelog);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != ' ') {
            const std::string version = between(line, " (", ")");
            releases.push_back({version.substr(0, version.find('-')), ""});
        } else if (line.rfind(" -- ", 0) == 0 && line.find(">  ") != std::string::npos && !releases.empty()) {
            std::tm day{};
            std::istringstream(line.substr(line.find(">  ") + 3)) >> std::get_time(&day, "%a, %d %b %Y");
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
    std::vector<Release> releases;
    for (std::size_t at = metainfo.find("<release "); at != std::string::npos; at = metainfo.find("<release ", at + 1)) {
        const std::string tag = metainfo.substr(at, metainfo.find('>', at) - at);
        releases.push_back({between(tag, "version=\"", "\""), between(tag, "date=\"", "\"")});
    }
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
    const std::string summary = between(metainfo, "<summary>", "</summary>");
    ASSERT_FALSE(summary.empty()) << "no summary";
    EXPECT_LE(summary.size(), 35u) << summary;
}

} // namespace
