/*
 * Checks how MorvaneAds::parseIDs turns a promotion document into static link lists, and how
 * package_of_link takes a package identifier from a link. The helpers build the text of a
 * document, a test parses it, and the results are read back from MorvaneAds's static fields. The
 * settings pick the branch: the phone branch filters the links into arlist by an installed query,
 * while the other branch copies them into arrpackages. Since these fields outlive a test, the
 * fixture resets them on destruction, and a test about keeping old content first parses a good
 * document.
 */
#include "game/services/services.hpp"
#include "game/state/state.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace game::testing {
namespace {

constexpr const char* kLetters = "ABCDEFGHIJ";

// The last path segment without ".png" equals package_of for the same letter, so the links and the
// installed sets agree: 'C' gives the link ".../com.example.gameC.png" and the package
// "com.example.gameC".
std::string link_of(char letter) { return std::string("https://promo.example/icons/com.example.game") + letter + ".png"; }
std::string package_of(char letter) { return std::string("com.example.game") + letter; }

/// An "IDs" element with all ten links, less the attribute of `missing` (a letter, or 0).
std::string ids_element(char missing = 0, const std::string& extra = "") {
    std::string element = "<IDs DN=\"Longshot\" NativePopupCount=\"2\"";
    // A `missing` of 0 equals none of the letters, so the default writes ten attributes.
    for (const char* letter = kLetters; *letter != '\0'; ++letter)
        if (*letter != missing) element += std::string(" Package") + *letter + "=\"" + link_of(*letter) + "\"";
    return element + extra + "/>";
}

std::string document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config>" + body + "</Config>";
}

std::vector<std::string> all_links() {
    std::vector<std::string> links;
    for (const char* letter = kLetters; *letter != '\0'; ++letter) links.push_back(link_of(*letter));
    return links;
}

class PromotionDocument : public ::testing::Test {
protected:
    // Resetting in the destructor also covers a test body that an ASSERT left early.
    ~PromotionDocument() override { reset_statics(); }

    PromoListSettings phone(std::set<std::string> installed) {
        // The set is captured by value because the callback is used after this function's argument
        // is gone.
        return {.phone_branch = true,
                .is_installed = [installed](const std::string& package) { return installed.count(package) > 0; }};
    }
    void expect_lists_untouched(const std::vector<std::string>& arlist, const std::string& first) {
        EXPECT_EQ(MorvaneAds::arlist, arlist);
        EXPECT_EQ(MorvaneAds::arrpackages[0], first);
    }
    engine::log::Capture log;
};

TEST_F(PromotionDocument, ThePhoneBranchKeepsTheAppsNotInstalledInOrder) {
    ASSERT_TRUE(MorvaneAds::parseIDs(document(ids_element()), phone({package_of('A'), package_of('B')})));
    std::vector<std::string> expected = all_links();
    // A and B are installed, so the first two of the ten links go and C to J remain in their
    // order.
    expected.erase(expected.begin(), expected.begin() + 2);
    EXPECT_EQ(MorvaneAds::arlist, expected);
    // The phone branch leaves the other list alone; the ten fields hold every link.
    EXPECT_TRUE(MorvaneAds::arrpackages[0].empty());
    EXPECT_EQ(MorvaneAds::PackageA, link_of('A'));
    EXPECT_EQ(MorvaneAds::PackageJ, link_of('J'));
}

TEST_F(PromotionDocument, AFailingInstalledQueryCountsAsNotInstalled) {
    // The query throws for C and says "installed" for the other nine. C alone in the list
    // therefore shows that the exception was taken as "not installed" and did not end the parse.
    const PromoListSettings throwing{.phone_branch = true, .is_installed = [](const std::string& package) -> bool {
        if (package == package_of('C')) throw std::runtime_error("package manager gone");
        return true;
    }};
    ASSERT_TRUE(MorvaneAds::parseIDs(document(ids_element()), throwing));
    EXPECT_EQ(MorvaneAds::arlist, std::vector<std::string>{link_of('C')});
    // An empty std::function throws when called, yet the outcome is the full list: with no query
    // to ask, no app counts as installed.
    ASSERT_TRUE(MorvaneAds::parseIDs(document(ids_element()), {.phone_branch = true, .is_installed = {}}));
    EXPECT_EQ(MorvaneAds::arlist, all_links());
}

TEST_F(PromotionDocument, TheOtherBranchTakesTheTenLinksAsTheyCame) {
    ASSERT_TRUE(MorvaneAds::parseIDs(document(ids_element('\0', " UR=\"https://promo.example/g.xml\" AUR=\"https://promo.example/a.xml\"")),
                                     PromoListSettings{}));
    const std::vector<std::string> links = all_links();
    EXPECT_TRUE(std::equal(links.begin(), links.end(), MorvaneAds::arrpackages.begin()));
    EXPECT_TRUE(MorvaneAds::arlist.empty());
    EXPECT_EQ(MorvaneAds::UR, "https://promo.example/g.xml");
    EXPECT_EQ(MorvaneAds::AUR, "https://promo.example/a.xml");
}

