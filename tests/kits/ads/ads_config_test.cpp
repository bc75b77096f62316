/*
 * Checks how the ads configuration is read from JSON text and from a folder, and that the
 * configuration shipped with the game fits its scenes. Parsing gives either a complete config or
 * an error naming the offending field by its path, such as banners[0].scene. Most of the rules are
 * pinned by a table of bad documents and the message each must produce. The last tests load real
 * files through a read-only folder and compare the placements with the scene catalog.
 */
#include "ads_fixture.hpp"

#include "engine/data/data.hpp"

#include <fstream>

namespace ads::testing {
namespace {

// The second banner leaves out position and height to show their defaults. The unit names between
// them cover hyphen, underscore, dot, digit and capital, which the parser must accept.
TEST(AdsConfig, ReadsLinksAndPlacements) {
    auto config = parse_ads_config(R"({
        "rate_link": "market://details?id=com.example.game",
        "more_apps_link": "https://example.com/apps",
        "banners": [ { "scene": 2, "unit": "menu-banner", "position": "top", "height": 50 },
                     { "scene": 5, "unit": "b.5" } ],
        "icons": [ { "scene": 2, "unit": "menu_icon" } ],
        "rewarded": [ { "scene": 3, "unit": "R3" } ]
    })");
    ASSERT_TRUE(config) << config.error();
    const AdsConfig& c = config.value();
    EXPECT_EQ(c.rate_link, "market://details?id=com.example.game");
    EXPECT_EQ(c.more_apps_link, "https://example.com/apps");
    ASSERT_EQ(c.banners.size(), 2u);
    EXPECT_EQ(c.banners[0].unit, "menu-banner");
    EXPECT_EQ(c.banners[0].position, BannerPosition::top);
    EXPECT_FLOAT_EQ(c.banners[0].height, 50.0f);
    EXPECT_EQ(c.banners[1].position, BannerPosition::bottom) << "the default";
    EXPECT_FLOAT_EQ(c.banners[1].height, 0.0f) << "no height: a smart banner";
    EXPECT_EQ(AdsConfig::find(c.icons, 2)->unit, "menu_icon");
    // A scene without a placement in the given list yields null, even though the same scene has
    // one in `rewarded`.
    EXPECT_EQ(AdsConfig::find(c.icons, 3), nullptr);
    EXPECT_EQ(AdsConfig::find(c.rewarded, 3)->unit, "R3");
}

// Every field is optional at the top level, so an empty object is valid, unlike an empty or
// non-JSON text.
TEST(AdsConfig, AnEmptyDocumentConfiguresNothing) {
    auto config = parse_ads_config("{}");
    ASSERT_TRUE(config) << config.error();
    EXPECT_TRUE(config.value().rate_link.empty());
    EXPECT_TRUE(config.value().banners.empty());
}

TEST(AdsConfig, RefusesWhatItCannotTrustNamingWhere) {
    struct Case {
        std::string text;
        std::string message;
    };
    // Each message is a fragment that the error must contain. Scene indexes stop at 1023, so 1024
    // is the first refused above. An explicit height of 0 is an error, although a missing height
    // reads as 0. For a repeated scene the error points at the later entry, index 1. Icons take no
    // position, so the field counts as unknown there. The oversized text is only spaces and must
    // still fail by size, not as bad JSON. The script link uses the delimiter `j` because its text
    // contains the sequence that would end a plain raw string.
    const Case cases[] = {
        {"not json", "not valid JSON"},
        {"[1, 2]", "must be an object"},
        {R"({"banners": [{"scene": 1e400, "unit": "a"}]})", "not valid JSON"},
        {R"({"rate_lnk": "https://a.b"})", "rate_lnk: unknown field"},
        {R"({"rate_link": 7})", "rate_link: expected a text"},
        {R"j({"rate_link": "javascript:alert(1)"})j", "rate_link"},
        {R"({"more_apps_link": "file:///etc/passwd"})", "more_apps_link"},
        {R"({"more_apps_link": "https://a.b/x y"})", "more_apps_link"},
        {R"({"banners": {}})", "banners: expected a list"},
        {R"({"banners": [3]})", "banners[0]: expected an object"},
        {R"({"banners": [{"unit": "a"}]})", "banners[0].scene"},
        {R"({"banners": [{"scene": -1, "unit": "a"}]})", "banners[0].scene: must be 0 to 1023"},
        {R"({"banners": [{"scene": 1024, "unit": "a"}]})", "banners[0].scene"},
        {R"({"banners": [{"scene": 1.5, "unit": "a"}]})", "banners[0].scene: expected a whole number"},
        {R"({"banners": [{"scene": 1, "unit": "../../x"}]})", "banners[0].unit"},
        {R"({"banners": [{"scene": 1, "unit": ""}]})", "banners[0].unit"},
        {R"({"banners": [{"scene": 1, "unit": "a", "position": "left"}]})", "banners[0].position"},
        {R"({"banners": [{"scene": 1, "unit": "a", "height": 0}]})", "banners[0].height"},
        {R"({"banners": [{"scene": 1, "unit": "a"}, {"scene": 1, "unit": "b"}]})",
         "banners[1].scene: scene 1 is listed twice"},
        {R"({"banners": [{"scene": 1, "unit": "a", "unit": "b"}]})",
         "ads configuration: duplicate key \"unit\" in banners[0]"},
        {R"({"icons": [{"scene": 1, "unit": "a", "position": "top"}]})", "icons[0].position: unknown field"},
        {R"({"rewarded": [{"scene": 1, "unit": "a", "extra": true}]})", "rewarded[0].extra: unknown field"},
        {std::string(kMaxConfigBytes + 1, ' '), "larger than"},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters so that the oversized case does not flood the test output.
        SCOPED_TRACE(c.text.substr(0, 80));
        auto config = parse_ads_config(c.text);
        ASSERT_FALSE(config);
        EXPECT_NE(config.error().find(c.message), std::string::npos) << config.error();
    }
}

TEST(AdsConfig, TooManyPlacementsAreRefused) {
    std::string text = R"({"icons": [)";
    // The inclusive bound writes one entry more than the limit. Each gets its own scene index, so
    // the rule against listing a scene twice cannot be what refuses the text.
    for (std::size_t i = 0; i <= kMaxPlacements; ++i)
        text += (i ? "," : "") + std::string(R"({"scene": )") + std::to_string(i) + R"(, "unit": "u"})";
    text += "]}";
    auto config = parse_ads_config(text);
    ASSERT_FALSE(config);
    EXPECT_NE(config.error().find("more than"), std::string::npos) << config.error();
}

// Loads the files the game ships, so an edit that breaks the format or drops the front end's
// placements fails here.
TEST(AdsConfig, TheShippedConfigurationIsValid) {
    const engine::FileFolder streaming(shipped_streaming_assets(), engine::FileFolder::Access::read_only);
    auto config = load_ads_config(streaming);
    ASSERT_TRUE(config) << config.error();
    // The front end (build index 2) shows a banner and an icon ad, and has its two links.
    EXPECT_NE(AdsConfig::find(config.value().banners, 2), nullptr);
    EXPECT_NE(AdsConfig::find(config.value().icons, 2), nullptr);
    EXPECT_FALSE(config.value().rate_link.empty());
    EXPECT_FALSE(config.value().more_apps_link.empty());
}

TEST(AdsConfig, EveryShippedPlacementIsForASceneOfTheCatalog) {
    const engine::FileFolder streaming(shipped_streaming_assets(), engine::FileFolder::Access::read_only);
    auto config = load_ads_config(streaming);
    ASSERT_TRUE(config) << config.error();
    engine::Report report;
    // The catalog lies beside the streaming assets folder, in `scenes` under the same parent.
    const auto catalog =
        engine::SceneCatalog::read(shipped_streaming_assets().parent_path() / "scenes" / "catalog.json", report);
    ASSERT_TRUE(catalog);
    // Points into `config`, which outlives the table. The names serve only to say in a failure
    // which list holds the stray placement.
    const std::pair<const char*, const std::vector<Placement>*> lists[] = {
        {"banners", &config.value().banners},
        {"icons", &config.value().icons},
        {"rewarded", &config.value().rewarded}};
    for (const auto& [name, list] : lists)
        for (const Placement& p : *list)
            EXPECT_NE(catalog->find(p.scene_index), nullptr) << name << ": " << p.unit << " is for scene "
                                                             << p.scene_index << ", which the catalog lacks";

    // The gameplay scene's banner keeps off the fire and zoom controls along the bottom.
    const engine::CatalogEntry* gameplay = catalog->find("Game_Play");
    ASSERT_NE(gameplay, nullptr);
    // The build index comes from the catalog by scene name, so renumbering the scenes without
    // moving the placement is caught.
    const Placement* banner = AdsConfig::find(config.value().banners, gameplay->build_index);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->unit, "gameplay-banner");
    EXPECT_EQ(banner->position, BannerPosition::top);
}

// The folder itself exists and is empty, so the failure comes from the absent file and must arrive
// as a false result.
TEST(AdsConfig, AMissingFileIsAFailureNotACrash) {
    TempFolder empty;
    const engine::FileFolder folder(empty.path(), engine::FileFolder::Access::read_only);
    EXPECT_FALSE(load_ads_config(folder));
}

}  // namespace
}  // namespace ads::testing
