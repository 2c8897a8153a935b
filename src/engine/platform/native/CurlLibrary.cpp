/*
 * Opens libcurl at run time and fills a table of function pointers that the HTTP code calls
 * through. LoadCurl runs Load once per process and keeps its result, success or failure, in a
 * static. Load goes in a fixed order: open the library, look up each call, then initialise curl
 * globally.
 */
#include "engine/platform/native/CurlLibrary.h"

#include <dlfcn.h>

#include <bit>
#include <mutex>

namespace Engine::Native {

namespace {

// The ABI of libcurl 7 and 8: one name for every build of it.
constexpr const char* SONAME = "libcurl.so.4";

struct Loaded {
    CurlLibrary library;
    std::string error;  // empty: loaded
};

Loaded Load() {
    Loaded out;
    // Local: curl's symbols (and those of what it brings) stay out of the game's lookups.
    void* handle = dlopen(SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        out.error.append("cannot load ").append(SONAME).append(": ").append(why ? why : "unknown reason");
        return out;
    }
    CurlLibrary& l = out.library;
    // The field's own type decides what the symbol is cast to. After the first missing symbol
    // later calls return at once, so the error names that one alone.
    auto bind = [&](auto& fn, const char* name) {
        if (!out.error.empty()) return;
        void* symbol = dlsym(handle, name);
        if (!symbol) out.error.append(SONAME).append(" has no ").append(name);
        else fn = std::bit_cast<std::remove_reference_t<decltype(fn)>>(symbol);
    };
    bind(l.global_init, "curl_global_init");
    bind(l.easy_init, "curl_easy_init");
    bind(l.easy_setopt, "curl_easy_setopt");
    bind(l.easy_getinfo, "curl_easy_getinfo");
    bind(l.easy_strerror, "curl_easy_strerror");
    bind(l.easy_cleanup, "curl_easy_cleanup");
    bind(l.slist_append, "curl_slist_append");
    bind(l.slist_free_all, "curl_slist_free_all");
    bind(l.multi_init, "curl_multi_init");
    bind(l.multi_add_handle, "curl_multi_add_handle");
    bind(l.multi_remove_handle, "curl_multi_remove_handle");
    bind(l.multi_perform, "curl_multi_perform");
    bind(l.multi_info_read, "curl_multi_info_read");
    bind(l.multi_strerror, "curl_multi_strerror");
    bind(l.multi_cleanup, "curl_multi_cleanup");
    // Skipped when a symbol is missing, as global_init itself may then be null.
    if (out.error.empty() && l.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) out.error = "curl_global_init failed";
    return out;
}

}  // namespace

const CurlLibrary* LoadCurl(std::string& error) {
    static std::once_flag once;
    static Loaded loaded;
    // Threads that arrive together wait here until the load is finished. Nothing writes to the
    // static afterwards, so the returned pointer stays valid and can be shared.
    std::call_once(once, [] { loaded = Load(); });
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.library;
}

}  // namespace Engine::Native
