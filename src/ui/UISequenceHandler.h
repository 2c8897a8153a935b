#pragma once
// Base of the screens' behaviours: owns the running sequences (tweens, timers)
// of its object and disposes them when the object goes away, so no animation
// outlives the widgets it moves. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/rx/Subscription.h"
#include "engine/ui/WidgetNode.h"

namespace Darts {

class UISequenceHandler : public Engine::Component {
public:
    ~UISequenceHandler() override;
    // Keeps `seq` until ClearSequences or the object's end.
    void AddSequence(Engine::Rx::Subscription seq) { seqList.push_back(std::move(seq)); }
    void ClearSequences();
    std::size_t RunningSequences() const;

protected:
    void OnDestroy() override;

    // The widget of the child object at `path` ("" for this object; the
    // path's first name is also looked for anywhere below), as T.
    // Screens bind their parts by name once; a document that lacks one throws
    // (naming the screen and the path) when the screen is built.
    template <class T = Engine::Ui::Widget>
    T& Need(std::string_view path) const {
        Engine::GameObject& o = NeedObject(path);
        T* w = Engine::Ui::WidgetNode::Of<T>(o);
        if (!w) Missing(path, "widget of the kind it needs");
        return *w;
    }
    Engine::GameObject& NeedObject(std::string_view path) const;
    [[noreturn]] void Missing(std::string_view path, const std::string& what) const;

    std::vector<Engine::Rx::Subscription> seqList;
};

}  // namespace Darts
