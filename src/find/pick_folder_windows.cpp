// The folder dialog on Windows: Windows Forms' folder browser, shown by a hidden
// PowerShell. The title travels in the environment, never on the command line.
#include "find/pick_folder.h"

namespace {

const char* const script =
    "Add-Type -AssemblyName System.Windows.Forms; "
    "$d = New-Object System.Windows.Forms.FolderBrowserDialog; "
    "$d.Description = $env:PICK_TITLE; "
    "if ($d.ShowDialog() -eq 'OK') { $d.SelectedPath }";

}  // namespace

term::Command folderDialog(const std::string& title) {
  term::Command c("powershell", {"-NoProfile", "-STA", "-Command", script});
  c.env = term::EnvWith("PICK_TITLE", title);
  c.hidden = true;
  return c;
}
