/*
 * Presents each landing the match controller announces. Start subscribes to Landed and ties the
 * subscription to this component; Present then shows the hit on the board and plays the chosen
 * clips in order. The choice itself is a free function that gets its random pick passed in, so it
 * needs no controller.
 */
#include "game/HitPresentation.h"
#include "game/Fault.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "game/Board.h"
#include "game/GameController.h"

namespace Darts {

std::vector<std::string> ChooseHitSounds(const DartLanding& l, const HitSoundSet& s,
                                         const std::function<std::string(const std::vector<std::string>&)>& pickAny) {
    std::vector<std::string> clips;
    const BoardHitInfo& h = l.hit;
    bool regular = !l.ruleMet;
    if (l.ruleMet) {
        if (l.ruleStep >= 0 && l.ruleStep < static_cast<int>(s.bonusTarget.size()))
            clips.push_back(s.bonusTarget[static_cast<std::size_t>(l.ruleStep)]);
        if (l.completesPerfectRound && !s.hitCenter.empty()) clips.push_back(pickAny(s.hitCenter));
    }
    // A bullseye that meets no rule gives hitTarget and sfxBullseye[1] without the regular clip; a
    // triple 19 gives hitTarget and hitRegular.
    if (h.score == 50 || h.target == BoardTarget::MULTIPLY_3) clips.push_back(s.hitTarget);
    if (h.score == 60 || h.score == 50) {
        if (s.sfxBullseye.size() > 1) clips.push_back(s.sfxBullseye[1]);
        regular = false;
    }
    if (h.outsideBoard) {
        clips.push_back(s.hitOutside);
    } else if (h.outsideScreen) {
        if (!s.hitOutsideScreen.empty()) clips.push_back(pickAny(s.hitOutsideScreen));
    } else if (regular) {
        clips.push_back(s.hitRegular);
    }
    // Clips without a name are dropped, so Present never asks for an empty one.
    std::erase_if(clips, [](const std::string& c) { return c.empty(); });
    return clips;
}

void HitPresentation::Start() {
    if (!controller || !board) Fault("HitPresentation: missing \"controller\" or \"board\"");
    Engine::Ref<HitPresentation> self = this;
    // The handler tests its Ref, so a landing after this component is gone does nothing.
    Engine::AddTo(controller->Landed.Subscribe([self](const DartLanding& l) {
                      if (self) self->Present(l);
                  }),
                  *this);
}

void HitPresentation::Present(const DartLanding& l) {
    board->ShowHit(l.hit);
    GameController& gc = *controller;
    for (const std::string& clip :
         ChooseHitSounds(l, sounds, [&gc](const std::vector<std::string>& list) { return gc.PickSound(list); }))
        gc.PlaySound(clip);
}

}  // namespace Darts
