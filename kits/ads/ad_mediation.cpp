/*
 * Answers ad requests by finding the scene's placement and building a labelled picture in the
 * world. Requests are recorded before they are acted on and marked served only once a placement or
 * link is known to exist, where one is needed. The banner and icons are held by handles, which go
 * empty when the objects vanish with their scene; rewarded videos are just a list of ready scene
 * indices. Link requests fetch the configured text and pass it to the link opener of the engine's
 * Io service.
 */
#include "kits/ads/ad_mediation.hpp"

#include "engine/io/io.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"
#include "kits/ads/ad_widget.hpp"

#include <algorithm>

namespace ads {

namespace {

/// The stand-in look of an ad until a network serves real ones.
const engine::Color kAdBackground{0.12f, 0.12f, 0.12f, 0.9f};
const engine::Color kAdLabel{0.9f, 0.9f, 0.9f, 1.0f};

// Both callers give the object its UiTransform first; the label is a child stretched over it.
void add_picture(engine::SceneObject& o, const Placement& placement) {
    o.add<engine::UiImage>().color = kAdBackground;
    engine::SceneObject& label = o.scene().create_object("Label", &o);
    label.add<engine::UiTransform>().stretch();
    auto& text = label.add<engine::Text>();
    text.color = kAdLabel;
    text.alignment = engine::TextAlignment::middle_center;
    text.set_text("Ad: " + placement.unit);
}

/// Density-independent pixels per inch: one of them is a pixel on a 160-dpi screen.
constexpr float kDpPerInch = 160.0f;

}  // namespace

// Picks a band in density-independent pixels and converts it back to pixels. A screen 1080 pixels
// high at 480 dpi has 3 pixels per unit, so it is 360 units high, gets the 32-unit band and
// returns 96 pixels.
float smart_banner_height(const engine::Screen& screen) {
    const float pixels_per_dp = screen.dpi() / kDpPerInch;
    const float screen_dp = float(screen.height()) / pixels_per_dp;
    // The limits belong to the lower band: exactly 400 gives 32 and exactly 720 gives 50.
    const float band_dp = screen_dp <= 400.0f ? 32.0f : screen_dp <= 720.0f ? 50.0f : 90.0f;
    return band_dp * pixels_per_dp;
}

AdMediation::AdMediation(engine::World& world, AdsConfig config)
    : world_(world), config_(std::move(config)) {}

// Returns the stored entry so the caller can fill in the rest. Use the reference before recording
// another request, since growth of the container may move the entries.
AdRequest& AdMediation::record(AdRequestKind kind, int scene_index) {
    AdRequest request;
    request.kind = kind;
    request.scene_index = scene_index;
    requests_.push_back(std::move(request));
    return requests_.back();
}

void AdMediation::initialise(bool user_consent) {
    // The index -1 marks a request that belongs to no scene.
    AdRequest& r = record(AdRequestKind::initialise, -1);
    r.consent = user_consent;
    r.served = true;
    initialised_ = true;
    consent_ = user_consent;
}

// Counts as served even when no banner is up.
void AdMediation::hide_banner() {
    AdRequest& r = record(AdRequestKind::hide_banner, -1);
    r.served = true;
    if (engine::SceneObject* shown = banner_.get()) world_.destroy(*shown);
    banner_ = nullptr;
}

void AdMediation::show_banner(int scene_index) {
    AdRequest& r = record(AdRequestKind::show_banner, scene_index);
    const Placement* placement = AdsConfig::find(config_.banners, scene_index);
    // Returning here leaves a banner from an earlier scene on screen, because the old one is
    // destroyed only after a placement is found.
    if (!placement) {
        engine::log::info(engine::log::str("no banner is configured for scene ", scene_index));
        return;
    }
    r.served = true;
    if (engine::SceneObject* shown = banner_.get()) world_.destroy(*shown);

    engine::SceneObject& root = world_.create_object("AdBanner");
    root.add<engine::Canvas>().sort_order = kBannerSortOrder;
    auto& widget = root.add<AdWidget>();
    widget.Kind = AdKind::banner;
    widget.Unit = placement->unit;
    widget.SceneIndex = scene_index;
    // A height of zero or less in the placement selects the height computed from the screen.
    widget.Smart = placement->height <= 0.0f;

    engine::SceneObject& strip = world_.create_object("Banner", &root);
    auto& rect = strip.add<engine::UiTransform>();
    // Anchors and pivot share one edge, so the strip grows inward from it: at 1 it hangs from the
    // top, at 0 it stands on the bottom. The anchors span the full width, so the extra width stays
    // 0.
    const float edge = placement->position == BannerPosition::top ? 1.0f : 0.0f;
    rect.anchor_min = {0.0f, edge};
    rect.anchor_max = {1.0f, edge};
    rect.pivot = {0.5f, edge};
    rect.offset = {0.0f, 0.0f};
    // The banner's canvas lays out in pixels.
    rect.extra_size = {0.0f, widget.Smart ? smart_banner_height(engine::screen_settings(world_)) : placement->height};
    add_picture(strip, *placement);
    // Keeps the root rather than the strip, so that destroying it takes the whole banner away.
    banner_ = &root;
}

void AdMediation::show_icon_ad(engine::SceneObject& host, int scene_index) {
    AdRequest& r = record(AdRequestKind::show_icon, scene_index);
    // Set before the lookup, so an unserved request also names its host.
    r.object = host.name();
    const Placement* placement = AdsConfig::find(config_.icons, scene_index);
    if (!placement) {
        engine::log::info(engine::log::str("no icon ad is configured for scene ", scene_index));
        return;
    }
    r.served = true;
    // A host keeps one icon; asking again is recorded as served but builds nothing.
    if (icon_ad(host)) return;
    engine::SceneObject& icon = world_.create_object("AdIcon", &host);
    icon.add<engine::UiTransform>().stretch();
    auto& widget = icon.add<AdWidget>();
    widget.Kind = AdKind::icon;
    widget.Unit = placement->unit;
    widget.SceneIndex = scene_index;
    add_picture(icon, *placement);
    icons_.emplace_back(icon);
}

// Finds a host's icon by its parent. The is_destroyed test passes over an icon that is already
// destroyed but still reachable through its handle, so show_icon_ad can build a new one.
engine::SceneObject* AdMediation::icon_ad(const engine::SceneObject& host) const {
    for (const auto& h : icons_) {
        engine::SceneObject* icon = h.get();
        if (icon && !icon->is_destroyed() && icon->parent() == &host) return icon;
    }
    return nullptr;
}

void AdMediation::remove_icon_ad(engine::SceneObject& host, int scene_index) {
    AdRequest& r = record(AdRequestKind::remove_icon, scene_index);
    r.object = host.name();
    r.served = true;
    // Sweeps the whole list, so empty handles left by other hosts are dropped along the way.
    std::erase_if(icons_, [&](const engine::Handle<engine::SceneObject>& h) {
        engine::SceneObject* icon = h.get();
        if (!icon) return true;  // gone with its scene
        if (icon->parent() != &host) return false;
        world_.destroy(*icon);
        return true;
    });
}

void AdMediation::preload_rewarded_video(int scene_index) {
    AdRequest& r = record(AdRequestKind::preload_rewarded, scene_index);
    if (!AdsConfig::find(config_.rewarded, scene_index)) {
        engine::log::info(engine::log::str("no rewarded video is configured for scene ", scene_index));
        return;
    }
    r.served = true;
    // Keeps each scene index in the list once, however often it is preloaded.
    if (!rewarded_video_ready(scene_index)) rewarded_ready_.push_back(scene_index);
}

bool AdMediation::rewarded_video_ready(int scene_index) const {
    return std::find(rewarded_ready_.begin(), rewarded_ready_.end(), scene_index) != rewarded_ready_.end();
}

// An empty link is recorded as unserved and still returned; the caller must check for it, as open
// does.
std::string AdMediation::rate_link() {
    record(AdRequestKind::rate_link, -1).served = !config_.rate_link.empty();
    return config_.rate_link;
}

std::string AdMediation::more_apps_link() {
    record(AdRequestKind::more_apps_link, -1).served = !config_.more_apps_link.empty();
    return config_.more_apps_link;
}

// Goes through rate_link, so opening the link also records a request.
engine::Outcome<void> AdMediation::open_rate_link() { return open(rate_link(), "rating"); }

engine::Outcome<void> AdMediation::open_more_apps_link() { return open(more_apps_link(), "more-apps"); }

// Reports a missing link or a missing Io service both in the log and as a failed outcome;
// otherwise the opener's own outcome is returned. The second parameter only words the messages.
engine::Outcome<void> AdMediation::open(const std::string& link, const char* what) {
    if (link.empty()) {
        engine::log::warn(engine::log::str("no ", what, " link is configured"));
        return engine::Outcome<void>::failure(std::string("no ") + what + " link is configured");
    }
    auto* io = world_.find_service<engine::Io>();
    if (!io) {
        engine::log::warn(engine::log::str("the ", what, " link cannot open: the world has no link opener"));
        return engine::Outcome<void>::failure("the world has no link opener");
    }
    return io->links().open(link);
}

}  // namespace ads
