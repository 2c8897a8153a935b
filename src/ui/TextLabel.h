#pragma once
// The game's text helpers work on any label with a text and a colour: the
// toolkit's text widget, or a plain one in tests.
#include "engine/ui/TextLabel.h"

namespace Darts {

using ITextLabel = Engine::Ui::ITextLabel;

}  // namespace Darts
