// Arbitrary bytes as a backend answer: the answer reader must turn every body
// into a Result, and every record decoder must either read the object or
// throw DecodeError. Anything else (another exception, a crash, undefined
// behaviour) is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "backend/API.h"
#include "backend/RequestFrame.h"
#include "backend/Responses.h"

using namespace Tandrel::Tournaments;

namespace {

template <class T, class Use>
void Try(const Json& data, Use use) {
    try {
        T record(data);
        use(record);
    } catch (const DecodeError&) {
    }
}

constexpr auto Nothing = [](const auto&) {};

void Matches(const std::vector<MatchInfo>& matches) {
    for (const auto& m : matches) {
        (void)m.GetStatus();
        (void)m.GetMyScore();
        (void)m.GetOpponentScore();
    }
}

void DecodeEverything(const Json& data) {
    Try<User>(data, Nothing);
    Try<XP>(data, Nothing);
    Try<Wallet>(data, Nothing);
    Try<PlayerScore>(data, Nothing);
    Try<TournamentInfo>(data, Nothing);
    Try<MatchInfo>(data, [](const MatchInfo& m) { Matches({m}); });
    Try<GameData>(data, [](const GameData& g) {
        // What is written out must read back.
        GameData again(g.ToHashtable());
        (void)again;
    });
    Try<RankingsEntry>(data, Nothing);
    Try<LeaguePlacement>(data, Nothing);
    Try<LeagueResults>(data, Nothing);
    Try<CurrencyPricingPeriod>(data, Nothing);
    Try<CurrencyShopOffer>(data, Nothing);
    Try<Trophy>(data, Nothing);
    Try<LoginResponse>(data, Nothing);
    Try<StartMatchResponse>(data, [](const StartMatchResponse& r) { Matches({r.match}); });
    Try<SubmitScoreResponse>(data, [](const SubmitScoreResponse& r) { Matches({r.match}); });
    Try<AbortMatchResponse>(data, Nothing);
    Try<GetUpdatesResponse>(data, [](const GetUpdatesResponse& r) { Matches(r.matches); });
    Try<GetLeagueRankingsResponse>(data, Nothing);
    Try<ClaimAdRewardResponse>(data, Nothing);
    Try<GetCurrencyShopOffersResponse>(data, Nothing);
    Try<GetCurrencyShopProductIdsResponse>(data, Nothing);
    Try<GetTrophiesResponse>(data, Nothing);
    try {
        (void)ReadTournamentList(data);
    } catch (const DecodeError&) {
    }
    if (data.is_object())
        for (const auto& [key, value] : data.items()) (void)API::SafeLong(data, key, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(bytes), size);
    (void)ParseDateTime(body);

    Engine::Net::WebResponse response;
    response.status = 200;
    response.body = body;
    const Result<Json> answer = Frame::ReadAnswer(response);
    if (!answer.IsOk()) return 0;

    const Json& data = answer.Value();
    DecodeEverything(data);
    // Records sit one level down in most answers; feed those objects directly too.
    for (const auto& [key, value] : data.items()) {
        if (value.is_object()) DecodeEverything(value);
        if (value.is_array())
            for (const auto& element : value)
                if (element.is_object()) DecodeEverything(element);
    }
    return 0;
}
