#pragma once
/// The desktop player: a window (SDL2) with an OpenGL 3.3 core drawing of the presentation
/// model, a sound device for the audio, the mouse, keyboard and touch mapped onto the virtual
/// controls, and PNG screenshots of what the window shows. Headless runs never touch this
/// module: they keep the headless backends and the same frame loop.
///
///     engine::DesktopOptions options;
///     options.screenshots = {{"before.png", 1.0}};
///     const engine::DesktopRun run = engine::run_desktop(world, options);

#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/io/io.hpp"
#include "engine/ui/ui.hpp"

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Control;

/// The font text is drawn with unless a setting names another (Debian's fonts-dejavu-core).
inline constexpr std::string_view kDefaultFontPath =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Screen effects

/// The screen effects of one camera, as the drawing applies them after the camera drew. The
/// effect components live above the engine, so the app tells the drawing about them.
struct CameraLook {
    /// Colour grade of every pixel the camera shows; empty for none.
    std::function<Color(Color)> grade;
    /// Blur radius in pixels of what lies `depth` metres in front of the camera; empty for none.
    std::function<float(float depth)> blur_radius;
};
/// Asked once per camera per frame while drawing; what it returns is used at once, not kept.
using CameraLookSource = std::function<CameraLook(const SceneObject& camera_object)>;

// Controls

/// How a person's devices feed the virtual controls.
struct ControlSettings {
    /// "Mouse X" / "Mouse Y" per pixel of mouse movement.
    float mouse_sensitivity = 0.1f;
    /// "Mouse X" / "Mouse Y" per pixel of a touch drag.
    float touch_sensitivity = 0.15f;
    /// "Mouse ScrollWheel" per wheel notch.
    float wheel_step = 0.1f;
    /// A click outside the interface captures the pointer (hidden, movement only); Escape frees
    /// it. Off: the pointer stays free and such a click fires.
    bool capture_pointer = true;
    /// The interface object a finger holds down to fire; without one in the scene, touch uses
    /// the built-in fire zone at the bottom right.
    std::string fire_button = "FireButton";
};

enum class MouseButton { left, right, middle };

/// One thing a device reported, in window pixels from the top-left corner, y down (as devices
/// count). The desktop translates its device events into these.
struct DeviceEvent {
    enum class Kind {
        key_down, key_up,
        mouse_motion, mouse_down, mouse_up, wheel,
        finger_down, finger_motion, finger_up,
        focus_lost, quit,
    };
    Kind kind = Kind::quit;
    /// Keys the game reads; other keys come with no key and are ignored.
    std::optional<Key> key;
    MouseButton button = MouseButton::left;
    Vec2 position{0, 0};
    /// Movement since the last motion event, pixels, y down.
    Vec2 motion{0, 0};
    /// Wheel notches, positive away from the person.
    float wheel = 0.0f;
    int64_t finger = 0;

    static DeviceEvent key_down(std::optional<Key> key) { return keyed(Kind::key_down, key); }
    static DeviceEvent key_up(std::optional<Key> key) { return keyed(Kind::key_up, key); }
    static DeviceEvent mouse_motion(Vec2 position, Vec2 motion) {
        return pointed(Kind::mouse_motion, position, motion, 0);
    }
    static DeviceEvent mouse_down(MouseButton button, Vec2 position) {
        DeviceEvent e = pointed(Kind::mouse_down, position, {0, 0}, 0);
        e.button = button;
        return e;
    }
    static DeviceEvent mouse_up(MouseButton button, Vec2 position) {
        DeviceEvent e = pointed(Kind::mouse_up, position, {0, 0}, 0);
        e.button = button;
        return e;
    }
    static DeviceEvent wheel_turn(float notches) {
        DeviceEvent e;
        e.kind = Kind::wheel;
        e.wheel = notches;
        return e;
    }
    static DeviceEvent finger_down(int64_t finger, Vec2 position) {
        return pointed(Kind::finger_down, position, {0, 0}, finger);
    }
    static DeviceEvent finger_motion(int64_t finger, Vec2 position, Vec2 motion) {
        return pointed(Kind::finger_motion, position, motion, finger);
    }
    static DeviceEvent finger_up(int64_t finger, Vec2 position) {
        return pointed(Kind::finger_up, position, {0, 0}, finger);
    }
    static DeviceEvent of(Kind kind) {
        DeviceEvent e;
        e.kind = kind;
        return e;
    }

private:
    static DeviceEvent keyed(Kind kind, std::optional<Key> key) {
        DeviceEvent e = of(kind);
        e.key = key;
        return e;
    }
    static DeviceEvent pointed(Kind kind, Vec2 position, Vec2 motion, int64_t finger) {
        DeviceEvent e = of(kind);
        e.position = position;
        e.motion = motion;
        e.finger = finger;
        return e;
    }
};

