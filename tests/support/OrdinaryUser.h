// Part of a test run as a user without privileges. Root may write every file
// and every folder, so what an ordinary user may not do can only be tested as
// one: as root, the part runs in a child process that has given up root for
// the user "nobody"; run by anyone else, it runs in the test itself.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>

namespace kv350::test {

struct OrdinaryUser {
    uid_t uid;
    gid_t gid;
};

// "nobody" when the tests run as root; otherwise the user running them.
OrdinaryUser ordinaryUser();

// Makes the ordinary user the owner of `path` (nothing to do unless root).
void giveToOrdinaryUser(const std::filesystem::path& path);

// Runs `body` as the ordinary user and returns its result, 0..254. As root
// that is a forked child, so `body` must report through its result only.
int runAsOrdinaryUser(const std::function<int()>& body);

}  // namespace kv350::test
