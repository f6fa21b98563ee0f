// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorStart.h"

#include "marquelle/document/DefaultsFile.h"
#include "marquelle/document/FileNames.h"
#include "marquelle/platform/DataFiles.h"
#include "marquelle/platform/ProgramVersion.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace marquelle::editor {

namespace {

namespace fs = std::filesystem;

// 1 for a start that failed, 2 for a command line that was refused.
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

std::string_view environment(const char* name) {
    // An unset and an empty variable both give an empty view; callers cannot tell them apart.
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

void printLine(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    // Adds the newline only when missing, so help text that already ends in one is not followed by
    // a blank line.
    if (!text.endsWith('\n')) {
        std::fputc('\n', stream);
    }
}

fs::path homeFolder() {
    // HOME first, then the user's password entry, and "/" when neither gives a folder.
    if (const std::string_view home = environment("HOME"); !home.empty()) {
        return fs::path(home);
    }
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? fs::path(user->pw_dir) : fs::path("/");
}

// Copies of the toolkit's messages while the application starts, passed on once it has.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
// Shared by the message handler and openDisplay, which take the lock to add and to collect the
// held messages.
std::mutex heldMessagesLock;
std::vector<HeldMessage> heldMessages;

// The toolkit reports a display it cannot open as fatal and then aborts, dumping core.
void holdMessageOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Prints the editor's own line instead of the toolkit's and leaves with std::_Exit, which
    // never reaches abort, so no core is dumped; exit handlers do not run.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", noDisplayLine().c_str());
        std::fflush(stderr);
        std::_Exit(exitFailed);
    }
    const std::lock_guard lock(heldMessagesLock);
    // A message without a category is held under "default".
    heldMessages.push_back(
        {type, context.category != nullptr ? context.category : "default", text});
}

// What is wrong with a command line, an unknown option worded as the presenter words it.
QString refusal(const QCommandLineParser& parser) {
    // Unknown options are worded first; otherwise more than one FILE gets its own text and
    // everything else the parser's. "-q" reads "unknown option '-q'", "foo" as a long name reads
    // "unknown option '--foo'".
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty()) {
        return parser.positionalArguments().size() > 1 ? "only one FILE can be opened"
                                                       : parser.errorText();
    }
    const QString& name = unknown.front();
    return QString("unknown option '") + (name.size() == 1 ? "-" : "--") + name + "'";
}

} // namespace

namespace {

// The argument as it was given, byte for byte: a name that is not UTF-8 does not come back
// from Qt's decoding of it.
std::string givenBytes(const QString& decoded, int argumentCount, char** arguments) {
    // Starts at 1 to skip the program's name, and returns the first raw argument that decodes to
    // the same text; with no match the decoded text is encoded back.
    for (int index = 1; index < argumentCount; ++index) {
        if (arguments[index] != nullptr && QString::fromLocal8Bit(arguments[index]) == decoded) {
            return arguments[index];
        }
    }
    return decoded.toLocal8Bit().toStdString();
}

} // namespace

StartRequest readCommandLine(int argumentCount, char** arguments) {
    // The usage names the program as it was typed, without its folder.
    std::string programName = argumentCount > 0 && arguments[0] != nullptr
                                  ? fs::path(arguments[0]).filename().string()
                                  : std::string("marquelle");
    // Only the file name replaces arguments[0], so "/usr/bin/marquelle" shows as "marquelle" in
    // the usage.
    QStringList argumentList{QString::fromStdString(programName)};
    for (int index = 1; index < argumentCount; ++index) {
        argumentList << QString::fromLocal8Bit(arguments[index]);
    }
    // The parser takes the program's name for its usage from the application object, which
    // must not be the GUI one: that one would need the display.
    char* coreArguments[] = {programName.data(), nullptr};
    int coreArgumentCount = 1;
    // A core application is made only when none exists, and is destroyed as this function returns;
    // coreArguments points into programName, which was made before it and so outlives it.
    std::optional<QCoreApplication> core;
    if (QCoreApplication::instance() == nullptr) {
        core.emplace(coreArgumentCount, coreArguments);
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Marquelle builds multimedia slide shows; present plays them.\n"
        "The editor works in the current folder, which holds its default settings (PRES.DEF)\n"
        "and the copy of the show it hands to present (temp.tmp).");
    const QCommandLineOption help({"h", "help"}, "Show this help and exit.");
    const QCommandLineOption version({"V", "version"}, "Show the version and exit.");
    const QCommandLineOption ownFolder(
        "own-folder", "Work in the editor's own folder instead of the current one: "
                      "$MARQUELLE_WORK_DIR, else $XDG_DATA_HOME/marquelle/work, made on the "
                      "first start with starting defaults and the demo show.");
    parser.addOptions({help, version, ownFolder});
    parser.addPositionalArgument("FILE", "A show (*.PRS) to open at start, as File > Open would.",
                                 "[FILE]");

    StartRequest request;
    // parse() does not exit on its own as process() would, so help, version and refusals are
    // handled below and reported through exitStatus.
    const bool understood = parser.parse(argumentList);
    if (understood && parser.isSet(help)) {
        printLine(stdout, parser.helpText());
        request.exitStatus = 0;
    } else if (understood && parser.isSet(version)) {
        std::fputs(platform::versionText("marquelle").c_str(), stdout);
        request.exitStatus = 0;
    } else if (!understood || parser.positionalArguments().size() > 1) {
        printLine(stderr, QString::fromStdString(programName) + ": " + refusal(parser));
        printLine(stderr, QString::fromStdString(platform::tryHelpLine(programName)));
        request.exitStatus = exitUsage;
    } else {
        // The file stays as given here; prepareStart makes it absolute.
        request.ownFolder = parser.isSet(ownFolder);
        if (!parser.positionalArguments().isEmpty()) {
            request.file = fs::path(
                givenBytes(parser.positionalArguments().front(), argumentCount, arguments));
        }
    }
    return request;
}

