/*
 * Shows a promoted game's icon, swaps it for the next one with a sliding motion and opens the
 * store link on a tap. `on_overlay` drives it: `Pick` draws and checks an entry until `checkurl`
 * is set, then `FirstIcon` fetches and shows it. When switching is on, `ManageswitchController`
 * preloads another icon through `NextIcon`, `Slide` moves the host out, and `rearrangethings`
 * makes the new game current and begins again. `isNicon` (next icon ready) and `isTransicon`
 * (slide wanted) let the timer and the download finish in either order.
 */
#include "game/services/MiniADdIcon_script.hpp"

#include "engine/net/net.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"
#include "game/services/MorvaneAds.hpp"
#include "kits/ads/ads.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace game {

namespace {

constexpr std::size_t kMaxPackageBytes = 255;
constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool is_png(std::span<const uint8_t> bytes) {
    // The size test must come first, because `std::equal` would read eight bytes even from a
    // shorter buffer.
    return bytes.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

/// A texture made from PNG bytes, or null when they are not a PNG image that decodes.
std::shared_ptr<engine::Texture> decode_icon(std::span<const uint8_t> bytes, std::string& why) {
    if (!is_png(bytes)) {
        why = "not a PNG image";
        return nullptr;
    }
    auto texture = std::make_shared<engine::Texture>(MiniADdIcon_script::kIconTextureSide,
                                                     MiniADdIcon_script::kIconTextureSide, false);
    if (auto loaded = texture->load_png(bytes); !loaded) {
        why = loaded.error();
        return nullptr;
    }
    return texture;
}

/// A copy of `renderer`'s material drawing `texture` with the sprite shader, so materials that
/// other renderers share are left alone.
void draw_with_texture(engine::Renderer& renderer, const std::shared_ptr<engine::Texture>& texture) {
    const auto current = renderer.material();
    auto material = std::make_shared<engine::Material>(current ? *current : engine::Material("MiniAdIcon"));
    // A null texture keeps the one the copied material already had, so only the shader changes.
    if (texture) material->set_texture(texture);
    material->set_shader(std::string(engine::Material::kSpriteShader));
    renderer.set_material(std::move(material));
}

}  // namespace

std::string MiniADdIcon_script::product_name(std::string_view link) {
    // Both characters must occur somewhere in the link, not necessarily in the last part.
    // "icons/com.example.game.png" gives "com.example.game"; a bare "com.example.game" has no
    // slash and comes back whole, without losing ".game".
    if (link.find('/') == std::string_view::npos || link.find('.') == std::string_view::npos) return std::string(link);
    std::string_view name = link.substr(link.rfind('/') + 1);
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name);
}

bool MiniADdIcon_script::plausible_package(std::string_view package) {
    // The result becomes a file name and part of a store link. Refusing a leading dot and, below,
    // any slash keeps it a single plain name, so "../x" fails.
    if (package.empty() || package.size() > kMaxPackageBytes || package.front() == '.') return false;
    return std::all_of(package.begin(), package.end(), [](char c) {
        // The cast matters: `std::isalnum` is undefined for negative values, which bytes above 127
        // can be where `char` is signed.
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.';
    });
}

bool MiniADdIcon_script::phone_branch() const {
    const auto* service = world().find_service<ads::PromoService>();
    return service && service->settings().phone_branch;
}

bool MiniADdIcon_script::list_empty() const {
    if (phone_branch()) return MorvaneAds::arlist.empty();
    // The array has a fixed size, so it counts as empty when each of its strings is.
    return std::all_of(MorvaneAds::arrpackages.begin(), MorvaneAds::arrpackages.end(),
                       [](const std::string& link) { return link.empty(); });
}

std::string MiniADdIcon_script::PickEntry() {
    // No draw while there is nothing to draw from: the menu's frames leave the random source alone.
    if (list_empty()) return {};
    // This draw can land on a blank slot while others are filled. `Pick` then still has an empty
    // `tempurl` and draws again on the next pass.
    if (!phone_branch()) return MorvaneAds::getaddsurlpackage(random());
    // The cap keeps the size within `int` for the draw.
    const int count = static_cast<int>(std::min<std::size_t>(MorvaneAds::arlist.size(), 1u << 30));
    return MorvaneAds::arlist[static_cast<std::size_t>(random().range(0, count))];
}

bool MiniADdIcon_script::usable(const std::string& entry, const std::string& package) {
    if (plausible_package(package)) return true;
    // The set remembers refused entries, so one that is drawn again and again is logged once.
    if (reported_.insert(entry).second)
        engine::log::info("cross-promotion: skipped an entry without a plausible package: " + entry.substr(0, 300));
    return false;
}

