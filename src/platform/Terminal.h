// Whether the program talks to a person: a standard stream that is an
// interactive terminal (a console window on Windows) rather than a pipe or a
// file, so that progress is drawn only where someone watches it.
#pragma once

namespace kv350 {

enum class StandardStream { Output, Error };

bool isTerminal(StandardStream stream);

}  // namespace kv350
