#include "engine/platform/drawing.hpp"
#include "engine/platform/platform.hpp"
#include "engine/platform/sdl.hpp"

#include "engine/anim/anim.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"

namespace engine {

namespace {

/// How the world's subsystems reach the open desktop; empty once it has closed.
struct Link {
    Desktop::Impl* impl = nullptr;
};

/// Draws the frame in the world's drawing phase while a desktop is open.
class DesktopPresenter : public Subsystem {
public:
    explicit DesktopPresenter(std::shared_ptr<Link> link) : link(std::move(link)) {}
    void draw(World&) override;
    std::shared_ptr<Link> link;
};

/// The world's controls while they come from the window's devices.
class DesktopInput : public InputSource {
public:
    explicit DesktopInput(std::shared_ptr<DesktopControls> controls) : controls_(std::move(controls)) {}
    void poll(const InputClock& clock, InputFrame& out) override { controls_->poll(clock, out); }

private:
    std::shared_ptr<DesktopControls> controls_;
};

std::optional<Key> key_of(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return Key(int(Key::a) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return Key(int(Key::digit1) + (code - SDL_SCANCODE_1));
    switch (code) {
    case SDL_SCANCODE_0: return Key::digit0;
    case SDL_SCANCODE_SPACE: return Key::space;
    case SDL_SCANCODE_ESCAPE: return Key::escape;
    case SDL_SCANCODE_AC_BACK: return Key::escape;  // a phone's back button
    case SDL_SCANCODE_RETURN: return Key::enter;
    case SDL_SCANCODE_KP_ENTER: return Key::enter;
    case SDL_SCANCODE_TAB: return Key::tab;
    case SDL_SCANCODE_BACKSPACE: return Key::backspace;
    case SDL_SCANCODE_LSHIFT: return Key::left_shift;
    case SDL_SCANCODE_RSHIFT: return Key::right_shift;
    case SDL_SCANCODE_LCTRL: return Key::left_control;
    case SDL_SCANCODE_RCTRL: return Key::right_control;
    case SDL_SCANCODE_LALT: return Key::left_alt;
    case SDL_SCANCODE_RALT: return Key::right_alt;
    case SDL_SCANCODE_UP: return Key::up;
    case SDL_SCANCODE_DOWN: return Key::down;
    case SDL_SCANCODE_LEFT: return Key::left;
    case SDL_SCANCODE_RIGHT: return Key::right;
    default: return std::nullopt;
    }
}

constexpr int kWindowDepthBits = 24;  // as the frame target's depth

std::optional<MouseButton> button_of(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return MouseButton::left;
    case SDL_BUTTON_RIGHT: return MouseButton::right;
    case SDL_BUTTON_MIDDLE: return MouseButton::middle;
    default: return std::nullopt;
    }
}

}  // namespace

struct Desktop::Impl {
    Impl(World& w, const DesktopOptions& o) : world(w), options(o) {}
    ~Impl();

    std::string open();
    /// Draws the frame, straight into the window when it can; true when it did.
    bool draw();
    void draw_frame();
    void pump_events();
    void translate(const SDL_Event& e);
    void resize_to_drawable();
    /// Window points to frame pixels (they differ on high-density screens).
    Vec2 pixel_ratio() const;

