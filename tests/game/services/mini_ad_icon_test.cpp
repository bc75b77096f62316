// The cross-promotion icon against a promotion server on 127.0.0.1: picking, downloading and
// caching icons, the three kinds of host, switching with its picks and real-time slides, the
// close button, and the limits on what comes from the server.
#include "engine/net/net.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"
#include "game/services/services.hpp"
#include "tests/game/services/promo_server.hpp"
#include "tests/game/services/services_fixture.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace game::testing {
namespace {

using Bytes = std::vector<uint8_t>;

/// A PNG of `width` x `height` pixels of one colour.
std::string png_of(uint32_t width, uint32_t height, uint8_t shade = 200) {
    // libpng's simplified interface needs a zeroed struct with its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    // `shade` fills all four channels, alpha included, so two shades give pictures with different
    // bytes.
    const Bytes pixels(std::size_t{width} * height * 4, shade);
    png_alloc_size_t size = 0;
    // Without a buffer this call just computes the size needed; the next one writes into a string
    // of that size.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    std::string out(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
    // The second call stores the number of bytes really written in `size`, so the spare room is
    // cut off.
    out.resize(size);
    return out;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so a missing cache file fails the
    // comparison instead of throwing.
    return {std::istreambuf_iterator<char>(in), {}};
}

// The component that draws the icon in `make_icon`; `none` leaves the object with a transform and
// nothing to draw with.
enum class Host { image, mesh, sprite, none };

// Sets up a world with networking and the promotion service, next to a local server and a log
// capture. A test first serves pictures and fills the package list, then calls `make_icon`,
// because the icon picks from the list on activation, and finally runs frames until the download
// has arrived.
class Icon : public ServicesFixture {
protected:
    explicit Icon(bool phone_branch = false) {
        // The fixture is built anew for each test, but a function-local static runs the
        // registration once per process.
        static const bool registered = [] {
            engine::register_render_types();
            engine::register_ui_types();
            register_services_types();
            return true;
        }();
        (void)registered;
        net_ = &world().add_subsystem<engine::Net>(engine::NetSettings{
            .reachability = engine::Reachability::reachable, .connect_timeout_seconds = 2.0,
            .total_timeout_seconds = 10.0});
        world().add_subsystem<ads::PromoService>(ads::PromoSettings{.key = {}, .phone_branch = phone_branch});
        world().change_scene("MainMenu", 2, nullptr);
        frames(1);
    }

    // The package name becomes the last path segment, the part that `product_name` takes out
    // again. `promote` serves its picture under the same path.
    std::string link(const std::string& package) { return server.url("/icons/" + package + ".png"); }
    /// Every pickable entry of the desktop list is `entry`.
    void promote_only(const std::string& entry) {
        // With equal slots the random pick cannot change the outcome.
        for (std::string& slot : MorvaneAds::arrpackages) slot = entry;
    }
    void promote(const std::string& package, uint32_t side = 16, uint8_t shade = 200) {
        server.serve("/icons/" + package + ".png", png_of(side, side, shade), "image/png");
    }

    /// An icon of 100 x 100 units at (300, 200), drawn as `host`, with a child image when switching.
    MiniADdIcon_script& make_icon(Host host = Host::image, bool switching = false) {
        engine::SceneObject& o = object("MiniAdIcon");
        auto& place = o.add<engine::UiTransform>();
        place.extra_size = {100, 100};
        place.offset = {300, 200};
        if (host == Host::image) o.add<engine::UiImage>();
        if (host == Host::mesh) o.add<engine::MeshRenderer>().set_mesh_name("Cube");
        if (host == Host::sprite) o.add<engine::SpriteRenderer>();
        if (switching) {
            // The child holds the next picture. Being stretched over its parent, it moves along
            // when the icon slides.
            engine::SceneObject& next = object("MiniAdIconNext", &o);
            next.add<engine::UiTransform>().stretch();
            next.add<engine::UiImage>();
        }
        // The script goes on last, when the transform, the drawing component and the child are in
        // place for it to find. `switchadicon` is set after that, but before the first frame runs.
        auto& icon = o.add<MiniADdIcon_script>();
        icon.switchadicon = switching;
        icon_ = &o;
        return icon;
    }
    engine::SceneObject& host() { return *icon_; }
    // `icon_` keeps its old value after a test destroys the object, so the scene is asked by name
    // before `host()` is used.
    bool icon_exists() { return icon_ && world().scene().find("MiniAdIcon", true); }
    MiniADdIcon_script& icon() { return *icon_->get<MiniADdIcon_script>(); }
    engine::UiImage& image() { return *icon_->get<engine::UiImage>(); }

