// Lets a test see what an ordinary user sees when a device's mode refuses
// them, also when the suite runs as root (as CI does): root's override of file
// modes leaves the calling thread's effective capabilities for the scope.
#pragma once

namespace kv350::test {

class RootObeysFileModes {
public:
    RootObeysFileModes();
    // Gives root its override back.
    ~RootObeysFileModes();
    RootObeysFileModes(const RootObeysFileModes&) = delete;
    RootObeysFileModes& operator=(const RootObeysFileModes&) = delete;

    // False when root kept its override (the system refused the change); a
    // test then cannot show a refusal by file mode and skips.
    bool ok() const { return ok_; }

private:
    bool ok_ = true;
    bool dropped_ = false;
    unsigned savedEffective_[2] = {0, 0};
};

}  // namespace kv350::test