/// Maps device events onto the virtual controls: movement and touch drags feed "Mouse X" and
/// "Mouse Y", WASD or the arrows "Horizontal" and "Vertical", the left button (or a finger on
/// the fire button) holds "Fire1", the right one "Fire2", Space "Jump", the wheel "Mouse
/// ScrollWheel"; keys pass through, Escape being the back key. Presses and touches on the
/// interface become taps (a held slider follows the pointer) and fire nothing; while the button
/// or the finger stays down it is a held pointer, which holds the button under it down.
class DesktopControls : public InputSource {
public:
    /// The held pointer of the mouse's left button (fingers are pointers by their own ids).
    static constexpr int64_t kMousePointer = std::numeric_limits<int64_t>::min();

    /// `world` outlives the controls: its scene tells where the interface is.
    DesktopControls(World& world, ControlSettings settings = {});

    /// Takes one device event; its effect shows in the next `poll`.
    void handle(const DeviceEvent& event);
    void poll(const InputClock& clock, InputFrame& out) override;

    /// The window was closed or the platform asked the program to end.
    bool quit_requested() const { return quit_; }
    /// The pointer should be captured now (see `ControlSettings::capture_pointer`).
    bool pointer_captured() const { return captured_; }
    /// The control held down by the pointer or a finger, for its pressed look; null when none.
    Control* pressed_control() const;
    /// A finger has touched the screen: the touch fire zone shows from then on.
    bool touch_seen() const { return touch_seen_; }
    /// The built-in touch fire zone, screen pixels from the bottom-left corner.
    Rect fire_zone() const;
    const ControlSettings& settings() const { return settings_; }

private:
    struct Finger {
        int64_t id;
        enum class Role { look, fire, widget } role;
    };
    Vec2 to_screen(Vec2 device_point) const;
    void press_at(Vec2 device_point);
    void release_pointer(MouseButton button);
    bool starts_on_interface(Vec2 screen_point);
    void finger_down(const DeviceEvent& e);
    void finger_up(const DeviceEvent& e);
    void release_everything();
    void hold_button(const char* name, bool held);
    bool fire_button_at(Vec2 screen_point) const;

    World& world_;
    ControlSettings settings_;
    std::bitset<kKeyCount> held_keys_, pressed_keys_;
    std::set<std::string, std::less<>> held_buttons_, pressed_buttons_;
    std::vector<Vec2> taps_;
    Vec2 look_axes_{0, 0};  // already scaled by the sensitivities
    float wheel_ = 0.0f;
    bool left_fires_ = false;
    Handle<Control> pressed_;
    std::optional<Vec2> drag_point_;
    std::vector<Finger> fingers_;
    std::map<int64_t, Vec2> pointers_;  // pressed on the interface and still down
    bool quit_ = false;
    bool captured_ = false;
    bool touch_seen_ = false;
};

// Sound

/// Mixes the voices of the audio subsystem into stereo output at one sample rate: each voice
/// resampled by its clip's rate and its pitch, scaled by its volume, looping when asked. Not
/// thread-safe by itself: the sound device backend calls it under its lock.
class AudioMixer {
public:
    explicit AudioMixer(int output_rate = 44100);