    World& world;
    DesktopOptions options;
    // Declared so that GL objects go before their context, the context before its window, and
    // the video subsystem last.
    sdl::Subsystem video{SDL_INIT_VIDEO | SDL_INIT_EVENTS};
    sdl::Window window;
    sdl::GlContext context;
    std::unique_ptr<draw::GlDrawer> drawer;
    std::shared_ptr<DesktopControls> controls;
    std::shared_ptr<Link> link = std::make_shared<Link>();
    const AudioBackend* audio_backend = nullptr;
    // Whether the world's animation posed the bones only drawing follows before the window
    // opened (a headless session does not), given back when it closes.
    std::optional<bool> posed_drawing_only_bones;
    int width = 0, height = 0;
    uint64_t frames = 0;
    bool pointer_captured = false;
    bool vsync = false;
    // The window's framebuffer has a depth buffer like the frame target's.
    bool straight_into_window = false;
};

std::string Desktop::Impl::open() {
    if (!video.ok()) return "no display for a window: " + video.error();
    // Without a display SDL falls back to drivers that show nothing: fine off screen only.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!options.window.headless && (driver == "offscreen" || driver == "dummy"))
        return "no display for a window (only SDL's " + driver + " video driver)";
    // Touches arrive as fingers only, never doubled as mouse clicks.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    const WindowOptions& w = options.window;
    width = std::clamp(w.width, 1, Screen::kMaxSide);
    height = std::clamp(w.height, 1, Screen::kMaxSide);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (w.headless) flags |= SDL_WINDOW_HIDDEN;
    else flags |= SDL_WINDOW_RESIZABLE | (w.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // A frame without screen effects is drawn straight into the window, with a depth buffer of
    // its own; a display that has none for it still shows frames drawn off screen.
    for (const int depth : {kWindowDepthBits, 0}) {
        context.reset();
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
        window.reset(SDL_CreateWindow(w.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, flags));
        if (!window) continue;
        context.reset(SDL_GL_CreateContext(window.get()));
        if (context) break;
    }
    if (!window) return std::string("cannot open a window: ") + SDL_GetError();
    if (!context) return std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    if (SDL_GL_MakeCurrent(window.get(), context.get()) != 0)
        return std::string("cannot use the OpenGL context: ") + SDL_GetError();
    if (std::string missing = gl::load_functions(&SDL_GL_GetProcAddress); !missing.empty()) return missing;
    // Without the depth the frame target has, the window only shows the frame drawn there.
    int depth_bits = 0;
    straight_into_window = SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth_bits) == 0 && depth_bits >= kWindowDepthBits;
    vsync = !w.headless && w.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync) SDL_GL_SetSwapInterval(0);
    drawer = std::make_unique<draw::GlDrawer>();
    if (Outcome<void> drawing = drawer->init(options); !drawing) return drawing.error();
    // A window on screen draws at its drawable size; an off-screen one at the size asked for.
    if (!w.headless) SDL_GL_GetDrawableSize(window.get(), &width, &height);
    const GLubyte* renderer = gl::GetString(GL_RENDERER);
    log::info(log::str("window ", width, " x ", height, " on ", SDL_GetCurrentVideoDriver(), ", drawn by ",
                       renderer ? reinterpret_cast<const char*>(renderer) : "an unnamed renderer"));
    return {};
}

Desktop::Impl::~Impl() {
    link->impl = nullptr;
    if (Input* in = world.find_service<Input>(); in && dynamic_cast<DesktopInput*>(&in->source()))
        in->set_source(nullptr);
    if (Audio* a = world.find_service<Audio>(); a && audio_backend && &a->backend() == audio_backend)
        a->set_backend(nullptr);
    if (AnimationSystem* a = world.find_service<AnimationSystem>(); a && posed_drawing_only_bones)
        a->set_pose_drawing_only_bones(*posed_drawing_only_bones);
    if (pointer_captured) SDL_SetRelativeMouseMode(SDL_FALSE);
    if (window && context) SDL_GL_MakeCurrent(window.get(), context.get());
    drawer.reset();
}

Vec2 Desktop::Impl::pixel_ratio() const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window.get(), &ww, &wh);
    if (ww <= 0 || wh <= 0) return {1, 1};
    return {float(width) / float(ww), float(height) / float(wh)};
}

void Desktop::Impl::resize_to_drawable() {
    if (options.window.headless) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window.get(), &w, &h);
    if (w <= 0 || h <= 0 || (w == width && h == height)) return;
    width = std::min(w, Screen::kMaxSide);
    height = std::min(h, Screen::kMaxSide);
    if (Screen* s = world.find_service<Screen>()) s->set_size(width, height);
}

void Desktop::Impl::translate(const SDL_Event& e) {
    using K = DeviceEvent::Kind;
    DeviceEvent d;
    const Vec2 ratio = pixel_ratio();
    switch (e.type) {
    case SDL_QUIT:
        d.kind = K::quit;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resize_to_drawable();
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) d.kind = K::quit;
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) d.kind = K::focus_lost;
        else return;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.repeat) return;
        d.kind = e.type == SDL_KEYDOWN ? K::key_down : K::key_up;
        d.key = key_of(e.key.keysym.scancode);
        break;
    case SDL_MOUSEMOTION:
        d.kind = K::mouse_motion;
        d.position = Vec2{float(e.motion.x), float(e.motion.y)} * ratio;
        d.motion = Vec2{float(e.motion.xrel), float(e.motion.yrel)} * ratio;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const auto button = button_of(e.button.button);
        if (!button) return;
        d.kind = e.type == SDL_MOUSEBUTTONDOWN ? K::mouse_down : K::mouse_up;
        d.button = *button;
        d.position = Vec2{float(e.button.x), float(e.button.y)} * ratio;
        break;
    }
    case SDL_MOUSEWHEEL:
        d.kind = K::wheel;
        d.wheel = e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        d.kind = e.type == SDL_FINGERDOWN ? K::finger_down : e.type == SDL_FINGERUP ? K::finger_up : K::finger_motion;
        // Fingers come in 0..1 of the window.
        d.position = {e.tfinger.x * float(width), e.tfinger.y * float(height)};
        d.motion = {e.tfinger.dx * float(width), e.tfinger.dy * float(height)};
        d.finger = int64_t(e.tfinger.fingerId);
        break;
    default:
        return;
    }
    controls->handle(d);
}

