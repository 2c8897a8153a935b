/*
 * Holds the preferences as one JSON object and passes changes on to the audio services and the
 * frame rate. Init resets the throw tuning, builds the version text and settles the first-run flag
 * before it loads that object. Loading then feeds each preference's getter into its setter, so
 * that services and object start in step. Later setter calls change only memory until SaveSettings
 * writes the text, while the ad-removal flag has its own store key and is written at once. The
 * preference accessors go through Get(), which faults unless a settings object exists.
 */
#include "game/Settings.h"
#include "game/Fault.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/storage/KeyValueStore.h"

namespace Darts {

namespace {

Engine::KeyValueStore& Store() { return Engine::Runtime::Current().Store(); }

// Numbers read as floats whether stored with a fraction or not; another kind
// under a number key reads as 0, not as the default.
float NumberOf(const nlohmann::json& v) { return v.is_number() ? v.get<float>() : 0.0f; }

// These differ from the getters' fallbacks: effects volume starts at 1.0 here, but a missing key
// reads as 0.
nlohmann::json FirstRunPreferences() {
    return {{Settings::EFFECTS_VOLUME, 1.0},  {Settings::MUSIC_VOLUME, 0.5}, {Settings::MUTE, false},
            {Settings::LIMIT_FPS, false},     {Settings::HAPTIC_FEEDBACK, true}, {Settings::MUTE_CHAT, false},
            {Settings::CHAT_AUDIO, true},     {Settings::PERFECT_ROUND, true}};
}

}  // namespace

void Settings::ResetThrowParameters() {
    const ThrowTuning& d = THROW_DEFAULTS;
    AngleBase = d.angleBase;
    AngleDyn = d.angleDyn;
    VeloBase = d.veloBase;
    VeloDyn = d.veloDyn;
    MinAcc = d.minAcc;
    MaxAcc = d.maxAcc;
    SpeedCap = d.speedCap;
    SideInfluence = d.sideInfluence;
    MinDist = d.minDist;
    MaxDist = d.maxDist;
}

// Only stores the pointers: services bound after loading hear nothing until the next setter call,
// so current values are not replayed to them.
Engine::Rx::Subscription Settings::SetServices(IAudioSettings* audioSettings, IBannerAds* bannerAds) {
    audio = audioSettings;
    ads = bannerAds;
    // After two calls the count is 2, so disposing of the first binding compares 2 with 1 and
    // clears nothing.
    const std::uint64_t binding = ++servicesBinding;
    return Engine::Rx::Subscription([binding] {
        if (servicesBinding != binding) return;  // set again since: the newer services stay
        audio = nullptr;
        ads = nullptr;
    });
}

Settings& Settings::Get() {
    Settings* s = Engine::Instance<Settings>();
    if (!s) Fault("Settings: there is no settings object");
    return *s;
}

// A StorageError is logged and swallowed, so play goes on with the values in memory.
void Settings::Flush() {
    try {
        Store().Save();
    } catch (const Engine::StorageError& e) {
        Engine::Log::Error(std::string("SAVE SETTINGS FAILED: ") + e.what());
    }
}

void Settings::Init() {
    ResetThrowParameters();

    const auto& resources = Engine::Runtime::Current().GetResources();
    std::string number = "0.0";
    if (auto text = resources.LoadText("VersionInfo")) {
        // With exceptions turned off, malformed text gives a discarded value that is no object,
        // and the fallback number stays.
        auto info = nlohmann::json::parse(*text, nullptr, false);
        if (info.is_object() && info.contains("version") && info["version"].is_string())
            number = info["version"].get<std::string>();
    }
    std::string build = "0";
    if (auto text = resources.LoadText("BuildManifest")) {
        auto manifest = nlohmann::json::parse(*text, nullptr, false);
        if (manifest.is_object() && manifest.contains("buildNumber")) {
            const auto& n = manifest["buildNumber"];
            // A string is taken without its JSON quotes and a number is dumped as digits, so "42"
            // and 42 both give 42.
            build = n.is_string() ? n.get<std::string>() : (n.is_number() ? n.dump() : "0");
        }
    }
    version = number + " (" + build + ")";

    // A missing key reads as 1, which marks the first start. The flag must be read before the 0 is
    // stored, and the flush makes the next start an ordinary one even if this run ends early.
    isFirstTimePlayer = Store().GetInt("FIRSTTIME", 1) == 1;
    Store().SetInt("FIRSTTIME", 0);
    Flush();

    LoadSettings();
}

void Settings::LoadSettings() {
    const std::string text = Store().GetString("prefs", "");
    if (text.empty() || text == "null") {
        preferences = FirstRunPreferences();
    } else {
        auto decoded = nlohmann::json::parse(text, nullptr, false);
        if (decoded.is_object()) {
            // Taken as it is, without merging in the first-run values. A key it lacks gets the
            // getter's fallback, which the setter calls below then write into it.
            preferences = std::move(decoded);
        } else {
            Engine::Log::Error("PREFS UNREADABLE, USING DEFAULTS FOR THIS RUN");
            // With no object the setters record nothing and the save below stores "null", so the
            // next start takes the first-run values.
            preferences.reset();
        }
    }
    // Push every preference once into the services and the frame rate.
    SetEffectsVolume(EffectsVolume());
    SetMusicVolume(MusicVolume());
    SetMute(Mute());
    SetLimitFPS(LimitFPS());
    SetHapticFeedback(HapticFeedback());
    SetMuteChat(MuteChat());
    SetChatAudio(ChatAudio());
    SetShowPerfectRound(ShowPerfectRound());
    SaveSettings(false);
}

// A value of another kind falls back to `def`, unlike the number getters, which give 0 for it.
bool Settings::GetBool(const std::string& key, bool def) {
    const auto& p = Get().preferences;
    if (!p || !p->contains(key)) return def;
    const auto& v = (*p)[key];
    return v.is_boolean() ? v.get<bool>() : def;
}

float Settings::GetFloat(const std::string& key, float def) {
    const auto& p = Get().preferences;
    if (!p || !p->contains(key)) return def;
    return NumberOf((*p)[key]);
}

int Settings::GetInt(const std::string& key, int def) {
    const auto& p = Get().preferences;
    if (!p || !p->contains(key)) return def;
    const auto& v = (*p)[key];
    if (v.is_number_integer()) return v.get<int>();
    // Rounds to the nearest whole number, halves away from zero: 2.5 reads as 3 and -2.5 as -3.
    if (v.is_number_float()) return static_cast<int>(std::lround(v.get<double>()));
    return 0;
}

// Dropped silently when the preferences did not decode, as in the other two typed setters.
void Settings::SetBool(const std::string& key, bool value) {
    auto& p = Get().preferences;
    if (p) (*p)[key] = value;
}

void Settings::SetFloat(const std::string& key, float value) {
    auto& p = Get().preferences;
    if (p) (*p)[key] = value;
}

void Settings::SetInt(const std::string& key, int value) {
    auto& p = Get().preferences;
    if (p) (*p)[key] = value;
}

float Settings::EffectsVolume() { return GetFloat(EFFECTS_VOLUME, 0.0f); }
// The service hears the value even when there is no object to record it in.
void Settings::SetEffectsVolume(float value) {
    if (audio) audio->SetEffectsVolume(value);
    SetFloat(EFFECTS_VOLUME, value);
}

float Settings::MusicVolume() { return GetFloat(MUSIC_VOLUME, 0.0f); }
void Settings::SetMusicVolume(float value) {
    if (audio) audio->SetMusicVolume(value);
    SetFloat(MUSIC_VOLUME, value);
}

bool Settings::Mute() { return GetBool(MUTE, false); }
void Settings::SetMute(bool value) {
    if (audio) audio->SetMute(value);
    SetBool(MUTE, value);
}

bool Settings::LimitFPS() { return GetBool(LIMIT_FPS, false); }
void Settings::SetLimitFPS(bool value) {
    auto& app = Engine::Runtime::Current().App();
    app.targetFrameRate = value ? 30 : 90;
    app.vSyncCount = value ? 2 : 1;
    SetBool(LIMIT_FPS, value);
}

bool Settings::HapticFeedback() { return GetBool(HAPTIC_FEEDBACK, true); }
void Settings::SetHapticFeedback(bool value) { SetBool(HAPTIC_FEEDBACK, value); }
bool Settings::MuteChat() { return GetBool(MUTE_CHAT, false); }
void Settings::SetMuteChat(bool value) { SetBool(MUTE_CHAT, value); }
bool Settings::ChatAudio() { return GetBool(CHAT_AUDIO, true); }
void Settings::SetChatAudio(bool value) { SetBool(CHAT_AUDIO, value); }
bool Settings::ShowPerfectRound() { return GetBool(PERFECT_ROUND, true); }
void Settings::SetShowPerfectRound(bool value) { SetBool(PERFECT_ROUND, value); }

bool Settings::AdsRemoved() {
    // Called only for its fault when no settings object exists; the flag itself comes straight
    // from the store, so unreadable preferences do not affect it.
    Get();
    return Store().GetInt(REMOVED_ADS, 0) == 1;
}

void Settings::SetAdsRemoved(bool value) {
    Get();
    // Hiding happens only on removal; passing false changes the stored flag and brings no banner
    // back.
    if (value && ads) ads->HideBanner();
    Store().SetInt(REMOVED_ADS, value ? 1 : 0);
    Flush();
}

std::string Settings::Version() { return Get().version; }

const std::map<std::string, std::string>& Settings::LanguageToLocale() {
    static const std::map<std::string, std::string> table = {
        {"English", "en-US"}, {"German", "de-DE"}, {"French", "fr-FR"},    {"Spanish", "es-ES"},
        {"Italian", "it-IT"}, {"Dutch", "nl-NL"},  {"Portuguese", "pt-PT"}};
    return table;
}

std::string Settings::Locale() {
    const auto& table = LanguageToLocale();
    auto it = table.find(Engine::Runtime::Current().App().SystemLanguage());
    return it == table.end() ? "en-US" : it->second;
}

const Engine::Culture& Settings::Culture() {
    const std::string locale = Locale();
    // Rebuilt only when the device language leads to another locale. That destroys the old
    // culture, so a reference from an earlier call must not be kept.
    if (!cultureInfo || locale != cultureLocale) {
        cultureLocale = locale;
        cultureInfo = std::make_unique<Engine::Culture>(locale);
    }
    return *cultureInfo;
}

void Settings::SaveSettings(bool userChangedQuality) {
    auto& p = Get().preferences;
    // The mark is only ever set here; passing false leaves an earlier one in place.
    if (userChangedQuality && p) (*p)[USER_CHANGED_QUALITY] = true;
    Store().SetString("prefs", p ? p->dump() : "null");
    Flush();
}

}  // namespace Darts