engine::Vec3 MiniADdIcon_script::local_position() const {
    // A widget is placed by its rectangle's offset; anything else by its transform.
    if (const auto* place = object().get<engine::UiTransform>()) return {place->offset.x, place->offset.y, 0.0f};
    return transform().local_position();
}

void MiniADdIcon_script::set_local_position(engine::Vec3 position) {
    if (auto* place = object().get<engine::UiTransform>()) {
        place->offset = {position.x, position.y};
        return;
    }
    transform().set_local_position(position);
}

float MiniADdIcon_script::host_width() const {
    if (const auto* place = object().get<engine::UiTransform>()) return place->rect_in_canvas().width;
    return 0.0f;
}

void MiniADdIcon_script::on_start() {
    checktransition = false;
    recursivecalls = 0;
    if (object().child_count() > 0) {
        child = object().child(0);
        startMarker = local_position();
        // The slide ends one host width left of zero, at the same height. A host without a
        // `UiTransform` reports width 0 and so ends at x = 0.
        endMarker = {-host_width(), startMarker.y, startMarker.z};
    } else {
        switchadicon = false;
    }
    checkurl = false;
    // Assumes the host can draw; cleared below when it has no image, sprite or mesh renderer, and
    // `Pick` then switches the object off instead of fetching.
    checkshowadd = true;
    url.clear();
    miniicon_url.clear();
    tempaddpackage.clear();
    switchtempaddpackage.clear();
    // Nothing shows until an icon is loaded.
    auto* image = object().get<engine::UiImage>();
    auto* sprite = object().get<engine::SpriteRenderer>();
    if (image) image->set_enabled(false);
    if (sprite) sprite->set_enabled(false);
    if (engine::SceneObject* close = CloseButton.get()) close->set_active(false);
    if (!image && !sprite && !object().get<engine::MeshRenderer>()) checkshowadd = false;
    if (phone_branch() && list_empty()) object().set_active(false);
}

// Coming back has three cases. With nothing picked yet, `on_overlay` goes on picking. With the
// next icon loaded, the slide that `on_disable` stopped is started again. Otherwise the icon is
// hidden and the pick forgotten, so a fresh game is drawn.
void MiniADdIcon_script::on_enable() {
    if (phone_branch() && list_empty()) {
        object().set_active(false);
        return;
    }
    if (!checkurl) return;
    if (isNicon) {
        switchicontransitionmanager();
        return;
    }
    if (auto* image = object().get<engine::UiImage>()) image->set_enabled(false);
    if (engine::SceneObject* close = CloseButton.get()) close->set_active(false);
    checkurl = false;
    // Without this, `Pick` would take the old entry again instead of drawing a new one.
    tempurl.clear();
}

void MiniADdIcon_script::on_disable() {
    // Hidden, the icon neither picks nor slides; the close button's return stays due.
    cancel_scheduled("ManageswitchController");
    cancel_scheduled("switchicontransitionmanager");
    checktransition = false;
}

void MiniADdIcon_script::on_overlay() {
    if (!checkurl) Pick();
    if (checktransition) Slide();
}

// Works over two passes: one draws an entry into `tempurl`, the next checks it and starts the
// fetch. A refused entry is cleared, so the pass after that draws again.
void MiniADdIcon_script::Pick() {
    if (!tempurl.empty()) {
        const std::string package = product_name(tempurl);
        if (!usable(tempurl, package)) {
            tempurl.clear();
            return;
        }
        url = tempurl;
        tempaddpackage = package;
        checkurl = true;
        miniicon_url = std::string(kStoreLinkPrefix) + tempaddpackage;
        if (checkshowadd)
            start_routine(FirstIcon());
        else
            object().set_active(false);
        return;
    }
    if (phone_branch()) engine::log::info("Count-" + std::to_string(MorvaneAds::arlist.size()));
    tempurl = PickEntry();
    // Only a pick starts the cycle: a list not received yet would pile calls up every pass.
    if (!tempurl.empty() && switchadicon) {
        // The choice is due at 2 seconds and the slide at 4, which gives the download about two
        // seconds' head start. If it takes longer, the slide request waits in `isTransicon`.
        schedule(kChooseNextSeconds, [this] { ManageswitchController(); }, engine::Clock::real, "ManageswitchController");
        schedule(kFirstSlideSeconds, [this] { switchicontransitionmanager(); }, engine::Clock::real,
                 "switchicontransitionmanager");
    }
}

