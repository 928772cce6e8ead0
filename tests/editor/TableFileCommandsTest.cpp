// Open, Save, Save As and the default file, on real files.
#include <cstring>

#include "codeplug/TableFile.h"
#include "editor/MainWindowFixture.h"
#include "support/IdlePipe.h"

namespace kv350 {
namespace {
using test::MainWindowFixture;
using test::readBytes;
using test::writeBytes;
using toolkit::MessageResult;

using TableFileCommands = MainWindowFixture;

// Builds a full-size table of one fill byte. With kv350 true it also writes the model name at
// offset 1056, which is where an opened file must carry "KV350". With false it gives a file
// without that name, such as an erased 0xFF image.
std::vector<std::uint8_t> tableBytes(std::uint8_t fill, bool kv350 = true) {
    std::vector<std::uint8_t> bytes(kCodePlugSize, fill);
    if (kv350) std::memcpy(&bytes[1056], "KV350", 5);
    return bytes;
}

// Copies the plug's image into a byte vector, so it compares directly with file contents and with
// tableBytes results.
std::vector<std::uint8_t> imageBytes(const CodePlug& plug) {
    return {plug.image().begin(), plug.image().end()};
}

// The refresh writes the code of the logo-font item shown over a code that
// names no item (the low nibble of these fills).
std::vector<std::uint8_t> withLogoFont(std::vector<std::uint8_t> bytes, std::uint8_t code) {
    // Keeps the high nibble of byte 63 and puts code in the low nibble. Fill 0x21 with code 2
    // gives 0x22, and fill 0x33 with code 0 gives 0x30.
    bytes[63] = std::uint8_t((bytes[63] & 0xF0) | code);
    return bytes;
}

// Converts a filesystem path to the QString form used in window titles and dialog choices.
QString path(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// start() reads dir/default.tbl before the window shows. The title then names that file, and no
// message box appears even though the model name is missing.
TEST_F(TableFileCommands, DefaultFileIsLoadedAtStartWithoutAnyCheck) {
    writeBytes(dir / "default.tbl", tableBytes(0x21, false));  // another model: loaded anyway
    start();
    EXPECT_EQ(imageBytes(plug), withLogoFont(tableBytes(0x21, false), 2));  // the design's item
    EXPECT_EQ(window->windowTitle(), "KV350 V1.1.0 - [" + path(dir / "default.tbl") + "]");
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(TableFileCommands, ShortOrUnreadableDefaultFileIsIgnoredSilently) {
    std::vector<std::uint8_t> shortFile = tableBytes(0x21);
    // 1000 bytes is shorter than kCodePlugSize, so start() keeps the stamped default image and the
    // bare title.
    shortFile.resize(1000);
    writeBytes(dir / "default.tbl", shortFile);
    start();
    EXPECT_EQ(plug.image(), test::stampedDefaultImage());
    EXPECT_EQ(window->windowTitle(), "KV350 V1.1.0");
    EXPECT_TRUE(messages.shown().empty());
}

// A named pipe that nobody writes would keep the window from ever appearing.
TEST_F(TableFileCommands, ADefaultFileThatIsAPipeIsIgnoredWithoutWaiting) {
    // IdlePipe creates a named pipe at default.tbl, and waitedOn() reports whether anyone blocked
    // on it, which must stay false.
    const test::IdlePipe pipe(dir / "default.tbl");
    start();
    EXPECT_FALSE(pipe.waitedOn());
    EXPECT_EQ(plug.image(), test::stampedDefaultImage());
    EXPECT_EQ(window->windowTitle(), "KV350 V1.1.0");
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(TableFileCommands, OpeningAPipeOrADeviceIsAFileErrorAtOnce) {
    start();
    const test::IdlePipe pipe(dir / "pipe.tbl");
    // Both a pipe and a character device must give the file-error text. The streamed path labels
    // whichever choice fails.
    for (const QString& chosen : {path(pipe.path()), QStringLiteral("/dev/zero")}) {
        dialogs.choose(chosen);
        window->mnuOpenClick();
        EXPECT_EQ(messages.lastText(),
                  "Can't perform one of the following file operations: Open, Seek, Read, Close.")
            << chosen.toStdString();
    }
    EXPECT_FALSE(pipe.waitedOn());
    EXPECT_EQ(plug.image(), test::stampedDefaultImage());
    EXPECT_EQ(window->windowTitle(), "KV350 V1.1.0");
}

TEST_F(TableFileCommands, OpenReplacesTheImageAndNamesTheFile) {
    start();
    writeBytes(dir / "c.tbl", tableBytes(0x33));
    // A cancelled dialog must leave the image and the title as they were.
    dialogs.cancel();
    window->mnuOpenClick();
    EXPECT_EQ(plug.image(), test::stampedDefaultImage());
    EXPECT_EQ(window->windowTitle(), "KV350 V1.1.0");

    dialogs.choose(path(dir / "c.tbl"));
    window->mnuOpenClick();
    EXPECT_EQ(imageBytes(plug), withLogoFont(tableBytes(0x33), 0));  // the item shown before
    EXPECT_EQ(window->windowTitle(), "KV350 V1.1.0 - [" + path(dir / "c.tbl") + "]");
    // Request 1 is the dialog that picked c.tbl. It starts in the test directory, filters for .tbl
    // files and adds the tbl suffix.
    ASSERT_EQ(dialogs.asked().size(), 2u);
    EXPECT_EQ(dialogs.asked()[1].initialDirectory, path(dir.path()));
    EXPECT_EQ(dialogs.asked()[1].filter, "Table files (*.tbl)");
    EXPECT_EQ(dialogs.asked()[1].defaultSuffix, "tbl");
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(TableFileCommands, OpenRefusesWhatIsNotACodePlug) {
    start();
    // A 600-byte file and a full-size file without "KV350" at offset 1056 both get the same
    // warning, with caption "KV350".
    std::vector<std::uint8_t> shortFile = tableBytes(0x44);
    shortFile.resize(600);
    writeBytes(dir / "short.tbl", shortFile);
    writeBytes(dir / "erased.tbl", tableBytes(0xFF, false));
    for (const char* name : {"short.tbl", "erased.tbl"}) {
        dialogs.choose(path(dir / name));
        window->mnuOpenClick();
        EXPECT_EQ(messages.lastText(), "The file is not KV350 code-plug file.") << name;
        EXPECT_EQ(messages.shown().back().caption, "KV350");
        EXPECT_EQ(messages.shown().back().icon, toolkit::MessageIcon::Warning);
    }
    dialogs.choose(path(dir.path()));  // a directory cannot be read as a file
    window->mnuOpenClick();
    EXPECT_EQ(messages.lastText(),
              "Can't perform one of the following file operations: Open, Seek, Read, Close.");
    // A read failure differs from a format refusal: it has caption "File Error" and OK/Cancel
    // buttons.
    EXPECT_EQ(messages.shown().back().caption, "File Error");
    EXPECT_EQ(messages.shown().back().icon, toolkit::MessageIcon::Warning);
    EXPECT_EQ(messages.shown().back().buttons, toolkit::MessageButtons::OkCancel);
    EXPECT_EQ(plug.image(), test::stampedDefaultImage());
    EXPECT_EQ(window->windowTitle(), "KV350 V1.1.0");
}

// After start the save target is default.tbl, so Save asks a Yes/No question. No writes nothing
// and makes no backup. Yes first copies the old file to default.BAK.
TEST_F(TableFileCommands, SaveRightAfterStartAsksBeforeReplacingTheDefaults) {
    writeBytes(dir / "default.tbl", tableBytes(0x55));
    start();
    // One changed byte tells the saved file apart from the one that was opened.
    plug[10] = 0x40;
    messages.answer(MessageResult::No);
    window->mnuSaveClick();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.lastText(),
              "Click OK will save all changes to the default file.\nThis will change all the default "
              "values and automatically loaded up by KV350 programming software in the future.");
    EXPECT_EQ(messages.shown()[0].buttons, toolkit::MessageButtons::YesNo);
    EXPECT_EQ(readBytes(dir / "default.tbl"), tableBytes(0x55));
    EXPECT_FALSE(std::filesystem::exists(dir / "default.BAK"));

    messages.answer(MessageResult::Yes);
    window->mnuSaveClick();
    EXPECT_EQ(readBytes(dir / "default.BAK"), tableBytes(0x55));
    const auto saved = readBytes(dir / "default.tbl");
    ASSERT_EQ(saved.size(), kCodePlugSize);
    EXPECT_EQ(saved[10], 0x40);
    // The save stamps the identity: the model at offset 993 and the version at 1001.
    EXPECT_EQ(std::memcmp(&saved[993], "KV350", 5), 0);
    EXPECT_EQ(std::memcmp(&saved[1001], "V1.1.0", 6), 0);
    EXPECT_EQ(window->windowTitle(), "KV350 V1.1.0 - [" + path(dir / "default.tbl") + "]");

    // The saved file always opens again.
    EXPECT_EQ(readTableFile(dir / "default.tbl").status, TableReadStatus::Ok);
}

// Save As moves the save target. A later Open only loads the image and keeps that target, so the
// next Save writes b.tbl without asking and keeps its previous contents as b.BAK.
TEST_F(TableFileCommands, SaveAsChoosesTheTargetOfLaterSaves) {
    start();
    std::filesystem::create_directory(dir / "other");
    dialogs.choose(path(dir / "other" / "b.tbl"));
    window->mnuSaveAsClick();
    EXPECT_EQ(readBytes(dir / "other" / "b.tbl"), imageBytes(plug));
    // The title names the file written, in its own folder.
    EXPECT_EQ(window->windowTitle(), "KV350 V1.1.0 - [" + path(dir / "other" / "b.tbl") + "]");

    writeBytes(dir / "c.tbl", tableBytes(0x66));
    dialogs.choose(path(dir / "c.tbl"));
    window->mnuOpenClick();
    messages.clear();
    window->mnuSaveClick();  // no question, and b.tbl, not the opened c.tbl
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(readBytes(dir / "other" / "b.tbl"), imageBytes(plug));
    // b.BAK holds what Save As wrote, which was the stamped default image; only its first byte is
    // checked.
    EXPECT_EQ(readBytes(dir / "other" / "b.BAK")[0], test::stampedDefaultImage()[0]);
    // The opened file is left untouched by the Save.
    EXPECT_EQ(readBytes(dir / "c.tbl"), tableBytes(0x66));
    EXPECT_EQ(window->windowTitle(), "KV350 V1.1.0 - [" + path(dir / "other" / "b.tbl") + "]");
}

// Save As onto a link writes the file the link names, and so does every
// later Save; the title names that file.
TEST_F(TableFileCommands, SavingOntoALinkWritesTheFileItNames) {
    // The link is relative to dir, so it resolves to dir/files/real.tbl. Save As must keep the
    // link itself and write through it, and the backup lands beside the real file as real.BAK.
    start();
    std::filesystem::create_directory(dir / "files");
    writeBytes(dir / "files" / "real.tbl", tableBytes(0x66));
    std::filesystem::create_symlink(std::filesystem::path("files") / "real.tbl", dir / "link.tbl");
    dialogs.choose(path(dir / "link.tbl"));
    window->mnuSaveAsClick();
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.tbl"));
    EXPECT_EQ(readBytes(dir / "files" / "real.tbl"), imageBytes(plug));
    EXPECT_EQ(readBytes(dir / "files" / "real.BAK"), tableBytes(0x66));
    EXPECT_EQ(window->windowTitle(), "KV350 V1.1.0 - [" + path(dir / "files" / "real.tbl") + "]");

    // The later Save goes to the resolved file without a question, since the target is no longer
    // the default file.
    plug[10] = 0x50;
    window->mnuSaveClick();
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.tbl"));
    EXPECT_EQ(readBytes(dir / "files" / "real.tbl")[10], 0x50);
    EXPECT_TRUE(messages.shown().empty());
}

// A cancelled Save As leaves the save target empty. The Save that follows then opens a Save dialog
// (request 1) instead of writing.
TEST_F(TableFileCommands, SaveAfterACancelledSaveAsOffersSaveAs) {
    start();
    dialogs.cancel();
    window->mnuSaveAsClick();
    EXPECT_TRUE(window->tableFiles().saveTarget().empty());
    // The name has two dots. The backup made by the second Save As over the existing file replaces
    // only the last extension, giving x.y.BAK.
    dialogs.choose(path(dir / "x.y.tbl"));
    window->mnuSaveClick();
    ASSERT_EQ(dialogs.asked().size(), 2u);
    EXPECT_EQ(dialogs.asked()[1].kind, toolkit::FileDialogRequest::Kind::Save);
    EXPECT_TRUE(std::filesystem::exists(dir / "x.y.tbl"));
    EXPECT_TRUE(messages.shown().empty());
    dialogs.choose(path(dir / "x.y.tbl"));
    window->mnuSaveAsClick();
    EXPECT_TRUE(std::filesystem::exists(dir / "x.y.BAK"));
}

TEST_F(TableFileCommands, AFailedSaveIsReportedAndChangesNothing) {
    start();
    // A plain file named blocker makes blocker/p.tbl impossible to create. The message names the
    // path and the reason, and both the title and the default save target stay as they were.
    writeBytes(dir / "blocker", {1});
    const std::filesystem::path bad = dir / "blocker" / "p.tbl";
    dialogs.choose(path(bad));
    window->mnuSaveAsClick();
    EXPECT_EQ(messages.lastText(),
              "Can't save the file " + path(bad) + " (no such file or folder).");
    EXPECT_EQ(messages.shown().back().icon, toolkit::MessageIcon::Warning);
    EXPECT_EQ(window->windowTitle(), "KV350 V1.1.0");
    EXPECT_EQ(window->tableFiles().saveTarget(), dir / "default.tbl");
    EXPECT_TRUE(window->tableFiles().saveTargetIsDefaultFile());

    // A good save, then a failing one over a directory of the target's name.
    dialogs.choose(path(dir / "good.tbl"));
    window->mnuSaveAsClick();
    const QString savedTitle = window->windowTitle();
    // A directory of the target's name cannot be written as a file. The target and title set by
    // the good.tbl save must survive the failure.
    std::filesystem::create_directory(dir / "taken.tbl");
    dialogs.choose(path(dir / "taken.tbl"));
    window->mnuSaveAsClick();
    EXPECT_EQ(messages.lastText(),
              "Can't save the file " + path(dir / "taken.tbl") + " (is a folder).");
    EXPECT_EQ(window->windowTitle(), savedTitle);
    EXPECT_EQ(window->tableFiles().saveTarget(), dir / "good.tbl");
}

}  // namespace
}  // namespace kv350
