#include "ui/UISequenceHandler.h"

#include <stdexcept>

namespace Darts {

namespace {
// The first object below `root` (depth first) named `name`: screens find their
// parts wherever the document puts them.
Engine::GameObject* FindByName(const Engine::GameObject& root, std::string_view name) {
    for (Engine::Transform* t : root.transform().Children()) {
        if (t->gameObject().Name() == name) return &t->gameObject();
        if (Engine::GameObject* o = FindByName(t->gameObject(), name)) return o;
    }
    return nullptr;
}
}  // namespace

UISequenceHandler::~UISequenceHandler() { ClearSequences(); }

void UISequenceHandler::ClearSequences() {
    auto running = std::move(seqList);
    seqList.clear();
    for (auto& s : running) s.Dispose();
}

std::size_t UISequenceHandler::RunningSequences() const {
    std::size_t n = 0;
    for (const auto& s : seqList)
        if (s.IsActive()) ++n;
    return n;
}

void UISequenceHandler::OnDestroy() { ClearSequences(); }

Engine::GameObject& UISequenceHandler::NeedObject(std::string_view path) const {
    if (path.empty()) return gameObject();
    Engine::GameObject* o = gameObject().FindChild(path);
    if (!o) {
        // The first name anywhere below, the rest of the path from there.
        const std::size_t slash = path.find('/');
        o = FindByName(gameObject(), path.substr(0, slash));
        if (o && slash != std::string_view::npos) o = o->FindChild(path.substr(slash + 1));
    }
    if (!o) Missing(path, "node");
    return *o;
}

void UISequenceHandler::Missing(std::string_view path, const std::string& what) const {
    throw std::runtime_error(gameObject().Name() + ": no " + what + " at \"" + std::string(path) + "\"");
}

}  // namespace Darts
