// Table files on real files in a temporary directory.
#include <gtest/gtest.h>

#include <cstring>

#include "codeplug/CodePlug.h"
#include "codeplug/TableFile.h"
#include "support/TempDir.h"

namespace kv350 {
namespace {
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// Copies of kCodePlugSize bytes, all set to fill except five bytes at offset 1056, which hold the
// model text "KV350"; the read check refuses a file whose bytes there are erased.
std::vector<std::uint8_t> stampedImage(std::uint8_t fill) {
    std::vector<std::uint8_t> bytes(kCodePlugSize, fill);
    std::memcpy(&bytes[1056], "KV350", 5);
    return bytes;
}

// Each case writes its bytes to a real file and reads it back with or without the model check. A
// file that reads Ok must yield exactly its first kCodePlugSize bytes.
TEST(TableFileRead, AcceptsAndRefuses) {
    TempDir dir;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool checkModel;
        TableReadStatus expected;
    };
    // Padding the file to 2000 bytes with 0x77 shows that bytes past the image are ignored: the
    // file still reads Ok and the comparison below looks only at the leading kCodePlugSize bytes.
    std::vector<std::uint8_t> longer = stampedImage(0x11);
    longer.resize(2000, 0x77);
    std::vector<std::uint8_t> erasedModel = stampedImage(0x11);
    std::memset(&erasedModel[1056], 0xFF, 5);
    // Cut to 1151 bytes the model text at 1056 is still whole, so the file is refused on length,
    // not on model.
    std::vector<std::uint8_t> shortFile = stampedImage(0x11);
    shortFile.resize(1151);
    const Case cases[] = {
        {"exact.tbl", stampedImage(0x11), true, TableReadStatus::Ok},
        {"longer.tbl", longer, true, TableReadStatus::Ok},
        {"erased.tbl", erasedModel, true, TableReadStatus::NotKv350},
        {"other.tbl", erasedModel, false, TableReadStatus::Ok},  // the default file: no check
        {"short.tbl", shortFile, true, TableReadStatus::TooShort},
        {"empty.tbl", {}, false, TableReadStatus::TooShort},
    };
    // The file name goes into every failure message, so a failing case names itself.
    for (const Case& c : cases) {
        writeBytes(dir / c.name, c.bytes);
        const TableReadResult result = readTableFile(dir / c.name, c.checkModel);
        EXPECT_EQ(result.status, c.expected) << c.name;
        if (c.expected == TableReadStatus::Ok) {
            EXPECT_EQ(std::vector<std::uint8_t>(result.image.begin(), result.image.end()),
                      std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.begin() + kCodePlugSize))
                << c.name;
        }
    }
    // The one-argument call uses the default for the model check. A missing file and a directory
    // both come back as CannotRead, not as TooShort.
    EXPECT_EQ(readTableFile(dir / "missing.tbl").status, TableReadStatus::CannotRead);
    EXPECT_EQ(readTableFile(dir.path()).status, TableReadStatus::CannotRead);  // a directory
}

TEST(TableFileWrite, WritesExactlyTheImageAndKeepsOneBackup) {
    TempDir dir;
    Image first{};
    first.fill(0x01);
    Image second{};
    second.fill(0x02);
    Image third{};
    third.fill(0x03);

    // The first write to a new path has nothing to back up, so no pager.BAK appears.
    ASSERT_TRUE(writeTableFile(dir / "pager.tbl", first));
    EXPECT_EQ(readBytes(dir / "pager.tbl"), std::vector<std::uint8_t>(kCodePlugSize, 0x01));
    EXPECT_FALSE(std::filesystem::exists(dir / "pager.BAK"));

    // Writing over an existing file keeps its previous contents as pager.BAK, here the 0x01 image.
    ASSERT_TRUE(writeTableFile(dir / "pager.tbl", second));
    EXPECT_EQ(readBytes(dir / "pager.tbl"), std::vector<std::uint8_t>(kCodePlugSize, 0x02));
    EXPECT_EQ(readBytes(dir / "pager.BAK"), std::vector<std::uint8_t>(kCodePlugSize, 0x01));

    // An existing backup is left as it was.
    ASSERT_TRUE(writeTableFile(dir / "pager.tbl", third));
    EXPECT_EQ(readBytes(dir / "pager.tbl"), std::vector<std::uint8_t>(kCodePlugSize, 0x03));
    EXPECT_EQ(readBytes(dir / "pager.BAK"), std::vector<std::uint8_t>(kCodePlugSize, 0x01));

    // Nothing but the two files is left behind.
    int files = 0;
    // The loop only counts entries, hence [[maybe_unused]]. Exactly two means no temporary file
    // from the writes is left.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 2);
}

