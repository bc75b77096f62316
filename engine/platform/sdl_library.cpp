// SDL is opened on the first call into it, not when the program starts: a headless run never
// loads it, nor the fifty-odd libraries of windows, sound servers and input devices it brings,
// which were most of a headless start's wait. Each SDL function the platform calls is defined
// here and passes the call on; without the library it fails as SDL fails (an error code, a null
// handle) and SDL_GetError says why.
#include <SDL2/SDL.h>

#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

// A bare name without a slash, so dlopen looks for it along the system's library search path.
constexpr const char* kLibrary = "libSDL2-2.0.so.0";

// Either the handle is set and the error empty, or the handle is null and the error says why.
struct Library {
    void* handle = nullptr;
    std::string error;
};

// The static is initialised once, with other threads waiting for it. A failed open is remembered
// as well, so installing the library mid-run changes nothing.
const Library& library() {
    static const Library opened = [] {
        Library lib;
        // RTLD_NOW makes an unresolved symbol fail here rather than in some later call; RTLD_LOCAL
        // keeps the library's names out of the global lookup.
        lib.handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!lib.handle) {
            // dlerror clears its message once read and may return null, which must not reach the
            // string concatenation.
            const char* why = ::dlerror();
            lib.error = std::string(kLibrary) + " could not be loaded: " + (why ? why : "unknown reason");
        }
        return lib;
    }();
    return opened;
}

/// The library's own `name`, or null without the library.
template <class F>
F* find(const char* name) {
    // Looking up through this handle finds the library's function, not the one of the same name
    // defined below.
    void* handle = library().handle;
    void* symbol = handle ? ::dlsym(handle, name) : nullptr;
    F* function = nullptr;
    static_assert(sizeof function == sizeof symbol);
    // dlsym returns an object pointer; copying its bits avoids a cast to a function pointer that
    // C++ does not guarantee.
    std::memcpy(&function, &symbol, sizeof function);
    return function;
}

}  // namespace

// Each function keeps its own static pointer, looked up on its first call, null results included.
// The argument must name the enclosing function: it gives both the pointer's type, from SDL's
// header, and the symbol to find.
#define LONGSHOT_SDL_FUNCTION(name) static auto* const real = find<decltype(name)>(#name)

const char* SDL_GetError(void) {
    LONGSHOT_SDL_FUNCTION(SDL_GetError);
    // The fallback text belongs to the static Library, so the pointer stays valid after the
    // return.
    return real ? real() : library().error.c_str();
}

void SDL_CloseAudioDevice(SDL_AudioDeviceID dev) {
    LONGSHOT_SDL_FUNCTION(SDL_CloseAudioDevice);
    if (real) real(dev);
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    LONGSHOT_SDL_FUNCTION(SDL_CreateWindow);
    return real ? real(title, x, y, w, h, flags) : nullptr;
}

void SDL_DestroyWindow(SDL_Window* window) {
    LONGSHOT_SDL_FUNCTION(SDL_DestroyWindow);
    if (real) real(window);
}

SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) {
    LONGSHOT_SDL_FUNCTION(SDL_GL_CreateContext);
    return real ? real(window) : nullptr;
}

void SDL_GL_DeleteContext(SDL_GLContext context) {
    LONGSHOT_SDL_FUNCTION(SDL_GL_DeleteContext);
    if (real) real(context);
}

void SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h) {
    LONGSHOT_SDL_FUNCTION(SDL_GL_GetDrawableSize);
    // Without the library the outputs are left unwritten, so a caller's starting values survive.
    if (real) real(window, w, h);
}

void* SDL_GL_GetProcAddress(const char* proc) {
    LONGSHOT_SDL_FUNCTION(SDL_GL_GetProcAddress);
    return real ? real(proc) : nullptr;
}

int SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context) {
    LONGSHOT_SDL_FUNCTION(SDL_GL_MakeCurrent);
    return real ? real(window, context) : -1;
}

int SDL_GL_GetAttribute(SDL_GLattr attr, int* value) {
    LONGSHOT_SDL_FUNCTION(SDL_GL_GetAttribute);
    return real ? real(attr, value) : -1;
}

int SDL_GL_SetAttribute(SDL_GLattr attr, int value) {
    LONGSHOT_SDL_FUNCTION(SDL_GL_SetAttribute);
    return real ? real(attr, value) : -1;
}

int SDL_GL_SetSwapInterval(int interval) {
    LONGSHOT_SDL_FUNCTION(SDL_GL_SetSwapInterval);
    return real ? real(interval) : -1;
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    LONGSHOT_SDL_FUNCTION(SDL_GL_SwapWindow);
    if (real) real(window);
}

const char* SDL_GetCurrentVideoDriver(void) {
    LONGSHOT_SDL_FUNCTION(SDL_GetCurrentVideoDriver);
    return real ? real() : nullptr;
}

void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
    LONGSHOT_SDL_FUNCTION(SDL_GetWindowSize);
    if (real) real(window, w, h);
}

int SDL_InitSubSystem(Uint32 flags) {
    LONGSHOT_SDL_FUNCTION(SDL_InitSubSystem);
    // A failure makes sdl::Subsystem hold 0 flags, so its destructor skips SDL_QuitSubSystem.
    return real ? real(flags) : -1;
}

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained, int allowed_changes) {
    LONGSHOT_SDL_FUNCTION(SDL_OpenAudioDevice);
    // 0 is the id sdl::AudioDevice treats as no device.
    return real ? real(device, iscapture, desired, obtained, allowed_changes) : 0;
}

void SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pause_on) {
    LONGSHOT_SDL_FUNCTION(SDL_PauseAudioDevice);
    if (real) real(dev, pause_on);
}

int SDL_PollEvent(SDL_Event* event) {
    LONGSHOT_SDL_FUNCTION(SDL_PollEvent);
    // 0 means no event is waiting, so a polling loop ends at once; the event is not written.
    return real ? real(event) : 0;
}

void SDL_QuitSubSystem(Uint32 flags) {
    LONGSHOT_SDL_FUNCTION(SDL_QuitSubSystem);
    if (real) real(flags);
}

SDL_bool SDL_SetHint(const char* name, const char* value) {
    LONGSHOT_SDL_FUNCTION(SDL_SetHint);
    // SDL accepts hints before any subsystem starts, so this may be the call that opens the
    // library.
    return real ? real(name, value) : SDL_FALSE;
}

int SDL_SetRelativeMouseMode(SDL_bool enabled) {
    LONGSHOT_SDL_FUNCTION(SDL_SetRelativeMouseMode);
    return real ? real(enabled) : -1;
}
