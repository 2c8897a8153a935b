/*
 * Plays a queue that starts with NONE and ends with END. Next hands one event to Handle, and its
 * completion comes back through SetReady, which calls Next again. Each completion carries the
 * generation it was issued under; Cancel and SetReady raise that number, so late or repeated
 * completions are ignored.
 */
#include "ui/hud/PresentationSequencer.h"

#include "engine/rx/Scheduler.h"

namespace Darts {

const char* ToString(PresentationEvent e) {
    static constexpr const char* NAMES[] = {"NONE",          "WAIT",           "GAME_ON",          "GAME_FINISHED",
                                            "TIME_OUT",      "ROUND_BONUS",    "TUTORIAL",         "TUTORIAL_MOVE",
                                            "TUTORIAL_THROW", "MESSAGE",       "FLASH_MESSAGE",    "FLASHFAST_MESSAGE",
                                            "END",           "GET_STARTING_PLAYER"};
    const auto i = static_cast<std::size_t>(e);
    // NAMES is indexed by the enum's value, so its order must follow the enum. A negative value
    // becomes a huge index and also ends as "UNKNOWN".
    return i < std::size(NAMES) ? NAMES[i] : "UNKNOWN";
}

PresentationSequencer::PresentationSequencer(Handler h, std::function<void()> cut, std::function<void(bool)> view)
    : handler(std::move(h)), cutShort(std::move(cut)), setViewActive(std::move(view)) {}

PresentationSequencer::~PresentationSequencer() {
    *alive = false;
    waitTimer.Dispose();
}

void PresentationSequencer::RunSequence(const std::vector<PresentationEvent>& events, std::function<void()> cb) {
    // An empty list reports completion at once and touches neither the view nor a running
    // sequence.
    if (events.empty()) {
        if (cb) cb();
        return;
    }
    setViewActive(false);
    // Must come before the new callback is stored, because Cancel clears it.
    Cancel();
    isSequenceRunning = true;
    queue.clear();
    // Gives the loop below a first element to compare with: GAME_ON, GAME_ON, WAIT becomes NONE,
    // GAME_ON, WAIT, END.
    queue.push_back(PresentationEvent::NONE);
    // Consecutive equal events are one: the same banner twice in a row is shown once.
    for (PresentationEvent e : events)
        if (e != queue.back()) queue.push_back(e);
    if (queue.back() != PresentationEvent::END) queue.push_back(PresentationEvent::END);
    position = 0;
    firstHandled = false;
    callback = std::move(cb);
    Next();
}

void PresentationSequencer::Cancel() {
    ++generation;
    waitTimer.Dispose();
    tapCancel = false;
    isSequenceRunning = false;
    current = PresentationEvent::NONE;
    callback = nullptr;
}

void PresentationSequencer::Next() {
    if (position >= queue.size()) return;
    Handle(queue[position++]);
}

void PresentationSequencer::Handle(PresentationEvent e) {
    current = e;
    const std::uint64_t g = generation;
    // Only the first event after the leading NONE can arm the tap; a GAME_FINISHED later in the
    // queue plays in full.
    if (e != PresentationEvent::NONE && !firstHandled) {
        firstHandled = true;
        tapCancel = CutsShortOnTap(e);
    }
    switch (e) {
        case PresentationEvent::NONE: SetReady(g); return;
        case PresentationEvent::WAIT: {
            std::weak_ptr<bool> live = alive;
            waitTimer = Engine::Rx::MainThread().Timer(WAIT_TIME).Subscribe([this, live, g](const auto&) {
                if (!live.expired()) SetReady(g);
            });
            return;
        }
        case PresentationEvent::END: {
            setViewActive(true);
            isSequenceRunning = false;
            current = PresentationEvent::NONE;
            // The state is already reset and the callback taken out here, so the callback may
            // start the next sequence itself.
            auto cb = std::move(callback);
            callback = nullptr;
            if (cb) cb();
            return;
        }
        default: break;
    }
    // Expires with the sequencer, so a ready that the handler keeps longer returns before it
    // touches this.
    std::weak_ptr<bool> live = alive;
    handler(e, [this, live, g] {
        if (!live.expired()) SetReady(g);
    });
}

void PresentationSequencer::SetReady(std::uint64_t g) {
    // A sequence cancelled (or cut short) since has moved on without this event.
    if (g != generation || !isSequenceRunning) return;
    if (position == 0 || current != queue[position - 1]) return;
    tapCancel = false;
    ++generation;  // this event's later "ready" (a banner closing after a tap) is stale
    Next();
}

void PresentationSequencer::Tap() {
    if (!tapCancel || !isSequenceRunning) return;
    tapCancel = false;
    if (cutShort) cutShort();
    SetReady(generation);
}

}  // namespace Darts
