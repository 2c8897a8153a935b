#pragma once
// Formatted log lines ("{}" placeholders). Apart from Log.h because the
// formatting library is a heavy header that most files have no use for.
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace Engine::Log {

template <class... A>
void Infof(fmt::format_string<A...> f, A&&... a) { Info(fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void Warningf(fmt::format_string<A...> f, A&&... a) { Warning(fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void Errorf(fmt::format_string<A...> f, A&&... a) { Error(fmt::format(f, std::forward<A>(a)...)); }

}  // namespace Engine::Log
