// kv350-cli: the programmer's command-line twin. The same core as the window
// reads, writes and verifies pagers on the programming board, and code plugs
// are turned into readable text and back.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "cli/ExitStatus.h"
#include "cli/FileCommands.h"
#include "cli/PagerCommands.h"

using namespace kv350::cli;
namespace fs = std::filesystem;

namespace {

// The help footer lists the numbers ExitStatus defines and has to match them.
constexpr char kFooter[] =
    "Exit status: 0 success, 1 a difference (diff, verify), 2 usage error, 3 file error,\n"
    "4 no board or link failure, 5 the pager refused (wrong model, bad serial number).";

// Every board command fills the one PagerOptions::port, whichever subcommand is given.
void addPortOption(CLI::App& command, std::optional<std::string>& port) {
    command
        .add_option("--port", port,
                    "the port of the programming board, COMn or a device path; without it "
                    "the adapters are searched as the window searches them")
        ->type_name("PORT");
}

// write and write-serial both fill the same verifyAfterWrite flag.
void addVerifyOption(CLI::App& command, bool& verify) {
    command.add_flag("--verify", verify,
                     "verify the pager right after a successful write, against the code plug as "
                     "written (Write puts the pager's serial number and the stamps into it)");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Reads, writes and verifies KV350 pagers on their programming board, and turns "
        "code plugs into readable text and back.",
        "kv350-cli"};
    // Options are written --name on Windows too: CLI11 would take an argument
    // that starts with "/" there for a "/name" option, so that a path from the
    // drive's root (/data/pager.tbl) would not reach the command as its file.
    // Subcommands inherit this when they are added.
    app.allow_windows_style_options(false);
    // KV350_VERSION has to be a string literal, as it is joined to the prefix at compile time.
    app.set_version_flag("--version", "kv350-cli " KV350_VERSION);
    // Exactly one subcommand is required, so at most one of the parsed() branches below runs.
    app.require_subcommand(1);
    app.footer(kFooter);

    // One set of variables serves all subcommands. Only the subcommand given fills them, so file
    // can be shared between commands.
    PagerOptions pager;
    fs::path file;
    fs::path other;
    std::optional<fs::path> output;
    std::string serial;
    std::optional<fs::path> serialFile;
    std::string increase;

    CLI::App* detect = app.add_subcommand(
        "detect", "List the candidate ports and tell on which one a programming board answers");
    addPortOption(*detect, pager.port);

    CLI::App* read = app.add_subcommand("read", "Read the pager into a table file (Pager > Read)");
    read->add_option("FILE", file, "the table file to write")->required()->type_name("FILE");
    addPortOption(*read, pager.port);

    CLI::App* write = app.add_subcommand("write", "Write a code plug to the pager (Pager > Write)");
    write->add_option("FILE", file, "the code plug: a table file or its text")
        ->required()
        ->type_name("FILE");
    // The validator calls parseAutoIncrease at parse time, and the value is parsed again when
    // write runs.
    write
        ->add_option("--auto-increase", increase,
                     "after a successful write, step capcode #1, #2 or both in FILE (a table file)")
        ->check(CLI::Validator(
            [](std::string& value) {
                // CLI11 treats an empty string from a validator as accepted and any other text as
                // the error shown to the user.
                return parseAutoIncrease(value) ? std::string() : "takes 1, 2 or 1,2, not " + value;
            },
            "", "capcodes"))
        ->type_name("1|2|1,2");
    addVerifyOption(*write, pager.verifyAfterWrite);
    addPortOption(*write, pager.port);

    CLI::App* verify = app.add_subcommand(
        "verify", "Compare the pager with a code plug, byte for byte (Pager > Verfy)");
    verify->add_option("FILE", file, "the code plug: a table file or its text")
        ->required()
        ->type_name("FILE");
    addPortOption(*verify, pager.port);

    CLI::App* writeSerialCommand = app.add_subcommand(
        "write-serial",
        "Store a scanned serial number in the code plug and write it to the pager at once");
    writeSerialCommand->add_option("SERIAL", serial, "the serial number, 12 to 14 characters")
        ->required()
        ->type_name("SERIAL");
    writeSerialCommand
        ->add_option(
            "FILE", serialFile,
            "the code plug to write; without it default.tbl of the current directory, or the "
            "built-in default")
        ->type_name("FILE");
    addVerifyOption(*writeSerialCommand, pager.verifyAfterWrite);
    addPortOption(*writeSerialCommand, pager.port);

    CLI::App* dump = app.add_subcommand("dump", "Write a code plug as readable text");
    dump->add_option("FILE", file, "a table file (or a text)")->required()->type_name("FILE");
    dump->add_option("-o,--output", output, "the text file to write; without it stdout")
        ->type_name("TEXT");

    CLI::App* encode =
        app.add_subcommand("encode", "Check a code plug's text and write it as a table file");
    encode->add_option("TEXT", file, "the text")->required()->type_name("TEXT");
    encode->add_option("-o,--output", output, "the table file to write")
        ->required()
        ->type_name("FILE.tbl");

    CLI::App* diff = app.add_subcommand("diff", "List the fields in which two code plugs differ");
    diff->add_option("A", file, "a table file or a text")->required()->type_name("FILE");
    diff->add_option("B", other, "a table file or a text")->required()->type_name("FILE");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help, version or error and returns its code. Help and version return
        // 0 and keep it, and every other parse error becomes Usage (2).
        const int code = app.exit(e);
        return code == 0 ? 0 : exitCode(ExitStatus::Usage);
    }

    // Usage stays only if no subcommand reports parsed.
    ExitStatus status = ExitStatus::Usage;
    if (detect->parsed()) status = detectBoard(pager);
    if (read->parsed()) status = readPager(file, pager);
    if (write->parsed())
        status = writePager(file, parseAutoIncrease(increase).value_or(AutoIncrease{}), pager);
    if (verify->parsed()) status = verifyPager(file, pager);
    if (writeSerialCommand->parsed()) status = writeSerial(serial, serialFile, pager);
    if (dump->parsed()) status = dumpCodePlug(file, output);
    // output holds a value here because encode requires -o.
    if (encode->parsed()) status = encodeText(file, *output);
    if (diff->parsed()) status = diffCodePlugs(file, other);
    return exitCode(status);
}
