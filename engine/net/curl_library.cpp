// libcurl is opened on the first web request, not when the program starts: a run that fetches
// nothing never loads it, nor the thirty-odd libraries of TLS, compression and name lookup it
// brings. Each curl function the loader calls is defined here and passes the call on; without
// the library it fails as curl fails (a null handle, an error code that says why).
#include <curl/curl.h>

#include <cstdarg>
#include <cstring>
#include <dlfcn.h>

namespace {

constexpr const char* kLibrary = "libcurl.so.4";

void* library() {
    static void* const handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

/// The library's own `name`, or null without the library.
template <class F>
F* find(const char* name) {
    void* handle = library();
    void* symbol = handle ? ::dlsym(handle, name) : nullptr;
    F* function = nullptr;
    static_assert(sizeof function == sizeof symbol);
    std::memcpy(&function, &symbol, sizeof function);
    return function;
}

// Every option and information value the loader passes is a long, a pointer or a curl_off_t:
// one integer-class machine word, handed on as it came.
static_assert(sizeof(long) == sizeof(void*) && sizeof(curl_off_t) == sizeof(void*));

void* one_word(va_list& args) { return va_arg(args, void*); }

}  // namespace

// Parenthesised names: curl.h may define the variadic ones as type-checking macros.
#define LONGSHOT_CURL_FUNCTION(name) static auto* const real = find<decltype(name)>(#name)

CURLcode(curl_global_init)(long flags) {
    LONGSHOT_CURL_FUNCTION(curl_global_init);
    return real ? real(flags) : CURLE_FAILED_INIT;
}

CURL*(curl_easy_init)(void) {
    LONGSHOT_CURL_FUNCTION(curl_easy_init);
    return real ? real() : nullptr;
}

void(curl_easy_cleanup)(CURL* easy) {
    LONGSHOT_CURL_FUNCTION(curl_easy_cleanup);
    if (real) real(easy);
}

CURLcode(curl_easy_setopt)(CURL* easy, CURLoption option, ...) {
    LONGSHOT_CURL_FUNCTION(curl_easy_setopt);
    va_list args;
    va_start(args, option);
    void* value = one_word(args);
    va_end(args);
    return real ? real(easy, option, value) : CURLE_FAILED_INIT;
}

CURLcode(curl_easy_getinfo)(CURL* easy, CURLINFO info, ...) {
    LONGSHOT_CURL_FUNCTION(curl_easy_getinfo);
    va_list args;
    va_start(args, info);
    void* out = one_word(args);
    va_end(args);
    return real ? real(easy, info, out) : CURLE_FAILED_INIT;
}

const char*(curl_easy_strerror)(CURLcode code) {
    LONGSHOT_CURL_FUNCTION(curl_easy_strerror);
    return real ? real(code) : "libcurl.so.4 could not be loaded";
}

CURLM*(curl_multi_init)(void) {
    LONGSHOT_CURL_FUNCTION(curl_multi_init);
    return real ? real() : nullptr;
}

CURLMcode(curl_multi_setopt)(CURLM* multi, CURLMoption option, ...) {
    LONGSHOT_CURL_FUNCTION(curl_multi_setopt);
    va_list args;
    va_start(args, option);
    void* value = one_word(args);
    va_end(args);
    return real ? real(multi, option, value) : CURLM_INTERNAL_ERROR;
}

CURLMcode(curl_multi_add_handle)(CURLM* multi, CURL* easy) {
    LONGSHOT_CURL_FUNCTION(curl_multi_add_handle);
    return real ? real(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode(curl_multi_remove_handle)(CURLM* multi, CURL* easy) {
    LONGSHOT_CURL_FUNCTION(curl_multi_remove_handle);
    return real ? real(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode(curl_multi_perform)(CURLM* multi, int* running) {
    LONGSHOT_CURL_FUNCTION(curl_multi_perform);
    return real ? real(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMsg*(curl_multi_info_read)(CURLM* multi, int* queued) {
    LONGSHOT_CURL_FUNCTION(curl_multi_info_read);
    return real ? real(multi, queued) : nullptr;
}

CURLMcode(curl_multi_cleanup)(CURLM* multi) {
    LONGSHOT_CURL_FUNCTION(curl_multi_cleanup);
    return real ? real(multi) : CURLM_INTERNAL_ERROR;
}