    /// Copies the clip's samples, so the voice never depends on the clip's lifetime.
    void start(const VoiceStart& voice, const SoundClip& clip);
    void stop(VoiceId voice);
    void update(VoiceId voice, float volume, float pitch);
    /// While paused the output is silent and every voice holds its place.
    void set_paused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    /// Fills `out` with interleaved left and right samples, -1..1.
    void mix(std::span<float> out);
    /// Voices not yet played out or stopped.
    std::size_t voice_count() const;
    int output_rate() const { return rate_; }

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const std::vector<int16_t>> samples;
        int channels;
        int rate;
        double position = 0.0;  // in clip frames
        float volume;
        float gain;  // the volume reached so far: changes glide over one buffer
        float pitch;
        bool loop;
        bool done = false;
    };
    void drop_finished();
    void mix_voice(Voice& v, std::span<float> out);

    int rate_;
    bool paused_ = false;
    std::vector<Voice> voices_;
};

/// The sound device backend (SDL2 audio), or null with a diagnostic line when no device opens.
std::unique_ptr<AudioBackend> open_device_audio();

// Text markup

/// A piece of text with one look, as the markup of a rich text label gives it.
struct TextRun {
    std::string text;
    int size = 14;
    Color color{1, 1, 1, 1};
    bool bold = false;
    bool italic = false;
};
/// Splits a label's text at its markup: <size=N>, <color=#RRGGBB[AA]> or <color=name>, <b> and
/// <i>, each closed by its </...>. Anything else, and unbalanced closing tags, stay as text.
std::vector<TextRun> parse_rich_text(std::string_view text, int size, Color color);

// Pictures

/// Writes `image` as a PNG file (RGBA8, rows top to bottom). The file is replaced whole.
Outcome<void> write_png(const Image& image, const std::filesystem::path& file);

// The window

struct WindowOptions {
    int width = 1280;   ///< pixels
    int height = 720;   ///< pixels
    bool fullscreen = false;
    /// Off screen: an invisible window. Without a display it is drawn by SDL's off-screen
    /// video driver, or failing that on a virtual display started for it.
    bool headless = false;
    /// Each frame waits for the display's refresh.
    bool vsync = true;
    std::string title = "Longshot";
};

/// A screenshot to take: `file` once the run's real time reaches `at_seconds`.
struct ScreenshotRequest {
    std::filesystem::path file;
    double at_seconds = 0.0;
};

/// Pairs screenshot files with their times, given in the same order (`--screenshot FILE
/// --at-seconds T`, repeatable). Without times every picture is taken at the first frame; a
/// different number of times, a time outside 0..86400 or not a number, or a file that is empty
/// or not ".png" is refused with a message.
Outcome<std::vector<ScreenshotRequest>> pair_screenshots(const std::vector<std::string>& files,
                                                         const std::vector<double>& times);

struct DesktopOptions {
    WindowOptions window;
    ControlSettings controls;
    /// The TrueType font of every label.
    std::filesystem::path font = std::string(kDefaultFontPath);
    /// Play sound on the sound device, in a window on screen (the headless recorder stays off
    /// screen, when off, or when no device opens).
    bool sound = true;
    /// The screen effects of each camera; empty for none.
    CameraLookSource camera_look;
    /// The window's mouse, keyboard and touch become the world's controls. Off for a run that a
    /// bot or a script drives: its source stays, and the window only answers closing.
    bool device_controls = true;

    // What `run_desktop` does with the window.
    std::vector<ScreenshotRequest> screenshots;
    /// End once every screenshot is written; unset: when headless.
    std::optional<bool> end_after_screenshots;
    /// Real seconds each frame counts; 0 follows the clock. Unset: the clock in a window, one
    /// frame at the target frame rate off screen (so headless pictures do not depend on speed).
    std::optional<double> frame_seconds;
    /// Ends the run after this much real time of the world; 0 for no limit.
    double max_seconds = 0.0;
    /// Asked after every frame; the run ends when it says no.
    std::function<bool(World&)> keep_running;
};