TEST_F(PromotionDocument, ARefusedDocumentLeavesTheListsAsTheyWere) {
    // One good parse per branch fills both lists beforehand. If they were empty, a list that a
    // refused document had cleared would look the same as one left alone.
    ASSERT_TRUE(MorvaneAds::parseIDs(document(ids_element()), PromoListSettings{}));
    ASSERT_TRUE(MorvaneAds::parseIDs(document(ids_element()), phone({package_of('A')})));
    const std::vector<std::string> arlist = MorvaneAds::arlist;
    const std::string first = MorvaneAds::arrpackages[0];
    const std::string bomb = "<!DOCTYPE Config [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>";
    struct Case {
        const char* what;
        std::string text;
    };
    // The cases with a complete first element matter most: the gap in the second element, or the
    // DOCTYPE in front, must refuse the whole document. In the size case the comment's filler
    // alone has kMaxDocumentBytes characters, so the total is over the limit.
    const Case cases[] = {
        {"PackageA missing", document(ids_element('A'))},
        {"PackageJ missing", document(ids_element('J'))},
        {"the second element lacks PackageE", document(ids_element() + ids_element('E'))},
        {"a DOCTYPE", "<!DOCTYPE Config>" + document(ids_element())},
        {"declared entities", bomb + document(ids_element())},
        {"a lowercase doctype", "<!doctype Config>" + document(ids_element())},
        {"not XML", "<Config><IDs PackageA=\"x\""},
        {"larger than 256 KiB", document(ids_element() + "<!--" + std::string(MorvaneAds::kMaxDocumentBytes, 'x') + "-->")},
    };
    for (const Case& c : cases) {
        log.clear();
        // Nothing is installed here, so an accepted document would put ten links into arlist where
        // the earlier parse left nine, and the comparison would fail.
        EXPECT_FALSE(MorvaneAds::parseIDs(c.text, phone({}))) << c.what;
        expect_lists_untouched(arlist, first);
        EXPECT_EQ(MorvaneAds::PackageA, link_of('A')) << c.what;
        // This has to stop the test, because front() on an empty vector is undefined.
        ASSERT_FALSE(log.lines().empty()) << c.what;
        EXPECT_EQ(log.lines().front(), "Ads Not Initialized") << c.what;
    }
}

TEST_F(PromotionDocument, ADeeplyNestedDocumentIsWalkedWithoutRecursion) {
    std::string nested;
    // A walk that called itself per level would need 20000 nested stack frames to reach the "IDs"
    // element.
    for (int depth = 0; depth < 20000; ++depth) nested += "<n>";
    nested += ids_element();
    for (int depth = 0; depth < 20000; ++depth) nested += "</n>";
    ASSERT_TRUE(MorvaneAds::parseIDs(nested, PromoListSettings{}));
    EXPECT_EQ(MorvaneAds::arrpackages[9], link_of('J'));
}

TEST_F(PromotionDocument, OnlyPlausiblePackageIdentifiersComeFromALink) {
    struct Case {
        std::string link;
        std::string package;
    };
    // The package is the last path segment up to its last dot, whatever follows that dot:
    // "com.example_2.game" gives "com.example_2", and "game" without a dot stays whole. The
    // segment "..png" leaves ".", which is refused, as is a '%'. The last two cases bracket the
    // length: 255 characters pass and 300 do not.
    const Case cases[] = {
        {"https://promo.example/icons/com.example.game.png", "com.example.game"},
        {"https://promo.example/icons/com.example_2.game", "com.example_2"},
        {"https://promo.example/icons/game", "game"},
        {"no-slash.png", ""},
        {"https://promo.example/icons/..png", ""},
        {"https://promo.example/icons/.png", ""},
        {"https://promo.example/icons/../x.png", "x"},
        {"https://promo.example/icons/a%2Fb.png", ""},
        {"https://promo.example/icons/" + std::string(300, 'a') + ".png", ""},
        {"https://promo.example/icons/" + std::string(255, 'a') + ".png", std::string(255, 'a')},
    };
    for (const Case& c : cases) EXPECT_EQ(MorvaneAds::package_of_link(c.link), c.package) << c.link;
}

TEST_F(PromotionDocument, ALinkWithoutAPlausiblePackageIsSkippedByThePhoneBranchWithOneLine) {
    std::string element = ids_element();
    const std::string hostile = "https://promo.example/icons/a b.png";
    // The space in "a b" makes the package implausible, while the link remains a valid attribute
    // value, so the document itself is still accepted.
    element.replace(element.find(link_of('C')), link_of('C').size(), hostile);
    ASSERT_TRUE(MorvaneAds::parseIDs(document(element), phone({})));
    EXPECT_EQ(MorvaneAds::arlist.size(), 9u);
    EXPECT_EQ(std::count(MorvaneAds::arlist.begin(), MorvaneAds::arlist.end(), hostile), 0);
    const auto named = std::count_if(log.lines().begin(), log.lines().end(),
                                     [&](const std::string& line) { return line.find(hostile) != std::string::npos; });
    EXPECT_EQ(named, 1);
}

}  // namespace
}  // namespace game::testing