// The strings are taken by value because the routine suspends while the members they came from may
// change. `out` must outlive the routine; both callers pass a member of this component.
engine::Routine MiniADdIcon_script::FetchIcon(std::string package, std::string link, Fetched* out) {
    out->texture = nullptr;
    auto* io = world().find_service<engine::Io>();
    const std::string file = cache_file_name(package);
    // A package too long for a file name is shown but not cached.
    const bool cacheable = io && io->data_folder().writable() && engine::check_file_name(file).ok();
    std::string why;
    if (cacheable && io->data_folder().exists(file)) {
        if (auto bytes = io->data_folder().read_bytes(file); bytes) {
            // A cached icon that decodes ends the fetch without the network. One that does not
            // falls through to the download, whose write below replaces it.
            if ((out->texture = decode_icon(bytes.value(), why))) co_return;
        }
        engine::log::info("cross-promotion: the cached icon " + file + " does not decode; downloading it again");
    }
    auto* net = world().find_service<engine::Net>();
    if (!net) co_return;
    auto request = net->get(link, engine::RequestOptions{.max_body_bytes = kMaxIconBytes, .max_redirects = kMaxRedirects});
    co_await request;
    if (request->failed()) co_return;
    // Decoding comes before the cache write, so bytes that are not a usable image never reach the
    // data folder.
    out->texture = decode_icon(request->bytes(), why);
    if (!out->texture) {
        engine::log::info("cross-promotion: the icon of " + package + " is refused: " + why);
        co_return;
    }
    if (cacheable) {
        if (auto written = io->data_folder().write_bytes(file, request->bytes()); !written)
            engine::log::info("cross-promotion: the icon of " + package + " is not cached: " + written.error());
    }
}

engine::Routine MiniADdIcon_script::FirstIcon() {
    co_await FetchIcon(tempaddpackage, url, &first_);
    if (!first_.texture) {
        engine::log::info("this run");
        // With no icon to show, the whole object goes inactive, which also stops the cycle through
        // `on_disable`.
        object().set_active(false);
        co_return;
    }
    Show(first_.texture);
}

void MiniADdIcon_script::Show(const std::shared_ptr<engine::Texture>& texture) {
    if (engine::SceneObject* close = CloseButton.get()) close->set_active(true);
    // The first renderer found wins, in the order mesh, image, sprite; a host with several draws
    // on one only.
    if (auto* mesh = object().get<engine::MeshRenderer>()) {
        mesh->set_mesh_name(quadmesh);
        draw_with_texture(*mesh, texture);
        return;
    }
    if (auto* image = object().get<engine::UiImage>()) {
        image->set_enabled(true);
        tempaddsprite = std::make_shared<engine::Sprite>(engine::Sprite::whole(texture, kPixelsPerUnit));
        image->set_sprite(tempaddsprite);
        return;
    }
    if (auto* sprite = object().get<engine::SpriteRenderer>()) {
        sprite->set_enabled(true);
        tempaddsprite = std::make_shared<engine::Sprite>(engine::Sprite::whole(texture, kPixelsPerUnit));
        sprite->set_sprite(tempaddsprite);
        draw_with_texture(*sprite, nullptr);
    }
}

void MiniADdIcon_script::ManageswitchController() {
    // One preload at a time: a second would write to the same `next_` and `switchurl`.
    if (!is_active_and_enabled() || world().routines().is_running(next_routine_)) return;
    while (!isNicon && switchadicon) {
        switchurl = PickEntry();
        ++recursivecalls;
        const std::string package = product_name(switchurl);
        // Picks repeat until the game differs from the one shown. If the list holds just that
        // game, the 13th pick is taken anyway, so the loop ends. An empty list gives an empty
        // package, which `NextIcon` refuses and retries later.
        if (package != tempaddpackage || recursivecalls >= kMaxPicks) {
            recursivecalls = 0;
            switchtempaddpackage = package;
            next_routine_ = start_routine(NextIcon());
            return;
        }
    }
}

engine::Routine MiniADdIcon_script::NextIcon() {
    if (usable(switchurl, switchtempaddpackage)) co_await FetchIcon(switchtempaddpackage, switchurl, &next_);
    else next_.texture = nullptr;
    if (!next_.texture) {
        co_await engine::real_seconds(kRetrySeconds);
        // The id is cleared first because `ManageswitchController` returns early while it names a
        // running routine, and this one is still running.
        next_routine_ = {};
        ManageswitchController();
        co_return;
    }
    if (object().get<engine::UiImage>()) {
        switchtempaddsprite = std::make_shared<engine::Sprite>(engine::Sprite::whole(next_.texture, kPixelsPerUnit));
        // The child shows the next icon while the host slides; `Slide` later reads the sprite back
        // from it.
        if (engine::SceneObject* next = child.get())
            if (auto* image = next->get<engine::UiImage>()) image->set_sprite(switchtempaddsprite);
    }
    isNicon = true;
    // The slide came due during the download, so it starts now that the icon is there.
    if (isTransicon) switchicontransitionmanager();
}

