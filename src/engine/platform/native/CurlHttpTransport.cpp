#include "engine/platform/native/CurlHttpTransport.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <vector>

#include "engine/platform/native/CurlLibrary.h"

namespace Engine::Native {

using Net::WebRequest;
using Net::WebResponse;

// One request on its way: the easy handle and everything it points into.
struct Transfer {
    const CurlLibrary* curl = nullptr;  // set with `easy`
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    WebRequest request;
    WebResponse response;
    std::string caFile;
    std::string statusLine;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    HttpTransport::Done done;
    bool finished = false;

    ~Transfer() {
        if (headers) curl->slist_free_all(headers);
        if (easy) curl->easy_cleanup(easy);
    }
};

namespace {

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    t->response.body.append(data, size * count);
    return size * count;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string_view line(data, size * count);
    // The last status line wins: redirects and interim answers come first.
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        t->statusLine.assign(line);
    }
    return size * count;
}

// The extra CA file is curl's own CA file (so that a pooled connection is
// reused only under the same trust); the system's certificates are added back here.
CURLcode OnSslContext(CURL*, void* sslContext, void*) {
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    if (!store || X509_STORE_set_default_paths(store) != 1) return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

// "HTTP/1.1 500 Internal Server Error" -> "HTTP 500 Internal Server Error".
std::string HttpErrorText(long status, const std::string& statusLine) {
    std::string text = "HTTP " + std::to_string(status);
    auto first = statusLine.find(' ');
    if (first != std::string::npos) {
        auto second = statusLine.find(' ', first + 1);
        if (second != std::string::npos && second + 1 < statusLine.size()) text += " " + statusLine.substr(second + 1);
    }
    return text;
}

}  // namespace

struct CurlHttpTransport::Impl {
    const CurlLibrary* curl = nullptr;  // loaded on the first request
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;
    std::string caFile;

    ~Impl() {
        for (auto& t : transfers)
            if (t->easy) curl->multi_remove_handle(multi, t->easy);
        transfers.clear();
        if (multi) curl->multi_cleanup(multi);
    }

    // libcurl and the multi handle, made on first need; false with `error` when there is
    // no libcurl to make them with.
    bool Ready(std::string& error) {
        if (multi) return true;
        if (!curl && !(curl = LoadCurl(error))) return false;
        multi = curl->multi_init();
        if (!multi) error = "Cannot create web requests (curl_multi_init failed)";
        return multi != nullptr;
    }

    // Sets the transfer up; false (with the reason in the response) when curl refuses it.
    bool Start(Transfer& t) {
        if (!Ready(t.response.error)) {
            t.response.networkError = true;
            return false;
        }
        t.curl = curl;
        t.easy = curl->easy_init();
        if (!t.easy) {
            t.response.error = "Cannot create a web request";
            return false;
        }
        CURL* e = t.easy;
        const auto set = curl->easy_setopt;
        set(e, CURLOPT_URL, t.request.url.c_str());
        set(e, CURLOPT_NOSIGNAL, 1L);
        set(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        set(e, CURLOPT_PROTOCOLS_STR, "http,https");
        set(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        set(e, CURLOPT_FOLLOWLOCATION, 1L);
        set(e, CURLOPT_MAXREDIRS, 10L);
        set(e, CURLOPT_WRITEFUNCTION, OnBody);
        set(e, CURLOPT_WRITEDATA, &t);
        set(e, CURLOPT_HEADERFUNCTION, OnHeader);
        set(e, CURLOPT_HEADERDATA, &t);
        set(e, CURLOPT_SSL_VERIFYPEER, 1L);
        set(e, CURLOPT_SSL_VERIFYHOST, 2L);
        t.caFile = caFile;
        if (!t.caFile.empty()) {
            set(e, CURLOPT_CAINFO, t.caFile.c_str());
            set(e, CURLOPT_SSL_CTX_FUNCTION, OnSslContext);
        }

        const std::string& method = t.request.method;
        if (method == "GET") {
            set(e, CURLOPT_HTTPGET, 1L);
        } else {
            if (method == "POST") set(e, CURLOPT_POST, 1L);
            else set(e, CURLOPT_CUSTOMREQUEST, method.c_str());
            set(e, CURLOPT_POSTFIELDS, t.request.body.data());
            set(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
        }
        for (const auto& [name, value] : t.request.headers) {
            const std::string line = name + ": " + value;
            t.headers = curl->slist_append(t.headers, line.c_str());
        }
        // Without this curl waits for a "100 Continue" before sending larger bodies.
        t.headers = curl->slist_append(t.headers, "Expect:");
        set(e, CURLOPT_HTTPHEADER, t.headers);

        if (CURLMcode rc = curl->multi_add_handle(multi, e); rc != CURLM_OK) {
            t.response.error = curl->multi_strerror(rc);
            t.response.networkError = true;
            curl->easy_cleanup(e);
            t.easy = nullptr;
            return false;
        }
        return true;
    }

    void Finish(Transfer& t, CURLcode code) {
        curl->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.response.status);
        if (code != CURLE_OK) {
            t.response.networkError = true;
            t.response.error = t.errorBuffer[0] ? t.errorBuffer : curl->easy_strerror(code);
        } else if (t.response.status >= 400) {
            t.response.error = HttpErrorText(t.response.status, t.statusLine);
        }
        curl->multi_remove_handle(multi, t.easy);
        t.finished = true;
    }
};

CurlHttpTransport::CurlHttpTransport() : impl_(std::make_unique<Impl>()) {}

CurlHttpTransport::~CurlHttpTransport() { AbandonAll(); }

void CurlHttpTransport::Start(WebRequest request, Done done) {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->done = std::move(done);
    // A request curl refuses still answers, at the next poll like any other.
    if (!impl_->Start(*t)) t->finished = true;
    impl_->transfers.push_back(std::move(t));
}

void CurlHttpTransport::SetExtraCaFile(std::string path) { impl_->caFile = std::move(path); }

const std::string& CurlHttpTransport::ExtraCaFile() const { return impl_->caFile; }

std::size_t CurlHttpTransport::InFlight() const { return impl_->transfers.size(); }

void CurlHttpTransport::Poll() {
    if (impl_->transfers.empty()) return;
    int running = 0;
    // Every transfer that reached curl was set up after Ready(); the others are finished.
    if (impl_->multi) impl_->curl->multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = impl_->multi ? impl_->curl->multi_info_read(impl_->multi, &left) : nullptr) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(impl_->transfers.begin(), impl_->transfers.end(),
                               [&](const auto& t) { return t->easy == msg->easy_handle; });
        if (it != impl_->transfers.end()) impl_->Finish(**it, msg->data.result);
    }
    // Take the finished ones out first: a callback may well start the next request.
    std::vector<std::unique_ptr<Transfer>> done;
    for (auto& t : impl_->transfers)
        if (t->finished) done.push_back(std::move(t));
    std::erase_if(impl_->transfers, [](const auto& t) { return !t; });
    for (auto& t : done) {
        auto callback = std::move(t->done);
        WebResponse response = std::move(t->response);
        t.reset();
        if (callback) callback(std::move(response));
    }
}

void CurlHttpTransport::AbandonAll() {
    for (auto& t : impl_->transfers)
        if (t->easy && !t->finished) impl_->curl->multi_remove_handle(impl_->multi, t->easy);
    impl_->transfers.clear();
}

std::unique_ptr<HttpTransport> CreateCurlTransport() { return std::make_unique<CurlHttpTransport>(); }

}  // namespace Engine::Native
