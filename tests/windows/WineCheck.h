// Whether the tests run under wine, which differs from Windows in ways a test
// must know to skip what wine cannot show.
#pragma once

namespace kv350::test {

bool runningUnderWine();

}  // namespace kv350::test