    template <class Done>
    bool frames_until(Done&& done) {
        // The pause gives the server wall-clock time, about one second over 5000 frames, while the
        // world's own clock moves on by a frame each time.
        return frames_until_with_pauses(done, 5000, std::chrono::microseconds(200));
    }
    /// The icon shows a picture from the server (or the cache).
    bool shown() { return image().enabled() && image().sprite() != nullptr; }
    bool hidden() { return !host().active_self(); }
    std::filesystem::path data_file(const std::string& name) { return io().data_folder().root() / name; }
    /// Files of the data folder other than the analytics log.
    std::vector<std::string> cached_files() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(io().data_folder().root()))
            if (entry.path().filename() != ads::Analytics::kLogFileName) names.push_back(entry.path().filename().string());
        return names;
    }

    PromoServer server;
    // Members are built before the constructor body runs, so the capture already covers the setup
    // of the world's services.
    engine::log::Capture log;

private:
    engine::Net* net_ = nullptr;
    engine::SceneObject* icon_ = nullptr;
};

TEST(IconProductName, TakesTheLastSegmentWithoutItsExtension) {
    struct Case {
        const char* link;
        const char* package;
    };
    for (const Case c : {Case{"https://promo.example/icons/sniper.png", "sniper"},
                         Case{"https://promo.example/icons/com.maker.sniper.city.png", "com.maker.sniper.city"},
                         Case{"https://promo.example/icons/sniper", "sniper"},
                         Case{"com.maker.sniper", "com.maker.sniper"},
                         Case{"sniper.png", "sniper.png"},
                         Case{"https://promo.example/icons/", ""},
                         Case{"a/b", "a/b"}}) {
        SCOPED_TRACE(c.link);
        // One extension goes and inner dots stay: `com.maker.sniper.city.png` becomes
        // `com.maker.sniper.city`. Entries that are no full link, such as `com.maker.sniper` and
        // `a/b`, come back whole, so the result can still hold a slash and has to be checked
        // before it names a file.
        const std::string package = MiniADdIcon_script::product_name(c.link);
        EXPECT_EQ(package, c.package);
        EXPECT_EQ(package.find('/') == std::string::npos, std::string(c.link) != "a/b");
    }
    EXPECT_EQ(MiniADdIcon_script::cache_file_name("com.maker.sniper"), "com.maker.sniper.png");
}

TEST_F(Icon, ShowsTheDownloadedIconCachesItAndOpensItsStorePage) {
    // A side of 24 instead of the default 16 shows that the size comes from the picture.
    promote("com.maker.sniper", 24);
    promote_only(link("com.maker.sniper"));
    make_icon();
    ASSERT_TRUE(frames_until([&] { return shown(); }));

    EXPECT_EQ(icon().tempaddpackage, "com.maker.sniper");
    EXPECT_EQ(icon().miniicon_url, "market://details?id=com.maker.sniper");
    EXPECT_EQ(image().sprite()->rect_size, engine::Vec2(24, 24)) << "the texture takes the image's own size";
    EXPECT_EQ(image().sprite()->pixels_per_unit, 128.0f);
    EXPECT_EQ(read_file(data_file("com.maker.sniper.png")), png_of(24, 24)) << "the bytes as downloaded";

    icon().OnMiniaddicon();
    EXPECT_EQ(analytics().count("NativeAd_Click2"), 1);
    EXPECT_EQ(io().links().opened(), std::vector<std::string>{"market://details?id=com.maker.sniper"});
}

