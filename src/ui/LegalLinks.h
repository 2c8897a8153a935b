#pragma once
// The web addresses the side windows open in the system browser, and the
// opener that opens them. Settings of the build: the app sets them at start
// (the opener is borrowed for the run). Main thread.
#include <string>

#include "platform/DeviceServices.h"

namespace Darts {

struct LegalLinks {
    static inline std::string URL_IMPRINT = "https://zephrin-darts.example/imprint";
    static inline std::string URL_TERMS = "https://zephrin-darts.example/terms";
    static inline std::string URL_DATAPROTECTION = "https://zephrin-darts.example/privacy";
    static inline std::string SUPPORT_MAIL = "support@zephrin-darts.example";
    static inline IUrlOpener* opener = nullptr;

    // False (logged) when there is no opener or it refused.
    static bool Open(const std::string& url);
};

}  // namespace Darts
