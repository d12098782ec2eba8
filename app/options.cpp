// The demo's command line, read and checked.
#include "app/options.h"

#include "command_line/command_line.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

// An X window id or a Windows handle, decimal or hexadecimal after 0x, with
// nothing after it: never 0.
bool readWindowId(const std::string& text, unsigned long& id)
{
    // The length test leaves a bare "0x" to the decimal reading, where strtoul stops at the x and
    // the text is refused below. "0x1A" is hexadecimal, so its first two characters are skipped
    // and "1A" is read in base 16.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::size_t digits = hex ? 2 : 0;
    // strtoul would pass over a space or a sign before the digits, and take "0x-5" for a number
    if (digits >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[digits])))
        return false;
    char* end = nullptr;
    // strtoul reports a number too large for unsigned long through errno and does not clear it on
    // success, so a value left by an earlier call would refuse a good id.
    errno = 0;
    const unsigned long read = std::strtoul(text.c_str() + digits, &end, hex ? 16 : 10);
    // The end test catches what the first-digit test lets by: "ff" without 0x begins with a
    // hexadecimal digit, but base 10 reads none of it and end stays on the first f. On every
    // refusal id keeps its old value.
    if (errno != 0 || *end != '\0' || read == 0)
        return false;
    id = read;
    return true;
}

// A window's side at most: more than any screen has.
constexpr int largestWindowSide = 16384;

// What the words of a command line ask for, before they are checked against each other.
struct Asked {
    bool desktop = false;
    bool window = false;
    bool mute = false;
    bool sound = false;
    bool root = false;     // a host may add its own -root to the one it was told to give
    // Kept apart from root because a second --window-id is refused, while a repeated --root just
    // reads the same variable again.
    bool windowId = false;
};

// Reads one word, and the value after it where the option takes one. Empty, or what is wrong.
std::string readWord(const std::vector<std::string>& arguments, std::size_t& index, const char* screensaverWindow,
                     Asked& asked, DemoCommandLine& line)
{
    DemoOptions& options = line.options;
    // The word decides by exact match or through isOption; index is shared with the caller's loop,
    // so an option that takes the next word as its value can move past it.
    const std::string& word = arguments[index];
    if (word == "--help" || word == "-h")
        line.helpWanted = true;
    else if (word == "--version")
        line.versionWanted = true;
    else if (word == "--mute")
        asked.mute = true;
    else if (word == "--sound")
        asked.sound = true;
    else if (word == "--fps" || word == "-fps")
        options.showFrameRate = true;
    else if (word == "--single-list")
        options.singleList = true;
    else if (word == "--desktop")
        asked.desktop = true;
    else if (isOption(word, "--window")) {
        asked.window = true;
        // a size comes only joined: a word after --window is one of its own
        if (const std::optional<std::string> size = joinedValue(word, "--window")) {
            const std::optional<PixelSize> read = readSize(*size, largestWindowSide);
            if (!read)
                return "--window= takes a size such as 1024x768, each side from 1 to " +
                       std::to_string(largestWindowSide) + ": '" + word + "'";
            // Written only for a joined size that passed the check; a plain --window leaves the
            // size that options already holds.
            options.width = unsigned(read->width);
            options.height = unsigned(read->height);
        }
    } else if (word == "--root" || word == "-root") {
        asked.root = true;
        // A null pointer must be refused before readWindowId, whose std::string parameter cannot
        // be built from one. A variable that is set but empty gets through here and is refused
        // there.
        if (!screensaverWindow)
            return word + " draws into the window that XSCREENSAVER_WINDOW names, and it is not set";
        if (!readWindowId(screensaverWindow, options.hostWindow))
            return std::string("XSCREENSAVER_WINDOW must be a window id, decimal or 0x hexadecimal: '") +
                   screensaverWindow + "'";
    } else if (isOption(word, "--level") || isOption(word, "-level")) {
        // xscreensaver hands on its settings with one dash
        const std::string name = isOption(word, "--level") ? "--level" : "-level";
        // A missing value goes on as an empty string, and whatever readLevelValue returns becomes
        // this word's error, with empty meaning the level was accepted.
        return readLevelValue(optionValue(arguments, index, name).value_or(""), options.level);
    } else if (isOption(word, "--window-id")) {
        if (asked.windowId)
            return "one window to draw into: --window-id once";
        asked.windowId = true;
        // With no value the id is empty, which readWindowId refuses, so a missing id and a
        // malformed one end in the same message.
        const std::string id = optionValue(arguments, index, "--window-id").value_or("");
        if (!readWindowId(id, options.hostWindow))
            return "--window-id takes a window id, decimal or 0x hexadecimal: '" + id + "'";
    } else if (!word.empty() && word[0] == '-')
        return "unknown option '" + word + "'";
    else
        return "'" + word + "' is not an option; lattice_spin takes no other arguments";
    return "";
}

// The stage and the sound that the options, read together, ask for.
std::string settle(const Asked& asked, DemoOptions& options)
{
    const bool hosted = asked.root || asked.windowId;
    // Both options write hostWindow, so without this refusal the later one on the command line
    // would win silently.
    if (asked.root && asked.windowId)
        return "one window to draw into: --root or --window-id";
    if (hosted && (asked.desktop || asked.window))
        return "--root and --window-id draw into a window they are given; --desktop and --window open one";
    // Settled even when the demo starts in a window, because switching stages goes to this kind:
    // --desktop --window opens a window, and F11 then gives Stage::desktop.
    options.fullscreenKind = asked.desktop ? Stage::desktop : Stage::fullscreen;
    options.stage = hosted ? Stage::hosted : asked.window ? Stage::window : options.fullscreenKind;
    // a screensaver that played music whenever the screen blanked would surprise people
    options.sound = hosted ? asked.sound : !asked.mute;
    return "";
}

