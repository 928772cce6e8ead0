// Windows only: the system's UTF-16 texts as the UTF-8 the rest of the
// program uses.
#pragma once

#include <string>
#include <string_view>

namespace kv350 {

std::string utf8FromWide(std::wstring_view text);

}  // namespace kv350