TEST_F(Icon, ASecondActivationShowsTheCachedIconWithTheServerStopped) {
    promote("com.maker.sniper");
    promote_only(link("com.maker.sniper"));
    make_icon();
    ASSERT_TRUE(frames_until([&] { return shown(); }));
    const int downloads = server.requests_of("/icons/com.maker.sniper.png");
    EXPECT_EQ(downloads, 1);

    host().set_active(false);
    frames(1);
    server.stop();
    host().set_active(true);
    // If the old picture stayed on, `shown()` below would be true at once and prove nothing about
    // the cache.
    EXPECT_FALSE(image().enabled()) << "activation picks afresh";
    ASSERT_TRUE(frames_until([&] { return shown(); }));
    // Failed downloads leave a line with these words, so their absence shows that the stopped
    // server was not missed.
    EXPECT_FALSE(log.contains("this run"));
}

TEST_F(Icon, ACachedFileThatDoesNotDecodeIsDownloadedAgainOnce) {
    promote("com.maker.sniper");
    promote_only(link("com.maker.sniper"));
    // Written before the icon exists, so that its first lookup finds a file under the right name
    // with unusable content.
    std::ofstream(data_file("com.maker.sniper.png")) << "not a picture at all";
    make_icon();
    ASSERT_TRUE(frames_until([&] { return shown(); }));
    EXPECT_EQ(server.requests_of("/icons/com.maker.sniper.png"), 1);
    EXPECT_EQ(read_file(data_file("com.maker.sniper.png")), png_of(16, 16)) << "replaced by the good download";
}

TEST_F(Icon, RefusedDownloadsHideTheIconAndCacheNothing) {
    // A good PNG followed by as many bytes as the limit allows, so the total is over the limit by
    // the size of the PNG.
    server.serve("/icons/big.png", png_of(4, 4) + std::string(MiniADdIcon_script::kMaxIconBytes, 'x'), "image/png");
    server.serve("/icons/text.png", "<html>not here</html>", "text/html");
    // The eight signature bytes are right and the rest is not, so looking at the signature alone
    // would let this through.
    server.serve("/icons/garbage.png", std::string("\x89PNG\r\n\x1a\n", 8) + "broken", "image/png");
    server.redirect("/icons/ftp.png", "ftp://127.0.0.1/ftp.png");
    server.redirect("/icons/far.png", "/hop/6");
    // This chain has seven redirects: one to /hop/6, five down to /hop/1 and one to a picture that
    // does exist. Its length is what gets it refused.
    for (int hop = 6; hop > 1; --hop) server.redirect("/hop/" + std::to_string(hop), "/hop/" + std::to_string(hop - 1));
    server.redirect("/hop/1", "/icons/far-target.png");
    promote("far-target");
    for (const char* package : {"big", "text", "garbage", "ftp", "far", "missing"}) {
        SCOPED_TRACE(package);
        // Comes before the list is filled, as the list is static too, and keeps one case's state
        // out of the next.
        reset_statics();
        log.clear();
        promote_only(link(package));
        if (icon_exists()) world().destroy(host());
        // Gives the destroyed icon a frame to go before another of the same name is made.
        frames(1);
        make_icon();
        ASSERT_TRUE(frames_until([&] { return hidden(); }));
        EXPECT_FALSE(image().enabled());
        EXPECT_TRUE(log.contains("this run"));
        // The message is built when the expectation fails, so `front()` is not called on an empty
        // list.
        EXPECT_TRUE(cached_files().empty()) << cached_files().front();
    }
}

TEST_F(Icon, FiveRedirectsAreFollowed) {
    server.redirect("/icons/near.png", "/hop/4");  // then three more hops and the icon: five in all
    for (int hop = 4; hop > 1; --hop) server.redirect("/hop/" + std::to_string(hop), "/hop/" + std::to_string(hop - 1));
    server.redirect("/hop/1", "/icons/near-target.png");
    promote("near-target");
    promote_only(link("near"));
    make_icon();
    ASSERT_TRUE(frames_until([&] { return shown(); }));
    // The file is named after the listed package, not after the redirect target.
    EXPECT_TRUE(std::filesystem::exists(data_file("near.png")));
}