/// The window of one world: while open it draws each frame of the world (in the frame's drawing
/// phase), plays the world's sound on the device and feeds the world's controls from the
/// window's devices. Closing it gives the world back its headless backends. The world outlives
/// it.
class Desktop {
public:
    /// Opens the window and its GL context, sets the world's screen to the window's size and
    /// installs the presentation subsystems with the desktop backends. Fails with the reason
    /// when there is no display or no OpenGL 3.3 core context.
    static Outcome<std::unique_ptr<Desktop>> open(World& world, const DesktopOptions& options);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    /// The window was closed or the platform asked the program to end.
    bool quit_requested() const;
    /// What the window shows: the last frame drawn, RGBA8 rows top to bottom.
    Image capture() const;
    /// Waits until the last frame's drawing is complete.
    void finish();
    /// The controls the window's devices feed (the world reads them while they are its source).
    DesktopControls& controls();
    /// Frames drawn so far.
    uint64_t frames_drawn() const;
    /// The OpenGL renderer's name ("llvmpipe ..." under the software renderer).
    std::string renderer_name() const;
    /// Swapping frames waits for the display's refresh.
    bool vsync() const;

    struct Impl;

private:
    explicit Desktop(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

/// How a desktop run ended.
enum class DesktopEnd { window_closed, screenshots_taken, stopped, time_limit, failed };

struct DesktopRun {
    DesktopEnd end = DesktopEnd::failed;
    uint64_t frames = 0;
    /// Screenshots written, in the order they were taken.
    std::vector<std::filesystem::path> written;
    /// Why the window did not open or a screenshot was not written; empty otherwise.
    std::string error;
};

/// Opens a window on `world` and runs its frame loop: at the display's rate with vsync, else
/// at the world's target frame rate, with the real-time clock (or `frame_seconds` per frame);
/// takes the screenshots when their time comes; ends when the window closes, the platform
/// asks, `keep_running` says no, the time limit passes or (when asked) the last screenshot is
/// written. The world stays as the run left it, with headless backends again.
DesktopRun run_desktop(World& world, const DesktopOptions& options);

// Displays

/// An X display of its own (Xvfb) for off-screen windows on a machine without one: started on
/// a free display number, named in DISPLAY for this process while it lives.
class VirtualDisplay {
public:
    /// Starts the server; fails when Xvfb is not installed or does not come up.
    static Outcome<std::unique_ptr<VirtualDisplay>> start(int width = 1280, int height = 720);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    /// ":N".
    const std::string& name() const { return name_; }

private:
    VirtualDisplay(int pid, std::string name, std::optional<std::string> previous);
    int pid_;
    std::string name_;
    std::optional<std::string> previous_display_;
};

/// True when DISPLAY names a local X display whose socket exists, or a remote one.
bool display_available();

// The demo

/// What `build_platform_demo` made, for code that adds to it.
struct PlatformDemo {
    Handle<SceneObject> camera;
    Handle<SceneObject> zoom_slider;
    Handle<SceneObject> button;
    Handle<SceneObject> label;
};

/// A small scene built in code that shows what the desktop draws and hears: a terrain plane
/// with fog and a sky, a few boxes and spheres roaming as animals (one leaves a trail), a sun,
/// a camera that looks with "Mouse X"/"Mouse Y" and zooms with the slider or the wheel, a
/// muzzle puff and a shot sound on "Fire1", and a canvas with a label, a radial gauge, the
/// zoom slider and a button. Sounds come from `sounds_folder` when it has them. Escape ends it.
PlatformDemo build_platform_demo(World& world, const std::filesystem::path& sounds_folder = {});

/// True once the demo's person asked to leave (Escape).
bool platform_demo_finished(World& world);

}  // namespace engine
