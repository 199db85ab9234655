#pragma once

// The window's side of the program, in a library of its own that the program loads only
// when it opens a window, so that the command line starts without Qt's GUI libraries.
extern "C" {

// The name the program looks the entry up by.
#define BRACKENFOLD_WINDOW_ENTRY "brackenfold_window_main"

// Opens the window for the program's arguments and returns the exit status when it closes,
// or at once when no window can be shown. argc must live as long as the call: the
// application object keeps a reference to it.
int brackenfold_window_main(int *argc, char **argv);
using BrackenfoldWindowMain = int (*)(int *argc, char **argv);
}
