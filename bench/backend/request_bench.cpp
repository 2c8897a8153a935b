// What one backend call costs the frame it runs in: building the request,
// and reading a large updates answer (50 matches) into its record.
#include <benchmark/benchmark.h>

#include <string>

#include "backend/RequestFrame.h"
#include "backend/Responses.h"

using namespace Tandrel::Tournaments;

namespace {

// Fixed inputs, so each iteration builds its request from the same data and runs can be compared.
const std::string TOKEN = "4b1f0c9e2d7a4e3f9b8c6d5a4f3e2d1c0b9a8f7e6d5c4b3a2f1e0d9c8b7a6f5e";
const std::string GAME_ID = "hqqv4vQKUfRplnbwuiWomntXGZtBiPD19Kr5SLZupoM=";

void BuildSubmitScoreRequest(benchmark::State& state) {
    for (auto _ : state) {
        // Keys and values alternate in this one flat list, so a new parameter needs both entries.
        // The object is built anew in each iteration because the next call adds its keys to it in
        // place.
        Json parameters = Frame::ParametersFromPairs({"match_id", 4711, "score", 1234, "game_data", nullptr});
        Frame::AddStandardKeys(parameters, TOKEN, GAME_ID, "en-US");
        auto request = Frame::BuildPost("https://darts.example/api", "/submit_score", parameters);
        benchmark::DoNotOptimize(request);
    }
}
BENCHMARK(BuildSubmitScoreRequest);

Json Score(int id, int score) {
    // The nested player object is also used alone: UpdatesBody takes it out with ["player"] for
    // the placements and the league rank.
    return Json{{"player", {{"id", id}, {"name", "Player " + std::to_string(id)},
                            {"avatar_url", "https://cdn.example/avatars/" + std::to_string(id) + ".png"},
                            {"country_code", "DE"}}},
                {"score", score}, {"sc_won", 90}, {"xp_won", 40}, {"league_points_won", 3},
                {"win_streak", 2}, {"level", 12}};
}

// An updates answer as a busy player gets it: 50 matches with two scores each.
std::string UpdatesBody(int matches) {
    Json xp = Json::parse(R"({"level": 12, "progress": 0.375, "sc_reward": 250, "xp_to_next_level": 1800})");
    Json list = Json::array();
    for (int i = 0; i < matches; ++i) {
        // i % 3 is 0 for 0, 3, ... 48, so of 50 matches 17 are open and 33 complete. Player 11 is
        // in each of them, against 500 + i. The seeds start above the 32-bit range, so the reader
        // has to handle 64-bit integers.
        list.push_back({{"id", 1000 + i}, {"status", i % 3 ? "complete" : "open"},
                        {"player_scores", {Score(11, 300 + i), Score(500 + i, 280 + 2 * i)}},
                        {"random_seed", 5000000000LL + i}, {"prize", 90}});
    }
    Json placements = Json::array();
    for (int p = 0; p < 4; ++p) placements.push_back({{"place", p + 1}, {"points", 100 - p}, {"prize", 500}, {"player", Score(p, 0)["player"]}});
    // The extra pair of braces around placements makes league_placements an array holding one
    // object, not the object itself.
    Json body = {{"matches", list}, {"league_placements", {{{"placements", placements}}}},
                 {"wallet", {{"sc", 12500}}}, {"xp", xp}, {"win_streak", 2}, {"win_streak_bonus_sc", 100},
                 {"win_streak_bonus_count", 5},
                 {"current_league_rank", {{"place", 7}, {"player", Score(11, 0)["player"]}, {"level", 12}, {"points", 40}, {"prize", 0}}}};
    return body.dump();
}

void ReadUpdatesAnswer(benchmark::State& state) {
    // The body is built once, before the loop, so its cost stays out of the measured time.
    Engine::Net::WebResponse response{200, UpdatesBody(50), "", false};
    for (auto _ : state) {
        auto answer = Frame::ReadAnswer(response);
        GetUpdatesResponse updates(answer.Value());
        benchmark::DoNotOptimize(updates);
    }
    // Iterations times body size lets the library report throughput in bytes per second beside the
    // time.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * response.body.size()));
    state.counters["body_bytes"] = static_cast<double>(response.body.size());
}
BENCHMARK(ReadUpdatesAnswer)->Unit(benchmark::kMicrosecond);

// The two halves of the above: the JSON text to a tree, the tree to records.
void ParseUpdatesAnswer(benchmark::State& state) {
    Engine::Net::WebResponse response{200, UpdatesBody(50), "", false};
    for (auto _ : state) benchmark::DoNotOptimize(Frame::ReadAnswer(response));
}
BENCHMARK(ParseUpdatesAnswer)->Unit(benchmark::kMicrosecond);

void DecodeUpdatesRecord(benchmark::State& state) {
    // Parsed once outside the loop and const, so each pass decodes the same unchanged tree and
    // only the record's construction is timed.
    const Json tree = *ParseJson(UpdatesBody(50));
    for (auto _ : state) {
        GetUpdatesResponse updates(tree);
        benchmark::DoNotOptimize(updates);
    }
}
BENCHMARK(DecodeUpdatesRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
