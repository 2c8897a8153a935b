/*
 * Turns the match's service calls into log lines and, where a call brings a callback, runs it
 * before returning, so the match goes on without waiting for a window or a server. Starting and
 * stopping the clock are the exceptions that act on the scene: they reach the MatchClock that
 * Attach created and do nothing before that. Requests that need a backend are answered as failed.
 */
#include "app/match/PendingMatchServices.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Darts {

// `quiet` is read at every call, so it may be switched during a match; callers build their text
// either way.
void PendingMatchServices::Note(const std::string& line) const {
    if (!quiet) Engine::Log::Info("PENDING " + line);
}

// The clock is added to the controller's own scene, and `clock` just refers to it there. Call this
// once for a controller: a second call would add another clock, and StartClock and StopClock would
// then reach the newer one.
void PendingMatchServices::Attach(GameController& controller) {
    Engine::GameObject& object = controller.scene().CreateObject("MatchClock");
    auto& c = object.AddComponent<MatchClock>();
    c.SetController(controller);
    clock = &c;
}

void PendingMatchServices::ShowDartScore(const glm::vec3& pos, const BoardHitInfo& h, int bonus) {
    Note(fmt::format("DART SCORE: {} at ({:.3f}, {:.3f}) bonus {}", h.score, pos.x, pos.y, bonus));
}
// Hiding the help passes without a line, as does hiding the undo tooltip.
void PendingMatchServices::ShowFingerHelp(bool activate, const glm::vec3&) {
    if (activate) Note("FINGER HELP");
}
void PendingMatchServices::CheckTutorial(std::function<void()> callback) {
    // No tutorial and no "GAME ON!" banner yet: the match starts at once, then the clock.
    Note("CHECK TUTORIAL: none");
    if (callback) callback();
    if (clock) clock->StartClock();
}
// The callback runs inside this call, so the caller must be ready to go on before ShowRoundBonus
// returns.
void PendingMatchServices::ShowRoundBonus(std::function<void()> callback) {
    Note("ROUND BONUS");
    if (callback) callback();
}
void PendingMatchServices::StopTimer() {
    if (clock) clock->StopClock();
}
void PendingMatchServices::HideAllModals() { Note("HIDE ALL MODALS"); }
void PendingMatchServices::ShowTooSlowHint() { Note("TOO SLOW HINT"); }
void PendingMatchServices::SetUndoTooltipVisible(bool visible) {
    if (visible) Note("UNDO TOOLTIP");
}

int PendingMatchServices::PlaySoundEffect(const std::string& clip, float, float, float, float, bool) {
    Note("SOUND: " + clip);
    return -1;  // nothing plays
}
void PendingMatchServices::PlayMusic(const std::string& clip, bool, bool) { Note("MUSIC: " + clip); }
void PendingMatchServices::UpdateScore(int score, const std::optional<GameDataList>&) {
    Note(fmt::format("UPDATE SCORE: {} (no backend)", score));
}
void PendingMatchServices::IncrementGroup(AchievementGroup group) {
    Note(fmt::format("ACHIEVEMENT GROUP: {}", static_cast<int>(group)));
}
void PendingMatchServices::ReportPerfectRound(int count) { Note(fmt::format("PERFECT ROUND: {}", count)); }
void PendingMatchServices::LogEvent(const std::string& name) { Note("EVENT: " + name); }
void PendingMatchServices::LogEvent(const std::string& name, float value) {
    Note(fmt::format("EVENT: {} {}", name, value));
}
void PendingMatchServices::Progression(ProgressionStatus status, const std::string& name) {
    Note(fmt::format("PROGRESSION: {} {}", static_cast<int>(status), name));
}
void PendingMatchServices::ShowBanner() { Note("SHOW BANNER"); }
// The text handed to the callback marks the failure. Nothing is deducted, in keeping with a
// WalletBalance of 0.
void PendingMatchServices::SpendSoftCurrency(int amount, std::function<void(std::optional<std::string>)> callback) {
    Note(fmt::format("SPEND: {} (no backend)", amount));
    if (callback) callback(std::string("no backend"));
}
void PendingMatchServices::OpenShop(std::function<void()> closed) {
    Note("SHOP");
    if (closed) closed();
}
void PendingMatchServices::ShowErrorMessage(const std::string& text, std::function<void()> closed) {
    Note("ERROR MESSAGE: " + text);
    if (closed) closed();
}
void PendingMatchServices::LogResourceEvent(int delta, const std::string& type) {
    Note(fmt::format("RESOURCE: {} {}", delta, type));
}
// Reached when this object holds the report port; the headless tournament puts its MatchSession
// there instead.
void PendingMatchServices::ReportScore(int score, std::function<void(bool ok)> callback) {
    Note(fmt::format("REPORT SCORE: {} (no backend)", score));
    if (callback) callback(false);  // nothing was reported
}

}  // namespace Darts
