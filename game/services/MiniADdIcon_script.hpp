#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/io/io.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace game {

/// The cross-promotion icon: shows one of the maker's other games from the promotion list
/// (`MorvaneAds`), its icon downloaded once and cached in the data folder, and opens the game's
/// store page when tapped. With `switchadicon` it cycles through the promoted games: the next
/// icon is preloaded into the first child's image, then the icon slides out (in real time) and
/// takes the next one over. The host draws the icon with an interface image (switching needs
/// one, with a child image), a mesh renderer or a sprite renderer.
///
/// Everything from the server is checked before use: a package identifier that is not
/// plausible never becomes a file name or a store link, downloads are at most `kMaxIconBytes`,
/// follow at most `kMaxRedirects` http or https redirects and must be PNG images.
class MiniADdIcon_script : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<MiniADdIcon_script>& type);

    static constexpr std::string_view kStoreLinkPrefix = "market://details?id=";
    static constexpr std::size_t kMaxIconBytes = std::size_t{1} << 20;
    static constexpr int kMaxRedirects = 5;
    /// Game seconds the close button hides the icon for.
    static constexpr double kClosedSeconds = 11.0;
    /// Picks made looking for a game other than the one shown; the last is taken regardless.
    static constexpr int kMaxPicks = 13;
    /// Real seconds from a pick to choosing the next game, and to the first slide.
    static constexpr double kChooseNextSeconds = 2.0;
    static constexpr double kFirstSlideSeconds = 4.0;
    /// Real seconds a failed next icon waits before another pick, so an offline device does not
    /// pick and fail in a tight loop.
    static constexpr double kRetrySeconds = 1.0;
    /// Icon textures: their size before a PNG is loaded into them, and the sprites' scale.
    static constexpr int kIconTextureSide = 512;
    static constexpr float kPixelsPerUnit = 128.0f;

    /// The product name of a link: if it holds both "/" and ".", the part after the last "/"
    /// cut before its last "."; otherwise the link itself.
    static std::string product_name(std::string_view link);
    /// A package identifier usable as a file name and in a store link: letters, digits, "_" and
    /// "." only, not starting with ".", at most 255 bytes.
    static bool plausible_package(std::string_view package);
    /// The cache file of a package in the data folder.
    static std::string cache_file_name(std::string_view package) { return std::string(package) + ".png"; }

    bool switchadicon = false;
    /// The mesh name a mesh renderer host draws the icon on.
    std::string quadmesh = "Quad";
    /// Local units per second.
    float speed = 200.0f;
    /// Designer-set, optional: the icon's close button, shown only while an icon is, so it never
    /// floats over an empty spot (no promotion list, no network).
    engine::Handle<engine::SceneObject> CloseButton;

    std::string url;
    std::string tempaddpackage;
    std::string miniicon_url;
    std::string tempurl;
    bool checkurl = false;
    bool checkshowadd = false;
    std::string switchurl;
    std::string switchtempaddpackage;
    std::shared_ptr<engine::Sprite> tempaddsprite, switchtempaddsprite;
    bool isNicon = false;
    bool isTransicon = false;
    bool checktransition = false;
    engine::Handle<engine::SceneObject> child;
    engine::Vec3 startMarker{0, 0, 0}, endMarker{0, 0, 0};
    /// Real seconds.
    float startTime = 0.0f;
    float journeyLength = 0.0f;
    int32_t recursivecalls = 0;

    /// Tapped: the analytics event "NativeAd_Click" + the active scene's build index (any
    /// failure ignored), then the store link.
    void OnMiniaddicon();
    /// The close button: hides the icon for `kClosedSeconds` of game time.
    void OnCrossbtn();
    /// Shows the icon again.
    void OnthisObject();
    /// Looks for the next game to show (up to `kMaxPicks` picks) and preloads its icon.
    void ManageswitchController();
    /// Starts a slide now if the next icon is loaded, or as soon as it is.
    void switchicontransitionmanager();
    /// After a slide: the next game becomes the current one, and the one after is preloaded.
    void rearrangethings();

    void on_start() override;
    void on_enable() override;
    void on_disable() override;
    void on_overlay() override;

private:
    /// What fetching one icon gave: a texture, or nothing.
    struct Fetched {
        std::shared_ptr<engine::Texture> texture;
    };

    engine::Routine FirstIcon();
    engine::Routine NextIcon();
    engine::Routine FetchIcon(std::string package, std::string link, Fetched* out);
    void Pick();
    void Slide();
    void Show(const std::shared_ptr<engine::Texture>& texture);
    /// An entry of the promotion list in use, drawn at random; empty while there is none.
    std::string PickEntry();
    /// The platform keeps only apps not installed (`arlist`); otherwise `arrpackages`.
    bool phone_branch() const;
    bool list_empty() const;
    /// Reports an implausible identifier once per entry; false for one.
    bool usable(const std::string& entry, const std::string& package);
    engine::Vec3 local_position() const;
    void set_local_position(engine::Vec3 position);
    float host_width() const;

    Fetched first_, next_;
    engine::RoutineId next_routine_;
    std::set<std::string> reported_;
};

}  // namespace game
