// The folder in a dialog's answer, the same for every system's dialog (the dialog
// processes: pick_folder_posix.cpp, pick_folder_windows.cpp).
#include "find/pick_folder.h"

#include "core/text.h"

std::string dialogAnswer(std::string_view out) {
  std::string dir = text::trim(out);
  // Counting bytes instead of characters changes nothing: a single character of
  // several bytes is never a separator.
  if (dir.size() < 2) return dir;
  while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}
