#pragma once
// The phone's game-services SDK as the game uses it: sign-in with a one-time server
// auth code for the backend, sign-out, achievements and the leaderboard. Every
// answer comes on the main thread, exactly once.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Darts {

enum class SignInStatus {
    Success,
    Canceled,            // the player closed the chooser
    UiSignInRequired,    // a silent sign-in needs the chooser first
    NetworkError,
    InternalError,
};
// The SDK's own status names ("Success", "Canceled", "UiSignInRequired", ...).
const char* ToString(SignInStatus status);

enum class SignInMode { Silent, AllowPrompt, Default };

struct GameServicesConfig {
    bool requestServerAuthCode = false;
    bool forceRefresh = false;
};

struct AchievementState {
    std::string id;
    bool unlocked = false;
    int currentSteps = 0;    // incremental achievements
    double percent = 0;      // 0..100, progress reported directly
};

class IGameServices {
public:
    using Done = std::function<void(bool ok)>;
    virtual ~IGameServices() = default;

    // Configures and initialises the SDK and makes it the active game-services platform.
    virtual void Activate(const GameServicesConfig& config) = 0;
    virtual void SignIn(SignInMode mode, std::function<void(SignInStatus)> callback) = 0;
    virtual void SignOut() = 0;
    virtual bool IsAuthenticated() const = 0;
    // The one-time code of the last sign-in when the configuration asked for one; used once.
    virtual std::optional<std::string> GetServerAuthCode() = 0;

    virtual void UnlockAchievement(const std::string& id, Done callback) = 0;
    virtual void IncrementAchievement(const std::string& id, int steps, Done callback) = 0;
    // `percent` 0..100; 100 unlocks.
    virtual void ReportProgress(const std::string& id, double percent, Done callback) = 0;
    virtual void LoadAchievements(std::function<void(std::vector<AchievementState>)> callback) = 0;
    virtual void ShowAchievements() = 0;
    virtual void ReportLeaderboardScore(const std::string& board, long long score, Done callback) = 0;
    virtual void ShowLeaderboard() = 0;
};

// The window the sandbox shows to pick an account; the UI implements it, tests and
// headless runs script it. Called on the main thread; `choose` is called once.
struct SandboxAccount {
    std::string id;    // stable per account
    std::string name;  // display name
    bool operator==(const SandboxAccount&) const = default;
};

class IAccountChooser {
public:
    virtual ~IAccountChooser() = default;
    // Offers `known` (may be empty: the player types a new name); none when cancelled.
    virtual void ChooseAccount(const std::vector<SandboxAccount>& known,
                               std::function<void(std::optional<SandboxAccount>)> choose) = 0;
};

// What the sandbox's achievement list and leaderboard windows show.
class IGameServicesScreens {
public:
    virtual ~IGameServicesScreens() = default;
    virtual void ShowAchievements(const std::vector<AchievementState>& achievements) = 0;
    virtual void ShowLeaderboard(const std::vector<std::pair<std::string, long long>>& bestScores) = 0;
};

}  // namespace Darts
