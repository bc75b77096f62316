// The promotion server client against a promotion server on 127.0.0.1: one handler per
// request, the "site-info" test, the offline cases and the three configuration stages with
// enciphered documents.
#include "engine/net/net.hpp"
#include "game/services/services.hpp"
#include "game/state/state.hpp"
#include "tests/engine/io/temp_folder.hpp"
#include "tests/game/game_fixture.hpp"
#include "tests/game/services/promo_server.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace game::testing {
namespace {

using io_test::TempFolder;

/// A receiver that records what it was told.
class Receiver : public QuillonNetworkHandlerDelegate {
public:
    // Answers are appended, not overwritten, so comparing a whole list also catches a second
    // answer to one request.
    std::vector<std::string> failures, successes;
    void NetworkCallFailure(std::string errorMsg) override { failures.push_back(std::move(errorMsg)); }
    void NetworkCallSuccess(std::string data) override { successes.push_back(std::move(data)); }
};

// Handed to the fixture's constructor because the subsystems are built there, before a test body
// runs. A derived fixture passes its own values to change them.
struct ClientOptions {
    bool phone_branch = false;
    std::vector<std::string> installed{};
    engine::Reachability network = engine::Reachability::reachable;
};

class PromoClient : public GameFixture {
protected:
    explicit PromoClient(ClientOptions options = {}) {
        // The two temporary folders are members declared further down, but they already exist
        // here: members are built before the constructor's body runs.
        engine::IoSettings io;
        io.data_dir = data_.path().string();
        io.streaming_assets_dir = streaming_.path();
        io.settings_in_memory = true;
        io.installed_apps = options.installed;
        world().add_subsystem<engine::Io>(io);
        // The pointer is kept so that a test can switch the reachability after construction,
        // through net().
        net_ = &world().add_subsystem<engine::Net>(engine::NetSettings{
            .reachability = options.network, .connect_timeout_seconds = 2.0, .total_timeout_seconds = 10.0});
        world().add_subsystem<ads::PromoService>(
            ads::PromoSettings{.key = test_promo_key(), .phone_branch = options.phone_branch});
    }

    /// Steps frames, sleeping a little between them, until `done` holds or a generous while passed.
    template <class Done>
    bool frames_until(Done&& done) {
        // 10000 pauses of 200 microseconds come to at least 2 seconds of waiting, plus the time of
        // the frames. Callers check the returned bool to tell a finished run from one that ran out
        // of steps.
        return frames_until_with_pauses(done, 10000, std::chrono::microseconds(200));
    }
    /// Writes the shipped document of the `Local` stage for the game `game_id`.
    void ship_local_document(const std::string& game_id, const std::string& text) {
        Prefs::set_string(ServicesConfig::kGameIdKey, game_id);
        std::ofstream(streaming_.path() / ServicesConfig::local_document_name()) << text;
    }
    /// Runs the stages from a component of a new object until they complete.
    bool run_stages() {
        object("Services").add<ServicesConfig>();
        return frames_until([] { return ServicesConfig::complete(); });
    }
    // Makes the receiver on first use and runs one frame before handing it out. Later calls return
    // the same object, so its records pile up over several fetches, and a test that loops has to
    // clear them itself.
    Receiver& receiver() {
        if (!receiver_) {
            receiver_ = &object("Receiver").add<Receiver>();
            frames(1);
        }
        return *receiver_;
    }
    /// One handler's GET of `path`, waited for.
    std::shared_ptr<NetworkHandler> fetch(const std::string& path) {
        auto handler = NetworkHandler::create(receiver());
        handler->url = server.url(path);
        handler->SendRequest();
        // A handler drops its networkDelegate after its one answer, so an empty delegate marks the
        // end of the request. Callers then read the outcome from receiver().
        frames_until([&] { return !handler->networkDelegate; });
        return handler;
    }