// The backup name swaps only the last extension for .BAK, so "x.y.tbl" becomes "x.y.BAK". A name
// without an extension gets .BAK appended.
TEST(TableFileWrite, BackupNameDropsOnlyTheLastExtension) {
    EXPECT_EQ(backupPathFor("/data/pager.tbl"), std::filesystem::path("/data/pager.BAK"));
    EXPECT_EQ(backupPathFor("/data/x.y.tbl"), std::filesystem::path("/data/x.y.BAK"));
    EXPECT_EQ(backupPathFor("/data/noext"), std::filesystem::path("/data/noext.BAK"));

    TempDir dir;
    Image image{};
    // The second write is the one that makes the backup, since the first had no earlier file to
    // keep.
    ASSERT_TRUE(writeTableFile(dir / "x.y.tbl", image));
    ASSERT_TRUE(writeTableFile(dir / "x.y.tbl", image));
    EXPECT_TRUE(std::filesystem::exists(dir / "x.y.BAK"));
}

TEST(TableFileWrite, FailureLeavesTheOldFileWhole) {
    TempDir dir;
    // A plain file named blocker stands where a directory would have to be.
    writeBytes(dir / "blocker", {1, 2, 3});
    Image image{};
    // A directory that cannot exist (its parent is a file): refused even for root.
    EXPECT_FALSE(writeTableFile(dir / "blocker" / "pager.tbl", image));
    // Both a missing parent directory and an empty path make the write report false rather than
    // throw.
    EXPECT_FALSE(writeTableFile(dir / "no-such-dir" / "pager.tbl", image));
    EXPECT_FALSE(writeTableFile("", image));

    // A target that is a directory cannot be replaced: the write fails, and
    // neither a temporary file nor a backup is left behind.
    std::filesystem::create_directory(dir / "taken.tbl");
    // A child inside the directory makes the target a non-empty directory. The check afterwards
    // shows the failed write removed nothing from it.
    std::filesystem::create_directory(dir / "taken.tbl" / "inside");
    EXPECT_FALSE(writeTableFile(dir / "taken.tbl", image));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.tbl" / "inside"));
    // Only the two entries the test made may remain: no temporary file and no .BAK next to
    // taken.tbl.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_TRUE(entry.path().filename() == "blocker" || entry.path().filename() == "taken.tbl")
            << entry.path();
    }
}

// The path goes in brackets after " - ". A title that already carries a bracketed path has that
// part replaced rather than a second one appended.
TEST(TableFileTitle, ReplacesWhatFollowsTheBracket) {
    EXPECT_EQ(titleWithPath("KV350 V1.1.0", "/a/b.tbl"), "KV350 V1.1.0 - [/a/b.tbl]");
    EXPECT_EQ(titleWithPath("KV350 V1.1.0 - [/a/b.tbl]", "/c.tbl"), "KV350 V1.1.0 - [/c.tbl]");
}

// A fresh TableFiles saves to default.tbl in the start-up folder. clearSaveTarget leaves an empty
// target, and confirmSaveAs moves the target off the default file.
TEST(TableFiles, SaveTargetFollowsSaveAs) {
    TableFiles files("/start");
    EXPECT_EQ(files.saveTarget(), std::filesystem::path("/start/default.tbl"));
    EXPECT_TRUE(files.saveTargetIsDefaultFile());
    files.clearSaveTarget();
    EXPECT_TRUE(files.saveTarget().empty());
    files.confirmSaveAs("/elsewhere/b.tbl");
    EXPECT_FALSE(files.saveTargetIsDefaultFile());
    // The title names the file where it was written, not in the start-up folder.
    EXPECT_EQ(std::filesystem::path(files.shownPathAfterSave("/elsewhere/b.tbl")),
              std::filesystem::path("/elsewhere/b.tbl"));
}

// saveTableFile reports a failure category plus matching words through cause(). A save into a new
// file reports inPlace false and the path it wrote.
TEST(TableFileWrite, SaysWhyASaveFailed) {
    TempDir dir;
    Image image{};
    std::filesystem::create_directory(dir / "taken.tbl");
    const TableWriteResult folder = saveTableFile(dir / "taken.tbl", image);
    EXPECT_EQ(folder.error.failure, FileFailure::IsFolder);
    EXPECT_EQ(folder.cause(), "is a folder");
    const TableWriteResult missing = saveTableFile(dir / "no-such-dir" / "p.tbl", image);
    EXPECT_EQ(missing.error.failure, FileFailure::NotFound);
    EXPECT_EQ(missing.cause(), "no such file or folder");
    const TableWriteResult saved = saveTableFile(dir / "p.tbl", image);
    EXPECT_TRUE(saved.ok());
    EXPECT_FALSE(saved.inPlace);
    EXPECT_EQ(saved.written, dir / "p.tbl");
}

// Each named failure maps to fixed words whatever its error code, so 0 is passed as the code.
TEST(FileErrors, AreDescribedInPlainWords) {
    const std::pair<FileFailure, const char*> cases[] = {
        {FileFailure::PermissionDenied, "permission denied"},
        {FileFailure::ReadOnlyFileSystem, "read-only file system"},
        {FileFailure::DiskFull, "disk full"},
        {FileFailure::IsFolder, "is a folder"},
        {FileFailure::NotFound, "no such file or folder"},
        {FileFailure::NotRegularFile, "not a regular file"},
    };
    for (const auto& [failure, words] : cases) EXPECT_EQ(describeFileError({failure, 0}), words);
    // Anything else in the system's own words.
    EXPECT_FALSE(describeFileError({FileFailure::Other, 5}).empty());
}

}  // namespace
}  // namespace kv350
