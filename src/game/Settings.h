#pragma once
// The player's preferences, the version text, the first-run flag, the number
// culture and the throw tuning. Preferences live as one JSON object under
// "prefs" in the key-value store; writes stay in memory until SaveSettings.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Instance.h"
#include "engine/rx/Subscription.h"
#include "engine/device/Culture.h"
#include "game/SettingsPorts.h"

namespace Darts {

// The throw tuning's defaults: angles in degrees, speeds in world units per
// second, distances in world units.
struct ThrowTuning {
    float angleBase = 4.0f, angleDyn = 2.0f, veloBase = 5.0f, veloDyn = 8.0f, minAcc = 1.0f, maxAcc = 1.0f,
          speedCap = 0.8f, sideInfluence = 1.25f, minDist = 0.02f, maxDist = 0.15f;
};

class Settings : public Engine::Singleton<Settings> {
public:
    static constexpr std::string_view ClassName = "Settings";

    static constexpr const char* EFFECTS_VOLUME = "EffectsVolume";
    static constexpr const char* MUSIC_VOLUME = "MusicVolume";
    static constexpr const char* MUTE = "Mute";
    static constexpr const char* LIMIT_FPS = "LimitFPS";
    static constexpr const char* HAPTIC_FEEDBACK = "HapticFeedback";
    static constexpr const char* MUTE_CHAT = "MuteChat";
    static constexpr const char* CHAT_AUDIO = "ChatAudio";
    static constexpr const char* REMOVED_ADS = "RemovedAds";
    static constexpr const char* PERFECT_ROUND = "PerfectRound";
    static constexpr const char* USER_CHANGED_QUALITY = "UserChangedQuality";

    // Throw tuning, reset to THROW_DEFAULTS at every start, never stored.
    static constexpr ThrowTuning THROW_DEFAULTS{};
    static inline float AngleBase = THROW_DEFAULTS.angleBase;
    static inline float AngleDyn = THROW_DEFAULTS.angleDyn;
    static inline float VeloBase = THROW_DEFAULTS.veloBase;
    static inline float VeloDyn = THROW_DEFAULTS.veloDyn;
    static inline float MinAcc = THROW_DEFAULTS.minAcc;
    static inline float MaxAcc = THROW_DEFAULTS.maxAcc;
    static inline float SpeedCap = THROW_DEFAULTS.speedCap;
    static inline float SideInfluence = THROW_DEFAULTS.sideInfluence;
    static inline float MinDist = THROW_DEFAULTS.minDist;
    static inline float MaxDist = THROW_DEFAULTS.maxDist;
    static void ResetThrowParameters();

    // Where volume and banner changes go (either may be null: that change then
    // goes nowhere). Both are borrowed until the returned binding is disposed
    // or destroyed, which takes them away again. Main thread.
    [[nodiscard]] static Engine::Rx::Subscription SetServices(IAudioSettings* audio, IBannerAds* ads);

    static float EffectsVolume();
    static void SetEffectsVolume(float value);
    static float MusicVolume();
    static void SetMusicVolume(float value);
    static bool Mute();
    static void SetMute(bool value);
    static bool LimitFPS();
    static void SetLimitFPS(bool value);
    static bool HapticFeedback();
    static void SetHapticFeedback(bool value);
    static bool MuteChat();
    static void SetMuteChat(bool value);
    static bool ChatAudio();
    static void SetChatAudio(bool value);
    static bool ShowPerfectRound();
    static void SetShowPerfectRound(bool value);
    static bool SupportsHapticFeedback() { return true; }
    static bool AdsRemoved();
    static void SetAdsRemoved(bool value);

    static std::string Version();
    static bool IsFirstTimePlayer() { return isFirstTimePlayer; }
    // The locale that numbers are formatted in, from the device language.
    static std::string Locale();
    static const Engine::Culture& Culture();

    static void SaveSettings(bool userChangedQuality);
    static void EndSession() { isFirstTimePlayer = false; }

    static bool GetBool(const std::string& key, bool def);
    static float GetFloat(const std::string& key, float def);
    static int GetInt(const std::string& key, int def);
    static void SetBool(const std::string& key, bool value);
    static void SetFloat(const std::string& key, float value);
    static void SetInt(const std::string& key, int value);

    static const std::map<std::string, std::string>& LanguageToLocale();

    // The decoded "prefs" object, or nothing when it did not decode.
    const std::optional<nlohmann::json>& Preferences() const { return preferences; }

protected:
    void Init() override;

private:
    static Settings& Get();
    void LoadSettings();
    static void Flush();

    std::optional<nlohmann::json> preferences;
    std::string version;

    static inline bool isFirstTimePlayer = true;
    static inline IAudioSettings* audio = nullptr;
    static inline IBannerAds* ads = nullptr;
    static inline std::uint64_t servicesBinding = 0;  // counts SetServices calls
    static inline std::string cultureLocale;
    static inline std::unique_ptr<Engine::Culture> cultureInfo;
};

}  // namespace Darts
