#pragma once
// Screens built from documents find their parts by path ("AsyncUI/TotalScore"):
// a part the code needs and the document lacks is an error naming the path,
// never a null the code trips over later. Main thread.
#include <stdexcept>
#include <string>

#include "engine/ui/Widget.h"

namespace Darts {

struct MissingWidgetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The widget at `path` below `root` of type W; throws naming the path when absent or of another type.
template <class W = Engine::Ui::Widget>
W& Require(const Engine::Ui::Widget& root, const std::string& path) {
    W* w = root.FindAs<W>(path);
    if (!w) throw MissingWidgetError("missing \"" + path + "\" below \"" + root.Name() + "\"");
    return *w;
}

}  // namespace Darts