std::string noDisplayLine() {
    const std::string_view display = environment("DISPLAY");
    std::string line = "marquelle: cannot open a display (";
    // DISPLAY unset gives "marquelle: cannot open a display (DISPLAY is not set)"; DISPLAY=:0
    // gives "(DISPLAY=":0")".
    line += display.empty() ? "DISPLAY is not set" : "DISPLAY=\"" + std::string(display) + "\"";
    if (const std::string_view wayland = environment("WAYLAND_DISPLAY"); !wayland.empty()) {
        line += ", WAYLAND_DISPLAY=\"" + std::string(wayland) + "\"";
    }
    return line + ")";
}

bool displayIsMissing() {
    const std::string_view platforms = environment("QT_QPA_PLATFORM");
    // A list of platforms is tried in turn: only the first matters here.
    const std::string_view platform = platforms.substr(0, platforms.find(';'));
    // Only X11 is judged: another platform named, or none named while WAYLAND_DISPLAY is set, is
    // left to the toolkit to try.
    if (!platform.empty() && platform != "xcb") {
        return false;
    }
    if (platform.empty() && !environment("WAYLAND_DISPLAY").empty()) {
        return false;
    }
    return environment("DISPLAY").empty();
}

fs::path ownWorkFolder() {
    if (const std::string_view chosen = environment("MARQUELLE_WORK_DIR"); !chosen.empty()) {
        // A relative MARQUELLE_WORK_DIR is made absolute against the current folder at the time of
        // the call.
        return fs::absolute(fs::path(chosen));
    }
    // A relative XDG_DATA_HOME is invalid and is ignored, as the base directory rules say.
    const fs::path dataHome = environment("XDG_DATA_HOME");
    const fs::path base = dataHome.is_absolute() ? dataHome : homeFolder() / ".local" / "share";
    return base / "marquelle" / "work";
}

std::optional<std::string> prepareWorkFolder(const fs::path& folder, const fs::path& seed) {
    std::error_code error;
    // The folder is made even when no seed is known; `made` is true only when this call created
    // it.
    const bool made = fs::create_directories(folder, error);
    if (error) {
        return "cannot make the working folder " + folder.string() + ": " + error.message();
    }
    if (seed.empty()) {
        return "the program's data folder, which holds the starting files, cannot be found";
    }
    // The starting files are copied only into a folder made just now, so an existing work folder
    // keeps its own shows.
    if (made) {
        fs::copy(seed, folder, fs::copy_options::recursive | fs::copy_options::skip_existing,
                 error);
        if (error) {
            return "cannot copy the starting files from " + seed.string() + " into " +
                   folder.string() + ": " + error.message();
        }
    }
    // Found ignoring case, so a defaults file named in other letters counts as present.
    if (findFileIgnoringCase(folder, defaultsFileName)) {
        return std::nullopt;
    }
    const auto defaults = findFileIgnoringCase(seed, defaultsFileName);
    if (!defaults) {
        return "no starting defaults (" + std::string(defaultsFileName) + ") in " + seed.string();
    }
    // A missing defaults file is restored from the seed under its exact name, even in an older
    // folder.
    fs::copy_file(*defaults, folder / defaultsFileName, error);
    if (error) {
        return "cannot copy the starting defaults into " + folder.string() + ": " + error.message();
    }
    return std::nullopt;
}

// The command line comes first, so help and version work without a display; the display check
// comes before any folder is made.
StartRequest prepareStart(int argumentCount, char** arguments) {
    StartRequest request = readCommandLine(argumentCount, arguments);
    if (request.exitStatus) {
        return request;
    }
    if (displayIsMissing()) {
        std::fprintf(stderr, "%s\n", noDisplayLine().c_str());
        request.exitStatus = exitFailed;
        return request;
    }
    std::error_code error;
    if (request.file) {
        // Resolved before the current folder changes below, so a relative FILE names a file in the
        // folder the editor was started from; lexically_normal removes "." and ".." parts.
        request.file = fs::absolute(*request.file, error).lexically_normal();
    }
    if (request.ownFolder) {
        const fs::path folder = ownWorkFolder();
        const fs::path data = platform::dataDirectory();
        std::optional<std::string> problem =
            prepareWorkFolder(folder, data.empty() ? fs::path() : data / "demo");
        // Moves into the folder when it exists even after a problem; the problem is printed but
        // the start goes on, since exitStatus stays unset.
        if (!problem || fs::exists(folder, error)) {
            fs::current_path(folder, error);
            if (error) {
                problem = "cannot work in " + folder.string() + ": " + error.message();
            }
        }
        if (problem) {
            std::fprintf(stderr, "marquelle: %s\n", problem->c_str());
        }
    }
    return request;
}

std::unique_ptr<QApplication> openDisplay(int& argumentCount, char** arguments) {
    // The handler is in place only while the application object is made, where a display that
    // cannot be opened reports a fatal message.
    const QtMessageHandler previous = qInstallMessageHandler(holdMessageOrEnd);
    auto application = std::make_unique<QApplication>(argumentCount, arguments);
    qInstallMessageHandler(previous);
    std::vector<HeldMessage> held;
    {
        const std::lock_guard lock(heldMessagesLock);
        held.swap(heldMessages);
    }
    // Held messages are replayed to the earlier handler only after it is back in place; with no
    // earlier handler they are dropped.
    for (const HeldMessage& message : held) {
        // The replayed context carries only the category, with no file, line or function.
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        if (previous != nullptr) {
            previous(message.type, context, message.text);
        }
    }
    return application;
}

} // namespace marquelle::editor
