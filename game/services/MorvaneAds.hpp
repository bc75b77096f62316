#pragma once
#include "engine/core/core.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class NetworkHandler;

/// The services' configuration stage: the document shipped among the app's own assets, then
/// the two documents of the promotion server.
enum class XML { Local = 0, Global = 1, AGlobal = 2 };

/// How the promotion list is built from a document. Phones keep only the apps that are not
/// installed (`arlist`); other platforms keep the ten links as they came (`arrpackages`).
struct PromoListSettings {
    /// Build `arlist` (true) or `arrpackages` (false). Desktop builds run the other branch;
    /// phone builds and tests set it.
    bool phone_branch = false;
    /// Whether the app of a store package identifier is installed. Unset, or throwing, counts as
    /// not installed. Called on the game thread during `parseIDs`.
    std::function<bool(const std::string& package)> is_installed;
};

/// The promotion list of the maker's other apps, as the promotion server last sent it. Filled
/// by the promotion server client; read by the cross-promotion icon. Process-wide.
class MorvaneAds {
public:
    MorvaneAds() = delete;

    static constexpr std::size_t kPackageCount = 10;
    /// How many leading entries of `arrpackages` a random pick draws from: the tenth link is
    /// never picked.
    static constexpr int kPickedPackages = 9;

    /// Icon links of the promoted apps in the server's order (each link's file name without
    /// extension is the app's store package id); ten empty entries until the server answers.
    static std::array<std::string, kPackageCount> arrpackages;
    /// Icon links of the promoted apps that are not installed on the device; empty at start.
    static std::vector<std::string> arlist;

    /// The ten icon links of the last document parsed, "PackageA" to "PackageJ"; empty at start.
    static std::string PackageA, PackageB, PackageC, PackageD, PackageE, PackageF, PackageG, PackageH,
        PackageI, PackageJ;
    /// Links of the `Global` (`UR`) and `AGlobal` (`AUR`) stage documents, as earlier documents
    /// named them; empty at start.
    static std::string UR, AUR;
    /// This app's own package identifier.
    static std::string packageName;
    /// True when the network was unreachable at the last configuration stage.
    static bool HaltEverything;
    /// 0 at start, 1 after a stage that received nothing, 2 after a stage whose answer was parsed.
    static std::int32_t isadIDS_loadcounter;

    /// The configuration stage being run; `Local` at start.
    static XML xmlType;
    /// The app's name and bundle identifier as the last stage gave them, and the screen
    /// orientation it recorded.
    static std::string AppName, AppBundleVersion;
    static int screenOrientation;

    /// The services' version, written to the diagnostic log by each stage.
    static constexpr std::string_view kVersionLine = "QuillonSdk promotion client 1.0";

    /// Runs one configuration stage through `networkHandObj`: records the orientation, checks
    /// the network (`HaltEverything`; offline, `isadIDS_loadcounter` = 1 and nothing is sent),
    /// sets the debug switch, then takes the stage's link, this app's package identifier and
    /// sends the request; the app's name and bundle identifier are kept.
    static void setConfig(bool debugMode, std::string_view mpackageName, std::string_view appName,
                          std::string_view appBundleVersion, NetworkHandler& networkHandObj,
                          int screen_Orientation);

    /// Largest document `parseIDs` reads, in bytes.
    static constexpr std::size_t kMaxDocumentBytes = 256 * 1024;

    /// Reads every "IDs" element of the deciphered document `xml` into the fields above and
    /// rebuilds the promotion list by `settings`' branch. All ten "PackageA".."PackageJ"
    /// attributes are required; a document that lacks one, is larger than `kMaxDocumentBytes`,
    /// carries a DOCTYPE or entity declarations, or is not XML changes nothing, logs "Ads Not
    /// Initialized" and returns false.
    static bool parseIDs(std::string_view xml, const PromoListSettings& settings);

    /// The store package identifier of an icon link (its file name without extension), or
    /// empty when the link has none or it is not a plausible identifier (letters, digits, "_"
    /// and "." only, not starting with ".", at most 255 bytes).
    static std::string package_of_link(std::string_view link);

    /// One of the first nine entries of `arrpackages`, drawn uniformly from `random`; empty
    /// while the promotion list has not been received.
    static std::string getaddsurlpackage(engine::Random& random);

    /// Back to the empty list of a fresh process.
    static void reset();
};

}  // namespace game
