// Table files among what a Linux file system holds besides plain files: named
// pipes and devices, permissions, owners, symbolic links, and folders that
// take no new file. What an ordinary user may not do is tried as one.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "codeplug/CodePlug.h"
#include "codeplug/TableFile.h"
#include "support/IdlePipe.h"
#include "support/OrdinaryUser.h"
#include "support/TempDir.h"

namespace kv350 {
namespace {
namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

using Bytes = std::vector<std::uint8_t>;

Bytes tableBytes(std::uint8_t fill) {
    Bytes bytes(kCodePlugSize, fill);
    std::memcpy(&bytes[1056], "KV350", 5);
    return bytes;
}

Image imageOf(std::uint8_t fill) {
    Image image{};
    image.fill(fill);
    return image;
}

struct stat statOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// The names in a folder, to see that a save leaves nothing behind.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The ordinary user's outcome of a save, as the exit code of a child process.
int saveOutcome(const TableWriteResult& result) {
    if (result.ok()) return result.inPlace ? 1 : 0;
    return 10 + int(result.error.failure);
}
constexpr int kSavedByRename = 0;
constexpr int kSavedInPlace = 1;
constexpr int refusedWith(FileFailure failure) {
    return 10 + int(failure);
}

// A temporary directory that the ordinary user can reach.
class UserReachableDir : public TempDir {
public:
    UserReachableDir() { fs::permissions(path(), fs::perms(0755)); }
};

TEST(TableFileSpecialFiles, AreNeverWaitedOnAndNeverRead) {
    TempDir dir;
    const test::IdlePipe pipe(dir / "default.tbl");
    for (bool checkModel : {false, true}) {
        const TableReadResult read = readTableFile(pipe.path(), checkModel);
        EXPECT_EQ(read.status, TableReadStatus::CannotRead);
        EXPECT_EQ(read.error.failure, FileFailure::NotRegularFile);
    }
    EXPECT_FALSE(pipe.waitedOn());

    // A device gives endless bytes: as the default file (no model check) it
    // would load as an image of zeros.
    EXPECT_EQ(readTableFile("/dev/zero", false).status, TableReadStatus::CannotRead);
    // Also behind a link.
    fs::create_symlink("/dev/zero", dir / "zero.tbl");
    EXPECT_EQ(readTableFile(dir / "zero.tbl", false).status, TableReadStatus::CannotRead);
}

TEST(TableFileSpecialFiles, AreNotWrittenTo) {
    TempDir dir;
    const test::IdlePipe pipe(dir / "pipe.tbl");
    const TableWriteResult saved = saveTableFile(pipe.path(), imageOf(1));
    EXPECT_EQ(saved.error.failure, FileFailure::NotRegularFile);
    EXPECT_TRUE(S_ISFIFO(statOf(pipe.path()).st_mode));
    EXPECT_FALSE(pipe.waitedOn());
}

TEST(TableFilePermissions, AFileTheUserMayNotWriteIsRefusedAndKept) {
    UserReachableDir dir;
    const fs::path folder = dir / "mine";
    fs::create_directory(folder);
    writeBytes(folder / "pager.tbl", tableBytes(0x11));
    writeBytes(folder / "pager.BAK", tableBytes(0x22));
    fs::permissions(folder / "pager.tbl", fs::perms(0444));
    for (const fs::path& path : {folder, folder / "pager.tbl", folder / "pager.BAK"})
        test::giveToOrdinaryUser(path);

    const int outcome = test::runAsOrdinaryUser(
        [&] { return saveOutcome(saveTableFile(folder / "pager.tbl", imageOf(3))); });

    EXPECT_EQ(outcome, refusedWith(FileFailure::PermissionDenied));
    EXPECT_EQ(readBytes(folder / "pager.tbl"), tableBytes(0x11));
    EXPECT_EQ(statOf(folder / "pager.tbl").st_mode & 07777, 0444u);
    EXPECT_EQ(readBytes(folder / "pager.BAK"), tableBytes(0x22));
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"pager.BAK", "pager.tbl"}));
}

TEST(TableFilePermissions, AReplacedFileKeepsItsModeOwnerAndGroup) {
    TempDir dir;
    writeBytes(dir / "pager.tbl", tableBytes(0x11));
    // Another owner and group than the saver's own where the saver may give
    // them (root); otherwise the saver's own, which must stay as well.
    test::giveToOrdinaryUser(dir / "pager.tbl");
    fs::permissions(dir / "pager.tbl", fs::perms(0640));
    const struct stat before = statOf(dir / "pager.tbl");

    ASSERT_TRUE(writeTableFile(dir / "pager.tbl", imageOf(3)));

    const struct stat after = statOf(dir / "pager.tbl");
    EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not overwritten
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(readBytes(dir / "pager.tbl"), Bytes(kCodePlugSize, 3));
    EXPECT_EQ(readBytes(dir / "pager.BAK"), tableBytes(0x11));
}

