#pragma once
// Tournament matches played by the bot without a window, against the built-in server
// or a given one: sign-in, K entries of the first tournament, each match on the
// backend's seed, the reports, then the results as the opponents finish. Told as JSON
// lines (sign_in, match_start, round, report, result, done).
#include <cstdint>
#include <functional>
#include <string>

namespace Darts {

struct HeadlessTournamentOptions {
    int matches = 1;
    std::int64_t seed = 0;       // the bot's hand; the rules come from the backend
    float accuracy = 0.8f;       // 0..1
    std::string backendUrl;      // empty: DARTS_BACKEND_URL, the stored setting or the built-in server
    std::string caFile;          // extra trusted certificates for a self-signed server
    std::string dataDir;         // empty: a fresh temporary folder, removed afterwards
    std::string googleAccount;   // non-empty: sign in with this sandbox Google account
    float resultWaitSeconds = 180;  // real seconds to wait for the opponents' scores
};

// The process exit code: 0 when every match was played and reported.
int RunHeadlessTournament(const HeadlessTournamentOptions& options, const std::function<void(const std::string&)>& emit);

}  // namespace Darts
