#pragma once
// Runs the match's scripted presentations one event after another: each event
// is handed to the HUD, which reports "ready" when it is done, and the next
// one follows. At most one sequence runs; a new one cancels the running one,
// whose callback is then never called. A tap can cut the opening banner of a
// sequence short. Main thread; times are seconds of game time.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/rx/Subscription.h"

namespace Darts {

enum class PresentationEvent : std::int32_t {
    NONE = 0,
    WAIT = 1,
    GAME_ON = 2,
    GAME_FINISHED = 3,
    TIME_OUT = 4,
    ROUND_BONUS = 5,
    TUTORIAL = 6,
    TUTORIAL_MOVE = 7,
    TUTORIAL_THROW = 8,
    MESSAGE = 9,
    FLASH_MESSAGE = 10,
    FLASHFAST_MESSAGE = 11,
    END = 12,
    GET_STARTING_PLAYER = 13,
};

const char* ToString(PresentationEvent e);

class PresentationSequencer {
public:
    static constexpr float WAIT_TIME = 0.5f;  // seconds of a WAIT event

    // Does the work of one event and calls `ready` once when it is done.
    // `ready` of a sequence that was cancelled meanwhile does nothing.
    using Handler = std::function<void(PresentationEvent event, std::function<void()> ready)>;

    // `handler` does every event but NONE, WAIT and END; `cutShort` hides the
    // banner at once when a tap cuts an event short; `setViewActive` switches
    // the HUD view (off while a sequence runs). All are called on the main thread.
    PresentationSequencer(Handler handler, std::function<void()> cutShort, std::function<void(bool)> setViewActive);
    ~PresentationSequencer();
    PresentationSequencer(const PresentationSequencer&) = delete;
    PresentationSequencer& operator=(const PresentationSequencer&) = delete;

    void RunSequence(const std::vector<PresentationEvent>& events, std::function<void()> callback);
    // A tap anywhere on the screen.
    void Tap();
    // Stops the running sequence without its callback, and leaves the view as it is.
    void Cancel();

    bool IsSequenceRunning() const { return isSequenceRunning; }
    // The event being handled, NONE between sequences.
    PresentationEvent Current() const { return current; }
    // Whether a tap would cut the current event short now.
    bool TapCancelArmed() const { return tapCancel; }

    // The events that a tap cuts short when they open a sequence.
    static bool CutsShortOnTap(PresentationEvent e) {
        return e == PresentationEvent::GAME_ON || e == PresentationEvent::GAME_FINISHED;
    }

private:
    void Next();
    void Handle(PresentationEvent e);
    void SetReady(std::uint64_t generation);

    Handler handler;
    std::function<void()> cutShort;
    std::function<void(bool)> setViewActive;
    std::vector<PresentationEvent> queue;
    std::size_t position = 0;
    std::function<void()> callback;
    std::uint64_t generation = 0;
    bool isSequenceRunning = false;
    bool tapCancel = false;
    bool firstHandled = false;
    PresentationEvent current = PresentationEvent::NONE;
    Engine::Rx::Subscription waitTimer;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace Darts
