#pragma once
// Owners of SDL's handles, so every window, context, device and subsystem reference ends with
// its scope. Internal to engine/platform.

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <utility>

namespace engine::sdl {

/// One reference to SDL subsystems (SDL counts them, so owners may overlap).
class Subsystem {
public:
    explicit Subsystem(Uint32 flags) : flags_(SDL_InitSubSystem(flags) == 0 ? flags : 0) {
        if (!flags_) error_ = SDL_GetError();
    }
    ~Subsystem() {
        if (flags_) SDL_QuitSubSystem(flags_);
    }
    Subsystem(const Subsystem&) = delete;
    Subsystem& operator=(const Subsystem&) = delete;

    bool ok() const { return flags_ != 0; }
    /// Why it did not start; empty when it did.
    const std::string& error() const { return error_; }

private:
    Uint32 flags_;
    std::string error_;
};

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using Window = std::unique_ptr<SDL_Window, WindowDeleter>;

struct GlContextDeleter {
    void operator()(void* context) const { SDL_GL_DeleteContext(context); }
};
using GlContext = std::unique_ptr<void, GlContextDeleter>;

/// An open audio device; closing it waits for its callback to return.
class AudioDevice {
public:
    AudioDevice() = default;
    explicit AudioDevice(SDL_AudioDeviceID id) : id_(id) {}
    AudioDevice(AudioDevice&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
    AudioDevice& operator=(AudioDevice&& o) noexcept {
        if (this != &o) {
            close();
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice() { close(); }

    SDL_AudioDeviceID get() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void close() {
        if (id_) SDL_CloseAudioDevice(id_);
        id_ = 0;
    }

private:
    SDL_AudioDeviceID id_ = 0;
};

}  // namespace engine::sdl
