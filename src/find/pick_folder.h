// The system's folder dialog, started as a process of its own.
#pragma once

#include <string>
#include <string_view>

#include "term.h"

// The dialog process for this system, titled title: the program, its arguments
// and its environment (this process's own, with PICK_TITLE set to title).
term::Command folderDialog(const std::string& title);

// The folder in a dialog's answer: white space trimmed, then, when at least 2
// characters remain, every trailing "/" and "\" removed. Empty for a cancel.
std::string dialogAnswer(std::string_view out);
