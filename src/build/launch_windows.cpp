// Playing, opening and shortcuts on Windows: every tool starts hidden through
// term::Command; launchers start through cmd's start, files open through
// url.dll, and shortcuts are ".lnk" files made by a PowerShell script.
#include "app/app.h"
#include "build/launch.h"
#include "core/paths.h"
#include "core/text.h"
#include "core/translate.h"

term::Command playCommand(const std::string& p) {
  // The empty argument is start's window title; the launcher's name follows it.
  term::Command c("cmd", {"/c", "start", "", paths::base(p)});
  c.dir = paths::dir(p);
  return c;
}

term::Command openCommand(const std::string& path) {
  return term::Command("rundll32", {"url.dll,FileProtocolHandler", path});
}

term::Command shortcutCommand(const std::vector<std::string>& launchers) {
  // The paths travel in TARGETS, joined by "|" (which no Windows path holds),
  // so none of them is ever part of the script's text.
  static const char* script =
      "$d = [Environment]::GetFolderPath('Desktop'); foreach ($t in $env:TARGETS -split '[|]') "
      "{ $s = (New-Object -ComObject WScript.Shell).CreateShortcut((Join-Path $d "
      "([IO.Path]::GetFileNameWithoutExtension($t) + '.lnk'))); $s.TargetPath = $t; "
      "$s.WorkingDirectory = Split-Path $t; $s.Save() }";
  term::Command c("powershell", {"-NoProfile", "-Command", script});
  c.env = term::EnvWith("TARGETS", text::joinWith(launchers, "|"));
  return c;
}

void App::desktop() {
  std::string err;
  std::optional<uint64_t> code = shortcutCommand(launchers).Run(nullptr, err);
  if (!code)
    msg = tr("Could not make the shortcuts: %s", err);
  else if (*code != 0)
    // TRANSLATORS: %llu is the exit status of the script that makes the shortcuts.
    msg = tr("Could not make the shortcuts: exit status %llu", *code);
  else
    msg = tr("The shortcuts are on your desktop.");
}
