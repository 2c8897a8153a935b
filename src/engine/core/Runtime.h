#pragma once
// One running game: its clock, scheduler, scene, input, screen, templates,
// store and resources, and the frame loop that drives them. The window build
// and the headless runtime run the same loop; only who calls Frame differs.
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
#include "engine/resources/Resources.h"
#include "engine/rx/Scheduler.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Clock.h"

namespace Engine {

struct RuntimeOptions {
    std::string dataDir;   // persistent data folder; empty: $DARTS_DATA_DIR or the XDG default
    std::string assetDir;  // empty: Resources::DefaultAssetDir()
    int screenWidth = 540;
    int screenHeight = 960;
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
    void Frame(float realDelta);

    Clock& GetClock() { return clock_; }
    Rx::Scheduler& GetScheduler() { return scheduler_; }
    Scene& GetScene() { return scene_; }
    Input& GetInput() { return input_; }
    Screen& GetScreen() { return screen_; }
    Application& App() { return app_; }
    TemplateRegistry& Templates() { return templates_; }
    const Resources& GetResources() const { return resources_; }
    // The key-value store in the data folder, opened on first use.
    KeyValueStore& Store();
    // The mixer and clips; pulled once per frame until a device output is installed.
    Audio::AudioSystem& Audio();

    // Runs after the late updates of every frame (the renderer draws here).
    Rx::Subscription AddFrameHook(std::function<void()> hook);

    // Scene singletons by type, cleared when the runtime quits.
    void* FindSingleton(std::type_index type) const;
    void RegisterSingleton(std::type_index type, void* instance);
    void UnregisterSingleton(std::type_index type, void* instance);

    // Ends the run: singletons unregistered, every object destroyed, the store saved.
    void Quit();

private:
    Clock clock_;
    Rx::Scheduler scheduler_{clock_};
    Input input_;
    Screen screen_;
    Application app_;
    TemplateRegistry templates_;
    Resources resources_;
    std::unique_ptr<KeyValueStore> store_;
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