void MiniADdIcon_script::switchicontransitionmanager() {
    if (!switchadicon) return;
    if (!isNicon) {
        // Only notes the request; `NextIcon` calls back here once the icon is loaded.
        isTransicon = true;
        return;
    }
    checktransition = true;
    startTime = static_cast<float>(time().real_time());
    isTransicon = false;
    // Start, time and length are fixed once per slide, and `Slide` derives each position from
    // them. From x = 30 to x = -120 the length is 150, which takes 0.75 seconds at speed 200.
    journeyLength = glm::distance(startMarker, endMarker);
}

void MiniADdIcon_script::Slide() {
    // A host without width has nowhere to slide: the slide is over at once.
    const float elapsed = static_cast<float>(time().real_time()) - startTime;
    // The fallback 2 lies past the end value 1, so a zero length finishes in this call and is
    // never divided by.
    const float t = journeyLength > 0.0f ? elapsed * speed / journeyLength : 2.0f;
    set_local_position(glm::mix(startMarker, endMarker, std::clamp(t, 0.0f, 1.0f)));
    if (t <= 1.0f) return;
    checktransition = false;
    // The host jumps back and takes over the child's sprite in the same pass, so the new icon
    // appears in the old place and the child is free for the next preload.
    set_local_position(startMarker);
    if (auto* image = object().get<engine::UiImage>()) {
        const engine::SceneObject* next = child.get();
        const auto* next_image = next ? next->get<engine::UiImage>() : nullptr;
        if (next_image) {
            image->set_sprite(next_image->sprite());
            tempaddsprite = next_image->sprite();
        }
    }
    rearrangethings();
}

void MiniADdIcon_script::rearrangethings() {
    // Must precede the `ManageswitchController` call below, which compares new picks with this
    // package. `isNicon` must be false by then too, or its loop would not run.
    tempaddpackage = switchtempaddpackage;
    miniicon_url = std::string(kStoreLinkPrefix) + tempaddpackage;
    isNicon = false;
    int listed = 0;
    auto count = [&](const std::string& link) { listed += link.find(tempaddpackage) != std::string::npos; };
    if (phone_branch())
        std::for_each(MorvaneAds::arlist.begin(), MorvaneAds::arlist.end(), count);
    else
        std::for_each(MorvaneAds::arrpackages.begin(), MorvaneAds::arrpackages.end(), count);
    // Each list entry containing the package adds two seconds before the next slide: listed three
    // times, a game stays for six. The match is by substring, so "com.example.go" also counts a
    // link with "com.example.golf".
    schedule(2.0 * listed, [this] { switchicontransitionmanager(); }, engine::Clock::real, "switchicontransitionmanager");
    ManageswitchController();
}

void MiniADdIcon_script::OnMiniaddicon() {
    try {
        if (auto* analytics = world().find_service<ads::Analytics>())
            analytics->log_event("NativeAd_Click" + std::to_string(scene().build_index()));
    } catch (...) {
        // A failing analytics call never keeps the player from the store page.
    }
    // Empty until `Pick` has accepted an entry; a tap before that opens nothing.
    if (miniicon_url.empty()) return;
    if (auto* io = world().find_service<engine::Io>()) (void)io->links().open(miniicon_url);
}

void MiniADdIcon_script::OnCrossbtn() {
    // A second tap while hidden must not schedule another return.
    if (!object().active_self()) return;
    object().set_active(false);
    schedule(kClosedSeconds, [this] { OnthisObject(); }, engine::Clock::game, "OnthisObject");
}

void MiniADdIcon_script::OnthisObject() { object().set_active(true); }

void MiniADdIcon_script::declare(engine::Declaration<MiniADdIcon_script>& type) {
    type.field("switchadicon", &MiniADdIcon_script::switchadicon)
        .field("quadmesh", &MiniADdIcon_script::quadmesh)
        .field("speed", &MiniADdIcon_script::speed, engine::non_negative())
        .field("CloseButton", &MiniADdIcon_script::CloseButton)
        .op("OnMiniaddicon", &MiniADdIcon_script::OnMiniaddicon)
        .op("OnCrossbtn", &MiniADdIcon_script::OnCrossbtn)
        .op("OnthisObject", &MiniADdIcon_script::OnthisObject);
}

}  // namespace game