TEST_F(Icon, AHostileIdentifierNeverBecomesAFileOrAStoreLink) {
    const std::string long_id(300, 'a');
    struct Case {
        const char* name;
        std::string entry;
    };
    const std::vector<Case> cases = {
        {"a path", "a/b"},
        {"300 bytes", link(long_id)},
        {"a shell word", link("com.maker;rm")},
        {"a hidden file", link(".profile")},
        {"a parent folder", "../x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Good pictures are served for the odd names, so a refusal of those links cannot be put
        // down to a failed download.
        server.serve("/icons/" + long_id + ".png", png_of(4, 4), "image/png");
        server.serve("/icons/com.maker;rm.png", png_of(4, 4), "image/png");
        server.serve("/icons/.profile.png", png_of(4, 4), "image/png");
        reset_statics();
        log.clear();
        promote_only(c.entry);
        if (icon_exists()) world().destroy(host());
        frames(1);
        make_icon();
        // The result is ignored because a refused entry may end in a hidden icon or just in a log
        // line. The ten frames after it give a late file or picture time to turn up.
        frames_until([&] { return hidden() || shown() || log.contains("without a plausible package"); });
        frames(10);
        EXPECT_FALSE(shown());
        EXPECT_TRUE(cached_files().empty()) << cached_files().front();
        // Joined to the data folder, `../x` with `.png` added would land here, one level up.
        EXPECT_FALSE(std::filesystem::exists(io().data_folder().root().parent_path() / "x.png"));
        // Whatever the entry, a store link only ever carries a plausible identifier.
        icon().OnMiniaddicon();
        // A refused entry may open no link at all, and then there is nothing to check.
        for (const std::string& opened : io().links().opened()) {
            const std::string id = opened.substr(MiniADdIcon_script::kStoreLinkPrefix.size());
            EXPECT_TRUE(MiniADdIcon_script::plausible_package(id)) << opened;
        }
        io().links().clear();
    }
    // Each is named once in the log, however often it is picked.
    reset_statics();
    log.clear();
    promote_only("a/b");
    frames(30);
    EXPECT_LE(log.count("without a plausible package: a/b"), 1);
}

TEST_F(Icon, AnIdentifierTooLongForAFileNameIsShownButNotCached) {
    // With 150 characters the name still passes as a package, unlike the 300 of the test above,
    // but is over the limit for a cache file.
    const std::string package = "com.maker." + std::string(140, 'a');
    promote(package);
    promote_only(link(package));
    make_icon();
    ASSERT_TRUE(frames_until([&] { return shown(); }));
    EXPECT_TRUE(cached_files().empty());
    EXPECT_EQ(icon().miniicon_url, "market://details?id=" + package);
}

TEST_F(Icon, EachKindOfHostShowsTheIcon) {
    promote("com.maker.sniper");
    promote_only(link("com.maker.sniper"));
    make_icon(Host::mesh);
    // The material is waited for first, since the next condition reads the texture through it.
    ASSERT_TRUE(frames_until([&] { return icon().checkurl && host().get<engine::MeshRenderer>()->material(); }));
    ASSERT_TRUE(frames_until([&] { return host().get<engine::MeshRenderer>()->material()->texture() != nullptr; }));
    auto* mesh = host().get<engine::MeshRenderer>();
    // The host started with a cube; showing the icon replaces its mesh with a flat one.
    EXPECT_EQ(mesh->mesh_name(), "Quad");
    EXPECT_EQ(mesh->material()->shader(), engine::Material::kSpriteShader);
    EXPECT_EQ(mesh->material()->texture()->width, 16);
    world().destroy(host());
    frames(1);

    make_icon(Host::sprite);
    frames(1);
    EXPECT_FALSE(host().get<engine::SpriteRenderer>()->enabled()) << "nothing shows before an icon is loaded";
    ASSERT_TRUE(frames_until([&] { return host().get<engine::SpriteRenderer>()->sprite() != nullptr; }));
    auto* sprite = host().get<engine::SpriteRenderer>();
    EXPECT_TRUE(sprite->enabled());
    EXPECT_EQ(sprite->material()->shader(), engine::Material::kSpriteShader);
    world().destroy(host());
    frames(1);

    make_icon(Host::none);
    ASSERT_TRUE(frames_until([&] { return hidden(); })) << "a host that cannot draw hides once it picked";
    EXPECT_FALSE(icon().checkshowadd);
}

TEST_F(Icon, TheCloseButtonHidesTheIconForElevenSecondsOfGameTime) {
    promote("com.maker.sniper");
    promote_only(link("com.maker.sniper"));
    make_icon();
    ASSERT_TRUE(frames_until([&] { return shown(); }));
    // At half speed 10.9 s of game time are 21.8 real seconds, so a timer on real time would
    // already have brought the icon back.
    world().time().set_time_scale(0.5);
    icon().OnCrossbtn();
    EXPECT_TRUE(hidden());
    game_seconds(10.9);
    EXPECT_TRUE(hidden()) << "11 s of game time, which slow motion stretches";
    game_seconds(0.2);
    EXPECT_FALSE(hidden());
    ASSERT_TRUE(frames_until([&] { return shown(); }));
    EXPECT_EQ(server.requests_of("/icons/com.maker.sniper.png"), 1) << "picked afresh, shown from the cache";
}

TEST_F(Icon, PressingCloseOnAHiddenIconSchedulesNothing) {
    make_icon();
    frames(1);
    host().set_active(false);
    icon().OnCrossbtn();
    // A timer left here would later show an icon that the close button did not hide.
    EXPECT_FALSE(icon().is_scheduled("OnthisObject"));
}

class SwitchingIcon : public Icon {};

TEST_F(SwitchingIcon, ASinglePromotedGameIsTakenOnTheThirteenthPick) {
    promote("com.maker.sniper");
    promote_only(link("com.maker.sniper"));
    make_icon(Host::image, /*switching=*/true);
    ASSERT_TRUE(frames_until([&] { return shown(); }));
    // Otherwise the icon's own timers could start a slide or draw random numbers in the middle of
    // the checks.
    icon().cancel_scheduled();  // the test drives the cycle itself

    // Seeded right before the call, so that a second generator with the same seed can replay the
    // draws. The two agree on the next value if the call made exactly `kMaxPicks` of them. With
    // one game in the list no pick differs from the game on show, so the limit ends the search.
    world().random().set_seed(99);
    icon().ManageswitchController();
    engine::Random expected(99);
    for (int pick = 0; pick < MiniADdIcon_script::kMaxPicks; ++pick) (void)expected.range(0, MorvaneAds::kPickedPackages);
    EXPECT_EQ(world().random().next_u64(), expected.next_u64()) << "13 picks, no more, no fewer";
    EXPECT_EQ(icon().switchtempaddpackage, "com.maker.sniper");
    // The counter has to return to 0, or the next search would start with picks already used up.
    EXPECT_EQ(icon().recursivecalls, 0);
    ASSERT_TRUE(frames_until([&] { return icon().isNicon; }));
}

TEST_F(SwitchingIcon, SlidesInRealTimeAndTakesTheNextGameOver) {
    // Different sides, 16 and 20, tell the two pictures apart later on.
    promote("com.maker.first", 16, 10);
    promote("com.maker.second", 20, 250);
    promote_only(link("com.maker.first"));
    MiniADdIcon_script& icon = make_icon(Host::image, /*switching=*/true);
    ASSERT_TRUE(frames_until([&] { return shown(); }));
    EXPECT_EQ(icon.startMarker, engine::Vec3(300, 200, 0));
    EXPECT_EQ(icon.endMarker, engine::Vec3(-100, 200, 0));
    icon.cancel_scheduled();
    // The list changes after the first icon is on show, so the next pick cannot be the same game.
    for (std::size_t i = 0; i < MorvaneAds::kPackageCount; ++i) MorvaneAds::arrpackages[i] = link("com.maker.second");
    icon.ManageswitchController();
    ASSERT_TRUE(frames_until([&] { return icon.isNicon; }));
    const auto* next = host().child(0)->get<engine::UiImage>();
    ASSERT_NE(next->sprite(), nullptr);
    EXPECT_EQ(next->sprite()->rect_size, engine::Vec2(20, 20));

    // Slow motion must not slow the slide: it runs in real time.
    world().time().set_time_scale(0.001);
    const auto* place = host().get<engine::UiTransform>();
    // Requested in a frame's routine phase, as the icon's own timers do.
    icon.schedule(0.0, [&icon] { icon.switchicontransitionmanager(); }, engine::Clock::real);
    // Holds the sprite itself, so the check after the slide does not depend on what the child
    // shows by then.
    const std::shared_ptr<engine::Sprite> next_sprite = next->sprite();
    // From x = 300 to x = -100 at 200 units a second: 2 s, 120 frames. The last sample is one
    // frame short of the end, which would put the icon back at the start.
    struct Sample {
        // Share of the slide that is done, used to label a failure.
        double t;
        int frames;
        float x;
    };
    // Frame counts add up to 1, 61 and 120. After 61 frames, about one second, the icon has moved
    // 200 units, from 300 to 100.
    for (const Sample s : {Sample{0.0, 1, 300.0f}, Sample{0.5, 60, 100.0f}, Sample{1.0, 59, -100.0f}}) {
        SCOPED_TRACE(s.t);
        frames(s.frames);
        EXPECT_TRUE(icon.checktransition);
        // A frame moves the icon by 200 / 60, about 3.3 units, so the tolerance allows for being
        // one frame off.
        EXPECT_NEAR(place->offset.x, s.x, 4.0f);
        EXPECT_EQ(place->offset.y, 200.0f);
    }
    frames(2);
    EXPECT_FALSE(icon.checktransition);
    EXPECT_EQ(place->offset, engine::Vec2(300, 200)) << "back at the start once over";
    EXPECT_EQ(image().sprite(), next_sprite) << "the next icon is the icon now";
    EXPECT_EQ(icon.tempaddpackage, "com.maker.second");
    EXPECT_EQ(icon.miniicon_url, "market://details?id=com.maker.second");
    EXPECT_TRUE(icon.is_scheduled("switchicontransitionmanager")) << "the next slide, 2 s per listing";
}

TEST_F(SwitchingIcon, TheFirstSlideComesFourSecondsAfterThePick) {
    promote("com.maker.first");
    promote("com.maker.second");
    // Both games are in the list from the start, so the second pick can find one that differs from
    // the first.
    MorvaneAds::arrpackages = {link("com.maker.first"), link("com.maker.second"), link("com.maker.first"),
                               link("com.maker.second"), link("com.maker.first"), link("com.maker.second"),
                               link("com.maker.first"), link("com.maker.second"), link("com.maker.first"), ""};
    make_icon(Host::image, /*switching=*/true);
    // The slide waits for the next icon's download, so frames are paced slowly enough for the
    // local server to answer well within the four seconds even on a loaded machine.
    const auto paced_until = [&](auto done) {
        // Four seconds of the world's clock are 240 frames, which at 4 ms each leave the server
        // about one second of wall-clock time.
        return frames_until_with_pauses(done, 5000, std::chrono::milliseconds(4));
    };
    ASSERT_TRUE(paced_until([&] { return icon().checkurl; }));
    // Read as soon as the pick is made; the four seconds count from there, not from when the
    // picture arrives.
    const double picked = world().time().real_time();
    ASSERT_TRUE(paced_until([&] { return icon().checktransition; }));
    EXPECT_NEAR(world().time().real_time() - picked, 4.0, 0.1);
    EXPECT_NE(icon().switchtempaddpackage, icon().tempaddpackage);
}

// Runs the same setup with the phone branch on, where the icon picks from `arlist` instead of
// `arrpackages`.
class PhoneIcon : public Icon {
protected:
    PhoneIcon() : Icon(/*phone_branch=*/true) {}
};

TEST_F(PhoneIcon, AnEmptyListHidesTheIconAtStartAndOnEveryActivation) {
    make_icon();
    frames(2);
    EXPECT_TRUE(hidden());
    // The test switches the object on again by hand, and the icon must hide itself once more while
    // the list is empty.
    host().set_active(true);
    frames(1);
    EXPECT_TRUE(hidden());

    promote("com.maker.sniper");
    // The same icon object is kept: a list filled later takes effect on the next activation.
    MorvaneAds::arlist = {link("com.maker.sniper")};
    host().set_active(true);
    ASSERT_TRUE(frames_until([&] { return shown(); }));
    EXPECT_TRUE(log.contains("Count-1"));
}

}  // namespace
}  // namespace game::testing
