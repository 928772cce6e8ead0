#include "support/OrdinaryUser.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace kv350::test {
namespace {

// The child's result when it could not give up root.
constexpr int kCannotDropPrivileges = 255;

}  // namespace

OrdinaryUser ordinaryUser() {
    if (::geteuid() != 0) return {::geteuid(), ::getegid()};
    // nobody's numbers, also where the user database does not list it.
    const passwd* nobody = ::getpwnam("nobody");
    return nobody != nullptr ? OrdinaryUser{nobody->pw_uid, nobody->pw_gid}
                             : OrdinaryUser{65534, 65534};
}

void giveToOrdinaryUser(const std::filesystem::path& path) {
    if (::geteuid() != 0) return;
    const OrdinaryUser user = ordinaryUser();
    if (::chown(path.c_str(), user.uid, user.gid) != 0)
        throw std::runtime_error("cannot give " + path.string() + " to the ordinary user");
}

int runAsOrdinaryUser(const std::function<int()>& body) {
    if (::geteuid() != 0) return body();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        const OrdinaryUser user = ordinaryUser();
        // The supplementary groups first (root's own among them), while still
        // allowed to; the user id last, after which nothing can be taken back.
        if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0 ||
            ::geteuid() == 0)
            ::_exit(kCannotDropPrivileges);
        ::_exit(body() & 0xFF);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("the ordinary user's part was lost");
    if (!WIFEXITED(status)) throw std::runtime_error("the ordinary user's part did not finish");
    if (WEXITSTATUS(status) == kCannotDropPrivileges)
        throw std::runtime_error("cannot run as the ordinary user");
    return WEXITSTATUS(status);
}

}  // namespace kv350::test
