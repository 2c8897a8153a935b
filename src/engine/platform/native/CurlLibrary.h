#pragma once
// libcurl, opened on the first web request instead of linked: the game's first frame
// does not wait for libcurl and the two dozen libraries it brings (TLS, Kerberos, LDAP,
// SSH, IDN, ...), which cost about 8 ms before main when linked. The game's first
// request is made after its first frame.
#include <string>

#include <curl/curl.h>

namespace Engine::Native {

// The libcurl calls the HTTP transport makes. The setopt and getinfo calls take their
// argument through "...": pass exactly the type curl documents for the option (long,
// curl_off_t, a pointer).
struct CurlLibrary {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_strerror) multi_strerror = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
};

// libcurl loaded and globally initialised, once per process (safe from any thread; it
// stays loaded until exit). Null with `error` saying why (library missing, a call
// missing, initialisation failed); every later call gives the same answer.
const CurlLibrary* LoadCurl(std::string& error);

}  // namespace Engine::Native