    engine::Net& net() { return *net_; }
    std::string streaming_dir() const { return streaming_.path().string(); }
    // As a member of this class the server is destroyed before the GameFixture base. Its
    // destructor releases a held answer and joins the server's thread, so a test may end while an
    // answer is still held.
    PromoServer server;
    engine::log::Capture log;

private:
    TempFolder data_, streaming_;
    engine::Net* net_ = nullptr;
    Receiver* receiver_ = nullptr;
};

TEST_F(PromoClient, AHandlerDeliversOneAnswerAndThenHoldsNoReceiver) {
    server.serve("/config", "the document");
    auto handler = fetch("/config");
    EXPECT_EQ(receiver().successes, std::vector<std::string>{"the document"});
    EXPECT_TRUE(receiver().failures.empty());
    EXPECT_FALSE(handler->networkDelegate) << "the receiver is cleared after its one answer";
    // Asking the same handler again sends nothing: it serves one request.
    handler->SendRequest();
    // A few frames give a second request the chance to show up before the counts are checked.
    frames(5);
    EXPECT_EQ(server.requests_of("/config"), 1);
    EXPECT_EQ(receiver().successes.size(), 1u);
}

TEST_F(PromoClient, TransportErrorsReachTheReceiverAsFailures) {
    // No route is set for this path, so PromoServer answers 404 but still logs the request.
    fetch("/no-such-document");
    EXPECT_EQ(receiver().failures, std::vector<std::string>{"HTTP 404"});
    EXPECT_TRUE(receiver().successes.empty());
}

TEST_F(PromoClient, ABodyWithSiteInfoAnywhereIsNoAdFileFound) {
    // 200 KiB of filler puts the marker far into the body. A search that stopped after the first
    // part of a page would miss it in the last two cases.
    const std::string filler(200 * 1024, 'x');
    struct Case {
        const char* name;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"alone", "site-info"},
        {"at the start of a long page", "site-info" + filler},
        {"in the middle", filler + "<div class=\"site-info\">" + filler},
        {"at the very end", filler + "site-info"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.serve("/page", c.body, "text/html");
        // The receiver is shared by the four cases, so the failure of the case before must go. The
        // successes are not cleared because they have to stay empty throughout.
        receiver().failures.clear();
        fetch("/page");
        EXPECT_EQ(receiver().failures, std::vector<std::string>{"No Ad File Found"});
        EXPECT_TRUE(receiver().successes.empty());
    }
}

TEST_F(PromoClient, TheDebugLinesAppearOnlyWithDebuggingOnAndCarryAtMost500CharactersOfTheBody) {
    // The 499 letters 'a' make 'b' the 500th character and 'c' the 501st. A line cut at 500
    // therefore ends in 'b', and finding "bc" would mean that it ran on.
    const std::string body = std::string(499, 'a') + "bc" + std::string(1000, 'z');
    server.serve("/config", body);
    for (const bool debugging : {false, true}) {
        SCOPED_TRACE(debugging);
        UtilsSdk::isDebugOn = debugging;
        log.clear();
        fetch("/config");
        EXPECT_EQ(log.count("URL is: " + server.url("/config")), debugging ? 1 : 0);
        EXPECT_EQ(log.count("WWW Ok!: "), debugging ? 1 : 0);
        if (debugging) {
            EXPECT_TRUE(log.contains("WWW Ok!: " + std::string(499, 'a') + "b"));
            EXPECT_FALSE(log.contains(std::string(499, 'a') + "bc")) << "the line stops at 500 characters";
        }
        log.clear();
        fetch("/missing");
        EXPECT_EQ(log.count("WWW Error: HTTP 404"), debugging ? 1 : 0);
    }
}

TEST_F(PromoClient, OfflineWhenPackageIsSetNothingIsSentAndTheNoticeIsAlwaysWritten) {
    server.serve("/config", "the document");
    net().set_reachability(engine::Reachability::unreachable);
    for (const bool debugging : {false, true}) {
        SCOPED_TRACE(debugging);
        UtilsSdk::isDebugOn = debugging;
        log.clear();
        auto handler = NetworkHandler::create(receiver());
        handler->url = server.url("/config");
        handler->Package("com.longshot.sniper");
        // Package takes the place of SendRequest here. The frames after it would let a request
        // that had been started anyway reach the server's log.
        frames(3);
        EXPECT_EQ(log.count("Internet Not Available..."), 1);
        EXPECT_FALSE(log.contains("URL is: "));
        EXPECT_FALSE(handler->requestSent());
    }
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(receiver().successes.empty());
    EXPECT_TRUE(receiver().failures.empty());
}

TEST_F(PromoClient, OfflineAtSetConfigHaltsEverythingAndSendsNothing) {
    MorvaneAds::xmlType = XML::Global;
    MorvaneAds::UR = server.url("/global");
    net().set_reachability(engine::Reachability::unreachable);
    auto handler = NetworkHandler::create(receiver());
    MorvaneAds::setConfig(true, "com.longshot.sniper", "Longshot", "1.0", *handler, 1);
    frames(3);
    EXPECT_TRUE(MorvaneAds::HaltEverything);
    // The counter, the debug flag and the screen orientation are set even though the stage is
    // halted, while the link and the package name are not. Moving the reachability check within
    // setConfig would change which of them a halted call leaves behind.
    EXPECT_EQ(MorvaneAds::isadIDS_loadcounter, 1);
    EXPECT_TRUE(UtilsSdk::isDebugOn);
    EXPECT_EQ(MorvaneAds::screenOrientation, 1);
    EXPECT_TRUE(handler->url.empty()) << "a halted stage takes no link";
    EXPECT_TRUE(MorvaneAds::packageName.empty());
    EXPECT_TRUE(server.requests().empty());

    net().set_reachability(engine::Reachability::reachable);
    server.serve("/global", "the document");
    // The same stage again with a new handler, now online: the halt is lifted, the link comes from
    // UR because xmlType is still Global, and the names are stored.
    auto online = NetworkHandler::create(receiver());
    MorvaneAds::setConfig(false, "com.longshot.sniper", "Longshot", "1.0", *online, 0);
    ASSERT_TRUE(frames_until([&] { return !online->networkDelegate; }));
    EXPECT_FALSE(MorvaneAds::HaltEverything);
    EXPECT_EQ(online->url, server.url("/global"));
    EXPECT_EQ(MorvaneAds::packageName, "com.longshot.sniper");
    EXPECT_EQ(MorvaneAds::AppName, "Longshot");
    EXPECT_EQ(receiver().successes, std::vector<std::string>{"the document"});
}

TEST_F(PromoClient, SeturlTakesTheLinkOfTheCurrentStage) {
    MorvaneAds::UR = "http://127.0.0.1:1/global";
    MorvaneAds::AUR = "http://127.0.0.1:1/aglobal";
    struct Case {
        XML stage;
        std::string url;
    };
    // Global takes UR and AGlobal takes AUR. Local has no server link, so a url set earlier must
    // survive the call.
    for (const Case& c : {Case{XML::Global, MorvaneAds::UR}, Case{XML::AGlobal, MorvaneAds::AUR},
                          Case{XML::Local, "left as it was"}}) {
        MorvaneAds::xmlType = c.stage;
        auto handler = NetworkHandler::create(receiver());
        handler->url = "left as it was";
        handler->seturl();
        EXPECT_EQ(handler->url, c.url);
    }
}

/// The three stages' documents: the shipped one names both server documents; the `AGlobal` one
/// moves the `Global` link.
class Stages : public PromoClient {
protected:
    explicit Stages(ClientOptions options = {}) : PromoClient(std::move(options)) {
        // The shipped document points its UR at "/old-global" and its AUR at "/aglobal", and the
        // AGlobal document then moves UR to "/global". Which of the two Global paths is requested
        // thus tells whether the AGlobal document was used.
        ship_local_document("Longshot", encipher(promo_document(icons(), "local.app", server.url("/old-global"),
                                                                server.url("/aglobal"))));
        server.serve("/aglobal", encipher(promo_document(icons(), "aglobal.app", server.url("/global"))));
        server.serve("/global", encipher(promo_document(icons(), "global.app")));
    }
    std::string icons() { return server.url("/icons/com.example."); }
    // The stage's name is part of the link, so one entry of a list tells which document filled it:
    // link("aglobal", 'F') ends in "com.example.aglobal.appF.png".
    std::string link(const std::string& stage, char letter) { return icons() + stage + ".app" + letter + ".png"; }
};

TEST_F(Stages, RunLocalThenAGlobalThenGlobalEachReplacingTheList) {
    // Replaces the route set by the constructor with a held one, which stops the run between two
    // stages so that the state in between can be read.
    server.hold("/aglobal", encipher(promo_document(icons(), "aglobal.app", server.url("/global"))));
    // run_stages cannot be used here: it waits for completion, which the held answer delays.
    object("Services").add<ServicesConfig>();
    ASSERT_TRUE(frames_until([&] { return server.requests_of("/aglobal") == 1; }));
    // The shipped document came first and was parsed while the server had not answered yet.
    EXPECT_EQ(MorvaneAds::arrpackages[0], link("local", 'A'));
    EXPECT_EQ(MorvaneAds::xmlType, XML::AGlobal);

    server.release();
    ASSERT_TRUE(frames_until([] { return ServicesConfig::complete(); }));
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/aglobal", "/global"}))
        << "the Global link is the one the AGlobal document gave";
    EXPECT_EQ(MorvaneAds::arrpackages[0], link("global", 'A'));
    EXPECT_EQ(MorvaneAds::arrpackages[9], link("global", 'J'));
    EXPECT_EQ(MorvaneAds::xmlType, XML::Global);
    // One for each of the two server stages; the Local stage does not count.
    EXPECT_EQ(MorvaneAds::isadIDS_loadcounter, 2);
    EXPECT_EQ(log.count("Globalxml type complete"), 1);
    EXPECT_FALSE(log.contains("Ads Not Initialized"));
    EXPECT_EQ(MorvaneAds::packageName, "");  // the component of this test names none
}

TEST_F(Stages, ASpoiltDocumentLeavesTheListOfTheStageBefore) {
    std::string tampered = encipher(promo_document(icons(), "global.app"));
    // Changes one character in the middle and keeps the length. The choice between 'A' and 'B'
    // guarantees a real change even where the character already was an 'A'.
    tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';
    struct Case {
        const char* name;
        std::string body;
    };
    // The first case deciphers well and fails for its missing attribute, while the others are no
    // intact enciphered text. Both kinds must end the same way, with the AGlobal list kept.
    const std::vector<Case> cases = {
        {"one package attribute missing", encipher(promo_document(icons(), "global.app", "", "", 'F'))},
        {"tampered", tampered},
        {"truncated", encipher(promo_document(icons(), "global.app")).substr(0, 40)},
        {"not enciphered at all", promo_document(icons(), "global.app")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the lists of the case before, so that the links checked below come from this run.
        reset_statics();
        log.clear();
        server.serve("/global", c.body);
        ASSERT_TRUE(run_stages());
        EXPECT_EQ(MorvaneAds::arrpackages[0], link("aglobal", 'A'));
        // F is the attribute left out in the first case. Its field must keep the AGlobal link and
        // not be blanked.
        EXPECT_EQ(MorvaneAds::PackageF, link("aglobal", 'F'));
        // Exactly one line: the Local and AGlobal documents of the same run were accepted, and the
        // Global one was refused.
        EXPECT_EQ(log.count("Ads Not Initialized"), 1);
    }
}

TEST_F(Stages, AStageThatReceivesNothingPassesToTheNext) {
    // A body with the marker counts as a failure, so this stage brings no document and UR keeps
    // the "/old-global" link from the shipped one. That path has no route by default, hence the
    // next line.
    server.serve("/aglobal", "site-info");
    server.serve("/old-global", encipher(promo_document(icons(), "global.app")));
    ASSERT_TRUE(run_stages());
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/aglobal", "/old-global"}));
    EXPECT_EQ(MorvaneAds::arrpackages[0], link("global", 'A'));
}

TEST_F(Stages, WithoutTheShippedDocumentTheServerStagesStillRun) {
    // The constructor has already written the shipped document, so it is removed again before the
    // stages start.
    std::filesystem::remove(std::filesystem::path(streaming_dir()) / ServicesConfig::local_document_name());
    MorvaneAds::AUR = server.url("/aglobal");  // as an earlier run's documents left it
    ASSERT_TRUE(run_stages());
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/aglobal", "/global"}));
    EXPECT_EQ(MorvaneAds::arrpackages[0], link("global", 'A'));
}

class PhoneStages : public Stages {
protected:
    PhoneStages()
        : Stages(ClientOptions{.phone_branch = true,
                               .installed = {"com.example.global.appA", "com.example.global.appB"}}) {}
};

TEST_F(PhoneStages, KeepTheEightAppsNotInstalledInAttributeOrder) {
    ASSERT_TRUE(run_stages());
    std::vector<std::string> expected;
    // Skipping two letters leaves out the installed A and B, and C to J give the eight links
    // expected.
    for (const char* letter = kPackageLetters + 2; *letter != '\0'; ++letter) expected.push_back(link("global", *letter));
    EXPECT_EQ(MorvaneAds::arlist, expected);
    for (const std::string& entry : MorvaneAds::arrpackages) EXPECT_TRUE(entry.empty()) << "the other branch's list";
}

}  // namespace
}  // namespace game::testing
