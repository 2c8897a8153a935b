#pragma once
// One running game: its clock, scheduler, scene, input, screen, templates and
// resources, the frame loop that drives them, and the platform's services
// (web client, key-value store, fonts, images, sound device, window, ...) it made
// from its Platform and owns. The window build and the headless runtime run
// the same loop; only who calls Frame differs. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/net/WebClient.h"
#include "engine/resources/Resources.h"
#include "engine/rx/Scheduler.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Clock.h"

namespace Engine {

class Clipboard;
class FontRasterizer;
class Fonts;
class ImageCodec;
class Platform;
class SystemClock;
class UrlOpener;
class Window;

struct RuntimeOptions {
    std::string dataDir;   // persistent data folder; empty: $DARTS_DATA_DIR or the XDG default
    std::string assetDir;  // empty: Resources::DefaultAssetDir()
    int screenWidth = 540;  // pixels
    int screenHeight = 960;
    // Makes the services; shared so that options stay copyable. Null: HeadlessPlatform.
    std::shared_ptr<Platform> platform;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    virtual ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime constructed last and still alive.
    static Runtime& Current();
    static Runtime* TryCurrent();

    // One frame that lasted `realDelta` seconds: input, fixed steps, updates,
    // timers and tweens, late updates, frame hooks (drawing), then destruction.
    // A component or hook that throws is logged with its object's name; the
    // frame and every other component go on.
    void Frame(float realDelta);

    Clock& GetClock() { return clock_; }
    Rx::Scheduler& GetScheduler() { return scheduler_; }
    Scene& GetScene() { return scene_; }
    Input& GetInput() { return input_; }
    Screen& GetScreen() { return screen_; }
    Application& App() { return app_; }
    TemplateRegistry& Templates() { return templates_; }
    const Resources& GetResources() const { return resources_; }

    // The platform's services; each lives as long as the runtime.
    // The key-value store in the data folder, opened on first use (throws StorageError if it cannot be).
    KeyValueStore& Store();
    Net::WebClient& Web() { return *web_; }
    Fonts& GetFonts() { return *fonts_; }
    ImageCodec& Images() { return *images_; }
    SystemClock& WallClock() { return *wallClock_; }
    UrlOpener& Urls() { return *urls_; }
    Clipboard& GetClipboard() { return *clipboard_; }
    // The window the game draws in; null in headless runs.
    Window* GetWindow() { return window_.get(); }
    // Takes the window over; it lives until the runtime ends.
    void AttachWindow(std::unique_ptr<Window> window);
    // The mixer and clips; pulled once per frame until a device output is installed.
    Audio::AudioSystem& Audio();
    // Hands the mix to the platform's sound device. False, with `error` set, when
    // there is none (headless runs); the mix then keeps to the frame clock.
    bool OpenSoundDevice(std::string& error);

    // Runs after the late updates of every frame (the renderer draws here).
    Rx::Subscription AddFrameHook(std::function<void()> hook);

    // Scene singletons by type, cleared when the runtime quits.
    void* FindSingleton(std::type_index type) const;
    void RegisterSingleton(std::type_index type, void* instance);
    void UnregisterSingleton(std::type_index type, void* instance);

    // Ends the run: singletons unregistered, every object destroyed, the store saved.
    void Quit();

private:
    std::shared_ptr<Platform> platform_;
    std::unique_ptr<SystemClock> wallClock_;
    std::unique_ptr<UrlOpener> urls_;
    std::unique_ptr<Clipboard> clipboard_;
    std::unique_ptr<FontRasterizer> fontRasterizer_;
    std::unique_ptr<Fonts> fonts_;  // after its rasterizer: goes first
    std::unique_ptr<ImageCodec> images_;
    std::unique_ptr<Window> window_;
    Clock clock_;
    Rx::Scheduler scheduler_{clock_};
    Input input_;
    Screen screen_;
    Application app_;
    TemplateRegistry templates_;
    Resources resources_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<Net::WebClient> web_;
    std::unique_ptr<Audio::AudioSystem> audio_;
    std::unordered_map<std::type_index, void*> singletons_;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> hooks_;
    std::uint64_t nextHook_ = 0;
    double fixedAccumulator_ = 0;
    bool quit_ = false;
    Runtime* previous_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Scene scene_;  // last member: objects are torn down while everything above still exists
};

}  // namespace Engine
