// The board simulator as a process of its own, for the transfer benchmarks:
// its timing then is not the benchmark's.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kv350::bench {

// Starts kv350-boardsim with its fake device tree under `root` and the given
// options; returns its pid once the board answers. Ends the benchmark when
// the simulator does not start.
pid_t startSimulator(const std::filesystem::path& root, const std::vector<std::string>& options);

}  // namespace kv350::bench