TEST(TableFileLinks, SaveWritesThroughToTheFileTheLinkNames) {
    TempDir dir;
    fs::create_directory(dir / "files");
    writeBytes(dir / "files" / "real.tbl", tableBytes(0x11));
    fs::create_symlink(fs::path("files") / "real.tbl", dir / "link.tbl");
    fs::create_symlink(dir / "link.tbl", dir / "chain.tbl");  // a link to the link

    const TableWriteResult first = saveTableFile(dir / "link.tbl", imageOf(3));
    ASSERT_TRUE(first.ok()) << first.cause();
    EXPECT_EQ(fs::path(TableFiles(dir.path()).shownPathAfterSave(first.written)),
              dir / "files" / "real.tbl");
    EXPECT_TRUE(fs::is_symlink(dir / "link.tbl"));
    EXPECT_EQ(readBytes(dir / "files" / "real.tbl"), Bytes(kCodePlugSize, 3));
    EXPECT_EQ(readBytes(dir / "files" / "real.BAK"), tableBytes(0x11));
    EXPECT_FALSE(fs::exists(dir / "link.BAK"));

    ASSERT_TRUE(writeTableFile(dir / "chain.tbl", imageOf(4)));
    EXPECT_TRUE(fs::is_symlink(dir / "chain.tbl"));
    EXPECT_EQ(readBytes(dir / "files" / "real.tbl"), Bytes(kCodePlugSize, 4));
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"chain.tbl", "files", "link.tbl"}));

    // A link to a file not there yet makes that file.
    fs::create_symlink(fs::path("files") / "new.tbl", dir / "dangling.tbl");
    ASSERT_TRUE(writeTableFile(dir / "dangling.tbl", imageOf(5)));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.tbl"));
    EXPECT_EQ(readBytes(dir / "files" / "new.tbl"), Bytes(kCodePlugSize, 5));

    // A loop of links names no file at all.
    fs::create_symlink("loop-b.tbl", dir / "loop-a.tbl");
    fs::create_symlink("loop-a.tbl", dir / "loop-b.tbl");
    EXPECT_FALSE(writeTableFile(dir / "loop-a.tbl", imageOf(6)));
    EXPECT_TRUE(fs::is_symlink(dir / "loop-a.tbl"));
}

// The folder belongs to someone else; the file in it is the user's own.
TEST(TableFileFolders, AFolderThatTakesNoNewFileGetsTheFileWrittenInPlace) {
    UserReachableDir dir;
    const fs::path folder = dir / "shared";
    fs::create_directory(folder);
    writeBytes(folder / "pager.tbl", tableBytes(0x11));
    writeBytes(folder / "locked.tbl", tableBytes(0x22));
    test::giveToOrdinaryUser(folder / "pager.tbl");
    test::giveToOrdinaryUser(folder / "locked.tbl");
    fs::permissions(folder / "pager.tbl", fs::perms(0604));
    fs::permissions(folder / "locked.tbl", fs::perms(0444));
    // As root the folder is root's; run as an ordinary user it is the user's
    // own folder without write permission.
    fs::permissions(folder, fs::perms(0555));
    const ino_t inode = statOf(folder / "pager.tbl").st_ino;

    const int saved = test::runAsOrdinaryUser(
        [&] { return saveOutcome(saveTableFile(folder / "pager.tbl", imageOf(3))); });
    const int refused = test::runAsOrdinaryUser(
        [&] { return saveOutcome(saveTableFile(folder / "locked.tbl", imageOf(3))); });
    const int created = test::runAsOrdinaryUser(
        [&] { return saveOutcome(saveTableFile(folder / "new.tbl", imageOf(3))); });
    fs::permissions(folder, fs::perms(0755));

    EXPECT_EQ(saved, kSavedInPlace);
    EXPECT_EQ(readBytes(folder / "pager.tbl"), Bytes(kCodePlugSize, 3));
    EXPECT_EQ(statOf(folder / "pager.tbl").st_ino, inode);
    EXPECT_EQ(statOf(folder / "pager.tbl").st_mode & 07777, 0604u);
    EXPECT_EQ(refused, refusedWith(FileFailure::PermissionDenied));
    EXPECT_EQ(readBytes(folder / "locked.tbl"), tableBytes(0x22));
    EXPECT_EQ(created, refusedWith(FileFailure::PermissionDenied));
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"locked.tbl", "pager.tbl"}));
}

TEST(TableFileFolders, ASaveInAWritableFolderStillReplacesTheFile) {
    UserReachableDir dir;
    const fs::path folder = dir / "mine";
    fs::create_directory(folder);
    writeBytes(folder / "pager.tbl", tableBytes(0x11));
    test::giveToOrdinaryUser(folder);
    test::giveToOrdinaryUser(folder / "pager.tbl");

    const int outcome = test::runAsOrdinaryUser(
        [&] { return saveOutcome(saveTableFile(folder / "pager.tbl", imageOf(3))); });

    EXPECT_EQ(outcome, kSavedByRename);
    EXPECT_EQ(readBytes(folder / "pager.tbl"), Bytes(kCodePlugSize, 3));
    EXPECT_EQ(readBytes(folder / "pager.BAK"), tableBytes(0x11));
}

}  // namespace
}  // namespace kv350
