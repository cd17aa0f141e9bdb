// The process's own side of the command line and the console, where the
// systems differ: the words it was started with, where usage and fatal texts
// go, and the console a setup's output needs under Wine.
#pragma once

#include <string>
#include <vector>

// The command line as UTF-8 words, the program path first. Windows: read from
// the UTF-16 command line, since argv holds the ANSI code page's form there and
// loses every character outside it. Elsewhere argv itself.
std::vector<std::string> commandWords(int argc, char** argv);

// Windows: a program of the Windows subsystem started from a console has no
// standard output or error of its own; this attaches to the parent's console
// (when there is one) and points the unset streams at it, so that what is written
// there next shows in that console. Streams already redirected stay as they are.
// Elsewhere nothing.
void useParentConsole();

// Called before a setup starts. Under Wine a pseudo console passes its program's
// output on only when the calling process has a console of its own, so there the
// process gets a new console (once). On Windows itself and elsewhere nothing.
void consoleForSetup();