// "/p:1234" and "/P" alike: the letter after the slash, lower case, and what follows a colon.
bool readSwitch(const std::string& word, char& letter, std::string& attached)
{
    if (word.size() < 2 || (word[0] != '/' && word[0] != '-'))
        return false;
    letter = char(std::tolower(static_cast<unsigned char>(word[1])));
    // Only a colon may follow the letter, so "/screen" is refused rather than read as /s. The
    // letter is already written by then, and the caller must not use it after false.
    if (word.size() > 2 && word[2] != ':')
        return false;
    // "/p:1234" gives "1234"; "/p" and "/p:" both give an empty string, which sends the caller to
    // the next argument for the handle.
    attached = word.size() > 3 ? word.substr(3) : "";
    return true;
}

} // namespace

// Reads word by word through readWord and stops at the first error. Conflicts between options wait
// for settle, once all words are known, so the order of the options does not matter there. A
// --help before a bad word stays set beside the error, and main looks at it first.
DemoCommandLine parseDemoCommandLine(const std::vector<std::string>& arguments, const char* screensaverWindow)
{
    DemoCommandLine line;
    Asked asked;
    for (std::size_t index = 0; index < arguments.size() && line.error.empty(); ++index)
        line.error = readWord(arguments, index, screensaverWindow, asked, line);
    if (line.error.empty())
        line.error = settle(asked, line.options);
    return line;
}

// Follows the switches Windows gives a screensaver: /s to run, /p with a window handle for the
// preview, /c for settings. Only the first argument is read as a switch, and a second serves only
// as a handle.
DemoCommandLine parseScreensaverCommandLine(const std::vector<std::string>& arguments)
{
    DemoCommandLine line;
    DemoOptions& options = line.options;
    options.sound = false;
    // Stays 'c' when there are no arguments, so a bare start is answered like /c.
    char letter = 'c';
    std::string handle;
    if (!arguments.empty() && !readSwitch(arguments[0], letter, handle)) {
        line.error = "unknown screensaver argument '" + arguments[0] + "'";
        return line;
    }
    // The handle may also stand apart, as in "/p 1234"; one joined by a colon takes precedence.
    if (handle.empty() && arguments.size() > 1)
        handle = arguments[1];
    if (letter == 's') {
        options.stage = Stage::desktop;
        options.endsOnInput = true;
    } else if (letter == 'p') {
        options.stage = Stage::hosted;
        if (!readWindowId(handle, options.hostWindow))
            line.error = "/p takes the handle of the window to draw into: '" + handle + "'";
    } else if (letter == 'c') {
        options.nothingToSet = true;
    } else {
        // arguments[0] exists here: with no arguments the letter is still 'c' and the branch above
        // takes it.
        line.error = "unknown screensaver argument '" + arguments[0] + "'";
    }
    return line;
}

// The level bounds, default level and window size come from the constants, but the 8000 cubes are
// written out and must be changed by hand along with demoLevel.
std::string demoUsage()
{
    const std::string size = std::to_string(designWidth) + "x" + std::to_string(designHeight);
    return "usage: lattice_spin [--desktop] [--window[=WIDTHxHEIGHT]] [--mute] [--fps]\n"
           "                    [--level N] [--single-list]\n"
           "       lattice_spin --root | --window-id ID [--sound] [--fps] [--level N]\n"
           "\n"
           "Lattice_Spin: a Menger sponge turning in green wireframe, seen from inside,\n"
           "a message waving along the bottom, and a chiptune.\n"
           "\n"
           "  --desktop        fullscreen at the desktop's own size, leaving the\n"
           "                   screen's mode as it is\n"
           "  --window[=WxH]   a window of its own, " + size + " unless a size is given\n"
           "  --mute           no soundtrack\n"
           "  --root, -root    as a screensaver, draw into the window that\n"
           "                   XSCREENSAVER_WINDOW names\n"
           "  --window-id ID   as a screensaver, draw into the window ID (decimal or\n"
           "                   0x hexadecimal)\n"
           "  --sound          play the soundtrack as a screensaver too\n"
           "  --fps, -fps      show frames a second, and the cubes drawn, above the\n"
           "                   picture\n"
           "  --level N, -level N\n"
           "                   how deep the sponge goes, from " + std::to_string(lowestLevel) + " to " +
           std::to_string(highestLevel) + ", each level\n"
           "                   twenty times the cubes of the one before; " + std::to_string(demoLevel) +
           ", the\n"
           "                   default, has 8000\n"
           "  --single-list    draw every cube every frame from one display list: the\n"
           "                   same picture, the reference its culled drawing is held to,\n"
           "                   rather than the way its first frames find cheaper here\n"
           "  --help           this text\n"
           "  --version        the version\n"
           "\n"
           "By default it opens fullscreen at " + size + ", letterboxed where the screen has\n"
           "no such mode. Escape ends it; Space or P pauses the picture, the message\n"
           "and the music, and goes on with them; F11 or Alt+Enter switch between\n"
           "fullscreen (the desktop's own mode with --desktop) and a window. While\n"
           "its window is hidden it draws nothing, and the music plays on. The\n"
           "soundtrack is anthem.ogg in the working folder. As a screensaver it is\n"
           "silent unless --sound is given, and ends when its window goes or on\n"
           "SIGTERM.\n"
           "Exit status: 0 done, 2 bad command line or no such window.\n";
}
