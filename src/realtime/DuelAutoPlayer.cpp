/*
 * Drives one seat of a duel purely from the messages handed to OnMessage; it has no timer or
 * thread of its own. A successful MatchSuccess gives the seat, game state updates then open turns
 * and trigger ThrowNext, and GameOver fills the outcome. onTurn and sentThisTurn carry the
 * progress of a turn from one update to the next.
 */
#include "realtime/DuelAutoPlayer.h"

#include <algorithm>

#include "realtime/DuelThrow.h"
#include "realtime/SyncServerController.h"

namespace Servers {

namespace {
// The treble 20 straight above the bull, in the middle of its ring.
constexpr glm::vec2 AIM{0.0f, 0.103f};
}  // namespace

DuelAutoPlayer::DuelAutoPlayer(SyncServerController& link, std::int64_t userId, std::uint32_t seed, float accuracy)
    : link(link), userId(userId), random(seed), accuracy(std::clamp(accuracy, 0.0f, 1.0f)) {}

void DuelAutoPlayer::OnMessage(const ReceivedMessage& message) {
    switch (message.GetOpcode()) {
    case Opcode::MatchSuccess:
        if (const auto* m = message.As<Opcode::MatchSuccess>(); m && m->success()) {
            // Ready goes out for the first seating only; a repeated MatchSuccess just updates the
            // seat.
            const bool first = seat < 0;
            seat = m->playerIndex();
            if (first) link.SendPlayerReady();
        }
        return;
    case Opcode::GameStateUpdate: {
        const auto* m = message.As<Opcode::GameStateUpdate>();
        if (!m || !m->players() || seat < 0 || static_cast<unsigned>(seat) >= m->players()->size()) return;
        const auto* me = m->players()->Get(static_cast<unsigned>(seat));
        if (!me->isTurn()) {
            onTurn = false;
            return;
        }
        if (!onTurn) {
            onTurn = true;
            sentThisTurn = 0;
        }
        // Counts the darts of this turn that are settled, scored or missed. With one dart sent, an
        // update showing 0 settled throws waits, and one showing 1 releases the second dart.
        int resolved = 0;
        if (me->throwList())
            for (const auto* t : *me->throwList())
                if (t->State() == DartsServer::ThrowState::Score || t->State() == DartsServer::ThrowState::Missed)
                    ++resolved;
        // The next dart goes once the server has scored the one before.
        if (resolved == sentThisTurn && sentThisTurn < 3) ThrowNext();
        return;
    }
    case Opcode::GameOver:
        if (const auto* m = message.As<Opcode::GameOver>()) {
            DuelOutcome o;
            o.type = m->gameOverType();
            o.winnerId = m->winnerId();
            o.playedRounds = m->playedRounds();
            // DuelOutcome holds two scores, so further players are left out, and an absent list
            // leaves both at 0.
            if (m->players())
                for (unsigned i = 0; i < std::min<unsigned>(2, m->players()->size()); ++i)
                    o.scores[i] = m->players()->Get(i)->score();
            outcome = o;
        }
        return;
    default: return;
    }
}

void DuelAutoPlayer::ThrowNext() {
    glm::vec2 aim = AIM;
    // A normal distribution needs a deviation above 0, so accuracy 1 skips it; 0.75 gives a
    // deviation of 0.025.
    if (accuracy < 1.0f) {
        std::normal_distribution<float> scatter(0.0f, (1.0f - accuracy) * MAX_SCATTER);
        aim += glm::vec2(scatter(random), scatter(random));
    }
    const glm::vec3 release{0.0f, -0.35f, RELEASE_Z};
    const glm::vec3 none{0.0f};
    link.SendPlayerUpdate(userId, DartsServer::Command::StartDrag, release, 0.0f, none);
    // An unscattered dart flies 2.4 / 12 = 0.2 s and drops 0.1962, so it needs an upward speed of
    // (0.453 + 0.1962) / 0.2 = 3.246.
    link.SendPlayerUpdate(userId, DartsServer::Command::EndDrag, release, 1.0f / 60.0f,
                          Duel::SpeedFor(release, aim, FORWARD_SPEED));
    ++sentThisTurn;
    ++thrown;
}

}  // namespace Servers
