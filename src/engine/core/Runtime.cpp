/*
 * Sets up one running game, steps it frame by frame and shuts it down. The constructor takes its
 * services from the platform and puts the new runtime on top of a chain of current ones, which the
 * destructor unwinds. Frame first advances the clock, then runs posted work, fixed steps, updates,
 * scheduler work, late updates and hooks, and tears destroyed objects down near the end, so
 * objects destroyed during a phase still have their memory in the later ones. The store and the
 * audio system are made on first use. After Quit, Frame does nothing.
 */
#include "engine/core/Runtime.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/net/WebClient.h"
#include "engine/platform/Platform.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Font.h"
#include "engine/storage/KeyValueStore.h"

namespace Engine {

namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime(RuntimeOptions options)
    : platform_(options.platform ? options.platform : std::make_shared<HeadlessPlatform>()),
      wallClock_(platform_->CreateClock()),
      urls_(platform_->CreateUrlOpener()),
      clipboard_(platform_->CreateClipboard()),
      fontRasterizer_(platform_->CreateFontRasterizer()),
      fonts_(std::make_unique<Fonts>(*fontRasterizer_)),
      images_(platform_->CreateImageCodec()),
      resources_(options.assetDir.empty() ? Resources::DefaultAssetDir() : options.assetDir),
      web_(std::make_unique<Net::WebClient>(platform_->CreateHttpTransport())) {
    // Runtimes can nest: the one that was current is remembered here and becomes current again
    // when this one ends.
    previous_ = g_current;
    g_current = this;
    screen_.SetSize(options.screenWidth, options.screenHeight);
    std::string data = options.dataDir;
    if (data.empty()) {
        const char* env = std::getenv("DARTS_DATA_DIR");
        // A variable that is set but empty counts as not set.
        data = env && *env ? env : DefaultDataPath();
    }
    // This has to be set before the first call of Store, which builds its file path from it once.
    app_.SetPersistentDataPath(data);
    if (const std::string locale = platform_->CreateLocale()->Preferred(); !locale.empty())
        app_.SetSystemLanguage(LanguageFromLocale(locale));
}

Runtime::~Runtime() {
    Quit();
    // Quit returns early when it already ran, so this takes down objects that were created after
    // it.
    scene_.ClearAll();
    if (g_current == this) g_current = previous_;
}

Runtime& Runtime::Current() {
    if (!g_current) {
        Log::Error("No runtime is running");
        std::abort();
    }
    return *g_current;
}

Runtime* Runtime::TryCurrent() { return g_current; }

KeyValueStore& Runtime::Store() {
    if (!store_)
        store_ = std::make_unique<KeyValueStore>(platform_->OpenKeyValueBackend(app_.PersistentDataPath() + "/prefs.sqlite"));
    return *store_;
}

void Runtime::AttachWindow(std::unique_ptr<Window> window) { window_ = std::move(window); }

Audio::AudioSystem& Runtime::Audio() {
    if (!audio_) audio_ = std::make_unique<Audio::AudioSystem>(resources_.Directory());
    return *audio_;
}

bool Runtime::OpenSoundDevice(std::string& error) {
    // Calling Audio() here also creates the system, so audio_ is not null two lines below.
    auto output = platform_->OpenAudioOutput(Audio().Mixer(), error);
    if (!output) return false;
    audio_->SetOutput(std::move(output));
    return true;
}

void Runtime::Frame(float realDelta) {
    if (quit_) return;
    clock_.Advance(realDelta);
    input_.BeginFrame();
    scheduler_.RunPosted();
    fixedAccumulator_ += clock_.deltaTime;
    // A very long frame runs at most a few fixed steps, as a phone would.
    int steps = 0;
    // The small tolerance lets a sum that rounding left just short of a step still count as one.
    // With 2.5 steps in the accumulator two run and the half waits for the next frame.
    while (fixedAccumulator_ + 1e-7 >= Clock::FIXED_DELTA_TIME && steps < 8) {
        fixedAccumulator_ -= Clock::FIXED_DELTA_TIME;
        scene_.RunFixedUpdate();
        scheduler_.RunFixedStep();
        ++steps;
    }
    // The backlog is dropped, or a slow frame would make the next ones slow too: of 20 steps due,
    // 8 run and 12 are forgotten.
    if (steps == 8) fixedAccumulator_ = 0;
    scene_.RunUpdate();
    scheduler_.RunFrame();
    scene_.RunLateUpdate();
    if (!hooks_.empty()) {
        // The loop runs over a copy because a hook may add or remove hooks. One removed during the
        // loop still runs in this frame.
        auto hooks = hooks_;
        for (auto& h : hooks) {
            try {
                h.second();
            } catch (const std::exception& e) {
                Log::Error(std::string("FRAME HOOK FAILED: ") + e.what());
            }
        }
    }
    scene_.FlushDestroyed();
    if (audio_) audio_->Pump(clock_.unscaledDeltaTime);
}

Rx::Subscription Runtime::AddFrameHook(std::function<void()> hook) {
    const auto id = nextHook_++;
    hooks_.emplace_back(id, std::move(hook));
    // A subscription may outlive the runtime. The weak pointer has expired by then, so the
    // captured this is not touched.
    std::weak_ptr<bool> alive = alive_;
    return Rx::Subscription([this, id, alive] {
        if (alive.expired()) return;
        std::erase_if(hooks_, [id](const auto& h) { return h.first == id; });
    });
}

void* Runtime::FindSingleton(std::type_index type) const {
    auto it = singletons_.find(type);
    return it == singletons_.end() ? nullptr : it->second;
}

void Runtime::RegisterSingleton(std::type_index type, void* instance) { singletons_[type] = instance; }

void Runtime::UnregisterSingleton(std::type_index type, void* instance) {
    auto it = singletons_.find(type);
    // An instance that a newer one of the same type has replaced must not remove its successor.
    if (it != singletons_.end() && it->second == instance) singletons_.erase(it);
}

void Runtime::Quit() {
    if (quit_) return;
    // Set before the teardown, so an OnDestroy that calls Quit again returns at once.
    quit_ = true;
    app_.quitting_ = true;
    singletons_.clear();
    scene_.ClearAll();
    if (audio_) audio_->SetOutput(nullptr);  // the sound card lets go before the scene's clips do
    if (store_) {
        // The destructor calls Quit, and an exception leaving a destructor would end the process,
        // so a failed save is logged.
        try {
            store_->Save();
        } catch (const StorageError& e) {
            Log::Error(std::string("SAVE FAILED AT QUIT: ") + e.what());
        }
    }
}

}  // namespace Engine
