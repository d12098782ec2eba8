// The demo's command line: how it shows (fullscreen, the desktop's own mode, a window, or a window it is
// given as a screensaver), how deep its sponge goes and whether it plays its soundtrack. Read before any
// window opens.
#pragma once

#include "scene/cube.h"
#include "scene/picture.h"

#include <string>
#include <vector>

// Where the picture goes.
enum class Stage {
    fullscreen, // a fullscreen mode of the picture's design size, letterboxed where the screen has none
    desktop,    // fullscreen at the desktop's own size: the screen's mode untouched
    window,     // a window of its own, which can be resized
    hosted,     // a window another program made and named, as screensavers are given
};

struct DemoOptions {
    Stage stage = Stage::fullscreen;
    Stage fullscreenKind = Stage::fullscreen; // what F11 and Alt+Enter switch to from a window
    unsigned width = designWidth;             // the window's size, for Stage::window
    unsigned height = designHeight;
    unsigned long hostWindow = 0; // the window to draw into, for Stage::hosted
    int level = demoLevel;        // the sponge's, from lowestLevel to highestLevel
    bool sound = true;
    bool showFrameRate = false;   // frames a second in the band above the sponge
    bool singleList = false;      // every cube every frame, from one display list: the reference
    bool endsOnInput = false;     // a screensaver shown full: any key, click or move of the mouse ends it
    bool nothingToSet = false;    // a screensaver asked for its settings: it has none
};

// A command line read: options to run with, a request for help or the
// version, or what is wrong with it.
struct DemoCommandLine {
    DemoOptions options;
    bool helpWanted = false;
    bool versionWanted = false;
    std::string error; // empty when the command line is good
};

// The arguments after the program's name. `screensaverWindow` is the value
// of XSCREENSAVER_WINDOW, or null when it is not set: --root draws into it.
DemoCommandLine parseDemoCommandLine(const std::vector<std::string>& arguments, const char* screensaverWindow);

// The arguments a Windows screensaver is started with, after the program's
// name: /s shows it full, /p HWND draws it into a preview window, /c or
// nothing asks for its settings. Case does not matter, and the window's
// handle may follow after a space or a colon.
DemoCommandLine parseScreensaverCommandLine(const std::vector<std::string>& arguments);

std::string demoUsage();
