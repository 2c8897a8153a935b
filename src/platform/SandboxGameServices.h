#pragma once
// Game services on a desktop: a local profile picked in an account chooser, an auth
// code signed the way the reference server checks it, achievements and the best
// leaderboard scores kept in the key-value store of the runtime that is running.
//
// Stored keys: "sandbox.gs.account" (the signed-in account, JSON), "sandbox.gs.accounts"
// (every account used on this device), "sandbox.gs.achievements", "sandbox.gs.leaderboard".
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/GameServices.h"

namespace Darts {

class SandboxGameServices : public IGameServices {
public:
    // `chooser` and `screens` are borrowed and must outlive this object (main thread).
    // `googleSecret` signs the auth codes (the server's "sandbox_google_secret");
    // `unixNow` gives the current time in unix seconds (the code's issue time).
    SandboxGameServices(IAccountChooser& chooser, IGameServicesScreens* screens, std::string googleSecret,
                        std::function<std::int64_t()> unixNow);

    void Activate(const GameServicesConfig& config) override;
    void SignIn(SignInMode mode, std::function<void(SignInStatus)> callback) override;
    void SignOut() override;
    bool IsAuthenticated() const override { return authenticated; }
    std::optional<std::string> GetServerAuthCode() override;

    void UnlockAchievement(const std::string& id, Done callback) override;
    void IncrementAchievement(const std::string& id, int steps, Done callback) override;
    void ReportProgress(const std::string& id, double percent, Done callback) override;
    void LoadAchievements(std::function<void(std::vector<AchievementState>)> callback) override;
    void ShowAchievements() override;
    void ReportLeaderboardScore(const std::string& board, long long score, Done callback) override;
    void ShowLeaderboard() override;

    // How many achievement steps make an incremental one unlock (default 1 step: any increment).
    void SetStepsToUnlock(const std::string& id, int steps);

private:
    void Finish(std::optional<SandboxAccount> account, std::function<void(SignInStatus)> callback);
    void UpdateAchievement(const std::string& id, const std::function<void(AchievementState&)>& change, Done cb);
    // Runs `work` next frame unless this object is gone by then.
    void Later(std::function<void()> work);

    IAccountChooser& chooser;
    IGameServicesScreens* screens;
    std::string googleSecret;
    std::function<std::int64_t()> unixNow;
    GameServicesConfig config;
    bool activated = false;
    bool authenticated = false;
    bool signingIn = false;
    std::optional<std::string> authCode;
    std::map<std::string, int> stepsToUnlock;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace Darts
