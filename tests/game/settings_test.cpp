/*
 * Checks how the settings are loaded, changed and saved, by starting the app again and again on
 * one simulated device. Launch replaces the running runtime with a new one over the same data and
 * asset folders, so whatever a test sees afterwards was either stored or set up afresh. SeedPrefs
 * puts raw text into the store before a launch, and StoredPrefs reads back what has really reached
 * the store. The recording audio and ads objects are bound before the first launch, so they also
 * see the values pushed at startup.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/HeadlessRuntime.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/platform/native/SqliteKeyValueBackend.h"
#include "engine/platform/native/NativePlatform.h"
#include "game/Settings.h"

namespace fs = std::filesystem;
using Darts::Settings;

namespace {

struct RecordingAudio : Darts::IAudioSettings {
    std::vector<std::string> calls;
    // std::to_string writes six decimals, which is why the expected calls read like "effects
    // 0.250000". All calls share one list, so their order can be checked too.
    void SetEffectsVolume(float v) override { calls.push_back("effects " + std::to_string(v)); }
    void SetMusicVolume(float v) override { calls.push_back("music " + std::to_string(v)); }
    void SetMute(bool m) override { calls.push_back(std::string("mute ") + (m ? "on" : "off")); }
};

struct RecordingAds : Darts::IBannerAds {
    int hides = 0;
    void HideBanner() override { ++hides; }
};

void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when the function returns. Earlier content is replaced.
    std::ofstream(p) << text;
}

// One device: a data folder and an asset folder that outlive single runs of the app.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run side by side out of each other's
        // folders. Anything left under the same name is removed first, so each test starts as a
        // fresh install.
        root = fs::temp_directory_path() /
               ("darts-settings-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "assets");
        Engine::Log::SetConsole(false);
        services = Settings::SetServices(&audio, &ads);
    }
    void TearDown() override {
        // The runtime goes first, because it works on files in the folder that is deleted last.
        run.reset();
        services.Dispose();
        Engine::Log::SetConsole(true);
        fs::remove_all(root);
    }

    // Starts the app again on the same device, as the match controller does: settings first.
    Engine::HeadlessRuntime& Launch(const std::string& language = "English") {
        // The old run has to end before the new one is built. Without this line make_unique would
        // open the same data folder while the old runtime still held it, since the assignment
        // destroys the old one only afterwards.
        run.reset();
        run = std::make_unique<Engine::HeadlessRuntime>(
            Engine::RuntimeOptions{(root / "data").string(), (root / "assets").string(), 540, 960,
                                   std::make_shared<Engine::Native::NativePlatform>()});
        // The language must be set before the settings are created, because they take their locale
        // from it.
        run->App().SetSystemLanguage(language);
        Engine::Instance<Settings>();
        return *run;
    }
    // What the store holds under "prefs", read the way a later run reads it.
    nlohmann::json StoredPrefs() { return nlohmann::json::parse(run->Store().GetString("prefs")); }
    void SeedPrefs(const std::string& text) {
        // Opens the store on its own, without a runtime, and closes it on return. It belongs
        // before Launch, which then finds the text as if an earlier run had left it.
        Engine::KeyValueStore store(
            std::make_unique<Engine::Native::SqliteKeyValueBackend>((root / "data" / "prefs.sqlite").string()));
        store.SetString("prefs", text);
        store.Save();
    }

    fs::path root;
    RecordingAudio audio;
    RecordingAds ads;
    Engine::Rx::Subscription services;
    // Declared last and so destroyed first, while the recorders and the folder path still exist.
    std::unique_ptr<Engine::HeadlessRuntime> run;
};

}  // namespace

TEST_F(SettingsTest, FreshInstallStoresFirstRunValuesAndPushesThem) {
    auto& rt = Launch();
    const auto prefs = StoredPrefs();
    EXPECT_EQ(prefs.size(), 8u);
    EXPECT_EQ(prefs["EffectsVolume"], 1.0);
    EXPECT_EQ(prefs["MusicVolume"], 0.5);
    EXPECT_EQ(prefs["HapticFeedback"], true);
    EXPECT_EQ(prefs["PerfectRound"], true);
    // This key is absent until SaveSettings(true) writes it.
    EXPECT_FALSE(prefs.contains("UserChangedQuality"));
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"effects 1.000000", "music 0.500000", "mute off"}));
    EXPECT_EQ(rt.App().targetFrameRate, 90);
    EXPECT_EQ(rt.App().vSyncCount, 1);
}

// First-run values are written only when there are no preferences at all. Here an object exists,
// so MusicVolume reads 0 and not 0.5, while the missing HapticFeedback reads true.
TEST_F(SettingsTest, MissingKeysReadTheirMissingValueNotTheFirstRunValue) {
    SeedPrefs(R"({"EffectsVolume": 1, "Mute": true})");
    Launch();
    EXPECT_EQ(Settings::MusicVolume(), 0.0f);
    EXPECT_EQ(Settings::EffectsVolume(), 1.0f) << "an integer reads as a float";
    EXPECT_TRUE(Settings::Mute());
    EXPECT_TRUE(Settings::HapticFeedback());
    EXPECT_EQ(Settings::GetFloat("nothing", 0.7f), 0.7f);
}

TEST_F(SettingsTest, NumberKeyOfAnotherKindReadsZero) {
    SeedPrefs(R"({"EffectsVolume": "loud", "MusicVolume": 0.25})");
    Launch();
    // Text under a number key gives 0, neither an exception nor the first-run value 1, and the
    // other keys are still read normally.
    EXPECT_EQ(Settings::EffectsVolume(), 0.0f);
    EXPECT_EQ(Settings::MusicVolume(), 0.25f);
}

// The text null is valid JSON that holds no preferences, so it counts as a first run, unlike text
// that cannot be parsed.
TEST_F(SettingsTest, NullPrefsGiveFirstRunValues) {
    SeedPrefs("null");
    Launch();
    EXPECT_EQ(Settings::EffectsVolume(), 1.0f);
    EXPECT_EQ(Settings::MusicVolume(), 0.5f);
}

TEST_F(SettingsTest, UndecodablePrefsLeaveNothingForTheRunThenFirstRunValues) {
    SeedPrefs("{not json");
    Launch();
    EXPECT_EQ(Settings::EffectsVolume(), 0.0f);
    EXPECT_EQ(Settings::MusicVolume(), 0.0f);
    Settings::SetMusicVolume(0.8f);
    EXPECT_EQ(Settings::MusicVolume(), 0.0f) << "writes are lost for this run";
    // The broken text has been replaced by null. The next launch therefore meets the case of the
    // test above and gets its first-run values back.
    EXPECT_EQ(run->Store().GetString("prefs"), "null");
    Launch();
    EXPECT_EQ(Settings::MusicVolume(), 0.5f);
}

TEST_F(SettingsTest, PreferenceWritesReachStorageOnlyOnSave) {
    Launch();
    Settings::SetShowPerfectRound(false);
    // The setter changes only the values in memory; the store still has the old one until
    // SaveSettings writes them out.
    EXPECT_EQ(StoredPrefs()["PerfectRound"], true);
    Settings::SaveSettings(true);
    EXPECT_EQ(StoredPrefs()["PerfectRound"], false);
    EXPECT_EQ(StoredPrefs()["UserChangedQuality"], true);
    Launch();
    EXPECT_FALSE(Settings::ShowPerfectRound());
}

TEST_F(SettingsTest, FirstRunFlagLastsUntilTheFirstMatchEndsAndNotIntoTheNextRun) {
    Launch();
    EXPECT_TRUE(Settings::IsFirstTimePlayer());
    Settings::EndSession();
    EXPECT_FALSE(Settings::IsFirstTimePlayer());
    // The device now has stored preferences, so starting again in the same process must not raise
    // the flag a second time.
    Launch();
    EXPECT_FALSE(Settings::IsFirstTimePlayer());
}

TEST_F(SettingsTest, LimitFpsSetsFrameRateAndVerticalSync) {
    auto& rt = Launch();
    Settings::SetLimitFPS(true);
    EXPECT_EQ(rt.App().targetFrameRate, 30);
    EXPECT_EQ(rt.App().vSyncCount, 2);
    Settings::SetLimitFPS(false);
    EXPECT_EQ(rt.App().targetFrameRate, 90);
    EXPECT_EQ(rt.App().vSyncCount, 1);
}

TEST_F(SettingsTest, AdsRemovedHidesBannerAtOnceAndSurvivesARestart) {
    Launch();
    EXPECT_FALSE(Settings::AdsRemoved());
    Settings::SetAdsRemoved(true);
    EXPECT_EQ(ads.hides, 1);
    run.reset();  // no orderly save at quit needed: the flag was flushed at once
    Launch();
    EXPECT_TRUE(Settings::AdsRemoved());
    Settings::SetAdsRemoved(false);
    // Neither the restart with ads removed nor the change back to false calls HideBanner, so the
    // count stays at 1.
    EXPECT_EQ(ads.hides, 1);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(run->Store().GetInt("RemovedAds", -1), 0);
}

// The version and the build number come from two files and fall back separately, to 0.0 and to 0.
// Each change to a file is followed by a launch, so the text is the one a new run reads.
TEST_F(SettingsTest, VersionTextFromResources) {
    Launch();
    EXPECT_EQ(Settings::Version(), "0.0 (0)") << "both resources missing";
    WriteFile(root / "assets" / "VersionInfo.json", R"({"version": "1.4.2"})");
    Launch();
    EXPECT_EQ(Settings::Version(), "1.4.2 (0)") << "manifest missing";
    WriteFile(root / "assets" / "BuildManifest.json", R"({"buildNumber": "318"})");
    Launch();
    EXPECT_EQ(Settings::Version(), "1.4.2 (318)");
    WriteFile(root / "assets" / "BuildManifest.json", R"({"other": 1})");
    Launch();
    EXPECT_EQ(Settings::Version(), "1.4.2 (0)") << "manifest without a build number";
}

TEST_F(SettingsTest, LocaleFromDeviceLanguageAndNumberCulture) {
    struct Case {
        const char* language;
        const char* locale;
        const char* n0;
    };
    const Case cases[] = {
        {"English", "en-US", "1,234,567"}, {"German", "de-DE", "1.234.567"}, {"Dutch", "nl-NL", "1.234.567"},
        {"Portuguese", "pt-PT", "1\u00a0234\u00a0567"},  // grouped with no-break spaces
        {"Russian", "en-US", "1,234,567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // All cases share one data folder, so this also shows that the locale follows the device
        // language and not the one from an earlier launch.
        Launch(c.language);
        EXPECT_EQ(Settings::Locale(), c.locale);
        EXPECT_EQ(Settings::Culture().Format(1234567, "N0"), c.n0);
    }
}

TEST_F(SettingsTest, ThrowTuningResetsToDefaultsAtStart) {
    Launch();
    // The tuning values are static, so they would survive a relaunch within this process if
    // starting the settings did not reset them.
    Settings::AngleBase = 9;
    Settings::MaxDist = 1;
    Launch();
    EXPECT_EQ(Settings::AngleBase, 4.0f);
    EXPECT_EQ(Settings::AngleDyn, 2.0f);
    EXPECT_EQ(Settings::VeloBase, 5.0f);
    EXPECT_EQ(Settings::VeloDyn, 8.0f);
    EXPECT_EQ(Settings::SpeedCap, 0.8f);
    EXPECT_EQ(Settings::SideInfluence, 1.25f);
    EXPECT_EQ(Settings::MinDist, 0.02f);
    EXPECT_EQ(Settings::MaxDist, 0.15f);
    EXPECT_EQ(Settings::MinAcc, 1.0f);
    EXPECT_EQ(Settings::MaxAcc, 1.0f);
}

TEST_F(SettingsTest, ServicesAreReachedOnlyWhileTheirBindingLives) {
    Launch();
    // Launch has already pushed the volumes and the mute state; clearing leaves only the calls
    // made by this test.
    audio.calls.clear();
    Settings::SetEffectsVolume(0.25f);
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"effects 0.250000"}));

    RecordingAudio other;
    RecordingAds otherAds;
    Engine::Rx::Subscription newer = Settings::SetServices(&other, &otherAds);
    services.Dispose();  // the older binding going away leaves the newer services in place
    Settings::SetEffectsVolume(0.5f);
    EXPECT_EQ(other.calls, (std::vector<std::string>{"effects 0.500000"}));
    EXPECT_EQ(audio.calls.size(), 1u);

    // With no service bound the setter still stores the value and simply makes no call. Releasing
    // the binding here also ends it before the local recorder goes away.
    newer.Dispose();
    Settings::SetEffectsVolume(0.75f);
    EXPECT_EQ(other.calls.size(), 1u) << "a released service is not called again";
    EXPECT_FLOAT_EQ(Settings::EffectsVolume(), 0.75f) << "the preference itself is still kept";
}
