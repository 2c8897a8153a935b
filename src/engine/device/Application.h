#pragma once
// What the app knows about itself and the device: frame-rate target, data
// folder, language, quitting. Plain data; the platform's services (opening a
// URL, the clipboard, ...) come from the Runtime.
#include <string>

namespace Engine {

class Application {
public:
    int targetFrameRate = 60;  // frames per second
    int vSyncCount = 1;  // display refreshes per frame; 0 = no vertical sync

    // English name of the device language ("English", "German", "Dutch", ...).
    const std::string& SystemLanguage() const { return systemLanguage_; }
    void SetSystemLanguage(std::string language) { systemLanguage_ = std::move(language); }

    const std::string& PersistentDataPath() const { return dataPath_; }
    void SetPersistentDataPath(std::string path) { dataPath_ = std::move(path); }

    bool IsQuitting() const { return quitting_; }
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

private:
    friend class Runtime;
    std::string systemLanguage_ = "English";
    std::string dataPath_;
    bool quitting_ = false;
    bool quitRequested_ = false;
};

// Maps a POSIX locale ("de_DE.UTF-8") to the English language name the game uses.
std::string LanguageFromLocale(const std::string& posixLocale);
// The device language from LC_ALL, else LC_MESSAGES, else LANG (as POSIX
// orders them); "English" when none is set.
std::string SystemLanguageFromEnvironment();
// The data folder: $XDG_DATA_HOME/zephrin-darts or ~/.local/share/zephrin-darts.
std::string DefaultDataPath();

}  // namespace Engine