void Desktop::Impl::pump_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(e);
    const bool wanted = controls->pointer_captured() && !options.window.headless;
    if (wanted != pointer_captured && SDL_SetRelativeMouseMode(wanted ? SDL_TRUE : SDL_FALSE) == 0)
        pointer_captured = wanted;
}

bool Desktop::Impl::draw() {
    SDL_GL_MakeCurrent(window.get(), context.get());
    int ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window.get(), &ww, &wh);
    drawer->draw(world, controls.get(), width, height, straight_into_window && ww == width && wh == height);
    return drawer->target().drawing_into_window();
}

void Desktop::Impl::draw_frame() {
    if (!draw()) {
        int ww = 0, wh = 0;
        SDL_GL_GetDrawableSize(window.get(), &ww, &wh);
        drawer->target().show(ww, wh);
    }
    SDL_GL_SwapWindow(window.get());
    ++frames;
    // Events that came during this frame reach the controls before the next frame reads them.
    pump_events();
}

void DesktopPresenter::draw(World&) {
    if (link && link->impl) link->impl->draw_frame();
}

Outcome<std::unique_ptr<Desktop>> Desktop::open(World& world, const DesktopOptions& options) {
    using Result = Outcome<std::unique_ptr<Desktop>>;
    auto impl = std::make_unique<Impl>(world, options);
    if (std::string error = impl->open(); !error.empty()) return Result::failure(error);

    Input& in = install_presentation(world);
    world.service<Screen>().set_size(impl->width, impl->height);
    impl->controls = std::make_shared<DesktopControls>(world, options.controls);
    if (options.device_controls) in.set_source(std::make_unique<DesktopInput>(impl->controls));
    if (auto* presenter = world.find_service<DesktopPresenter>()) presenter->link = impl->link;
    else world.add_subsystem<DesktopPresenter>(impl->link);
    impl->link->impl = impl.get();
    // What the window draws moves as the clips say, every bone of it.
    if (AnimationSystem* a = world.find_service<AnimationSystem>()) {
        impl->posed_drawing_only_bones = a->poses_drawing_only_bones();
        a->set_pose_drawing_only_bones(true);
    }
    // Off screen is for pictures: it never plays on the sound device.
    if (options.sound && !options.window.headless) {
        if (std::unique_ptr<AudioBackend> device = open_device_audio()) {
            impl->audio_backend = device.get();
            world.service<Audio>().set_backend(std::move(device));
        }
    }
    impl->pump_events();
    return Result::success(std::unique_ptr<Desktop>(new Desktop(std::move(impl))));
}

Desktop::Desktop(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Desktop::~Desktop() = default;

bool Desktop::quit_requested() const { return impl_->controls->quit_requested(); }

Image Desktop::capture() const {
    SDL_GL_MakeCurrent(impl_->window.get(), impl_->context.get());
    // A frame drawn straight into the window went with the swap: it is drawn there again,
    // unswapped, from the world as it stands, which the frame left unchanged.
    if (impl_->drawer->target().drawing_into_window()) impl_->draw();
    return impl_->drawer->target().read();
}

void Desktop::finish() {
    SDL_GL_MakeCurrent(impl_->window.get(), impl_->context.get());
    gl::Finish();
}

DesktopControls& Desktop::controls() { return *impl_->controls; }
uint64_t Desktop::frames_drawn() const { return impl_->frames; }
bool Desktop::vsync() const { return impl_->vsync; }

std::string Desktop::renderer_name() const {
    const GLubyte* name = gl::GetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace engine
