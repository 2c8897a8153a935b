// Undo: a snapshot of the match before every throw, bought back with soft
// currency at the tournament's price, restoring scores, counters, rule,
// board highlight and the darts that were on the board.
#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/storage/KeyValueStore.h"
#include "game/Fault.h"
#include "game/GameController.h"

namespace Darts {

namespace {
constexpr const char* UNDO_USED_KEY = "UNDO_USED";
}

void GameController::SetUndoTerms(int uses, int cost, float increase) {
    undoUses = std::max(0, uses);
    undoCost = std::max(0, cost);
    undoCostIncrease = increase;
    SetUndoPrice(1);
    UndosLeft.SetValueAndForceNotify(glm::vec2(static_cast<float>(undoUses)));
}

void GameController::SetUndoPrice(int use) {
    // Single precision on purpose: the price curve is the tournament's and must
    // round the same way on every device.
    const float price = static_cast<float>(undoCost) * std::pow(undoCostIncrease, static_cast<float>(use - 1));
    UndoPrice.SetValueAndForceNotify(static_cast<int>(price));
}

bool GameController::IsUndo() {
    const bool was = isUndo;
    isUndo = false;
    return was;
}

void GameController::TakeUndoSnapshot() {
    UndoSnapshot s;
    s.TotalScore = TotalScore.Value();
    s.ShotScore = ShotScore.Value();
    s.Throw = Throw.Value();
    s.Shot = Shot.Value();
    s.RuleInfo = Rule.Value();
    s.Fulfilled = fulfilled;
    // The last dart is the one just thrown: it is not part of the board before the throw.
    for (std::size_t i = 0; i + 1 < darts.size(); ++i) {
        const auto& d = darts[i];
        if (!d) continue;
        s.DartPositions.push_back(d->transform().Position());
        s.DartScale.push_back(d->transform().LocalScale());
        s.DartEulerAngles.push_back(d->transform().LocalEulerAngles());
    }
    undoSnapshots.push_back(std::move(s));
}

void GameController::Undo(std::function<void()> callback) {
    RequirePorts();
    auto done = [callback = std::move(callback)] {
        if (callback) callback();
    };
    if (!UndoAvailable()) {
        done();
        return;
    }
    IUndoPurchase& purchase = *ports.undo;
    if (purchase.WalletBalance() < UndoPrice.Value()) {
        purchase.OpenShop(std::move(done));
        return;
    }
    Engine::Ref<GameController> self = this;
    const int ends = endsEntered;
    purchase.SpendSoftCurrency(UndoPrice.Value(), [self, ends, done](std::optional<std::string> error) {
        if (!self) return done();
        if (error) {
            Engine::Log::Error("UNDO SPEND FAILED: " + *error);
            self->ports.undo->ShowErrorMessage(*error, done);
            return;
        }
        // Paid, but the match was left meanwhile: nothing is restored into a finished match.
        if (ends != self->endsEntered || self->undoSnapshots.empty()) return done();
        self->PerformUndo();
        const float left = std::max(0.0f, self->UndosLeft.Value().x - 1.0f);
        self->UndosLeft.SetValueAndForceNotify({left, static_cast<float>(self->undoUses)});
        if (left > 0) self->SetUndoPrice(self->undoUses - static_cast<int>(left) + 1);
        done();
    });
}

void GameController::PerformUndo() {
    RequirePorts();
    if (undoSnapshots.empty()) Fault("GameController: an undo without a snapshot");
    Engine::KeyValueStore& store = Engine::Runtime::Current().Store();
    store.SetInt(UNDO_USED_KEY, 1);
    store.Save();
    ports.ui->SetUndoTooltipVisible(false);
    LogEvent("undo");
    ports.undo->LogResourceEvent(-UndoPrice.Value(), "undo");
    board->SetHighlight(0, Board::Target::NONE, 0);

    // The dart waiting to be thrown and the one that was thrown.
    for (int i = 0; i < 2 && !darts.empty(); ++i) {
        Engine::Ref<Engine::GameObject> last = darts.back();
        darts.pop_back();
        if (last && !last->IsDestroyed()) scene().DestroyImmediate(*last);
    }
    const UndoSnapshot s = std::move(undoSnapshots.back());
    undoSnapshots.pop_back();

    Throw.SetValueAndForceNotify(s.Throw);
    isUndo = true;
    Shot.SetValueAndForceNotify(s.Shot);
    ShotScore.SetValueAndForceNotify(s.ShotScore);
    TotalScore.SetValueAndForceNotify(s.TotalScore);
    ports.scores->UpdateScore(TotalScore.Value(), std::nullopt);

    board->SetHighlight(s.RuleInfo.number, s.RuleInfo.target, s.RuleInfo.step);
    Rule.Set(s.RuleInfo);

    ClearDarts(true);
    for (std::size_t i = 0; i < s.DartPositions.size(); ++i) {
        Engine::GameObject* object =
            Engine::Runtime::Current().Templates().Instantiate(dartTemplates.at(0), scene());
        Dart* dart = object ? object->GetComponent<Dart>() : nullptr;
        if (!dart) Fault("GameController: template \"" + dartTemplates.at(0) + "\" gives no dart");
        dart->DoBlockStart = true;
        dart->EnableGrabber(false);
        dart->SetTutorialPos(s.DartPositions[i]);
        object->transform().SetLocalScale(s.DartScale[i]);
        object->transform().SetLocalEulerAngles(s.DartEulerAngles[i]);
        darts.emplace_back(object);
    }
    fulfilled = s.Fulfilled;
    SetState(State::AIM);
}

}  // namespace Darts
