// Test helper for the runner's tests: reports what a started program sees.
//   probe size           the console's size: "WINDOWxROWS BUFFERxROWS", e.g. "250x50 250x50"
//   probe startup        its start-up record: "flags=N show=N"
//   probe args A B ...   each argument as the system splits the command line, one
//                        "[arg]" a line, in UTF-8
//   probe tree           starts "probe middle", waits for it to end, prints
//                        "leaf PID", then waits (two minutes at most)
//   probe middle         starts "probe leaf" and exits at once with the leaf's pid
//                        as its exit code: the leaf's parent is gone
//   probe chain          starts "probe leaf", prints "leaf PID" and waits for it
//   probe leaf           waits (two minutes at most)
//   probe wait FILE      waits until FILE exists (two minutes at most); exit code 1
//                        when it never came
//   probe hold FILE MS READY
//                        opens FILE for reading and writing, shared for reading
//                        only (as a virus scanner does: neither for writing nor
//                        for deletion), makes the file READY, holds FILE for MS
//                        milliseconds and closes it
#include <windows.h>
// shellapi.h builds on windows.h.
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

void print(const std::wstring& w) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD n = 0;
  if (GetConsoleMode(out, &n)) {
    WriteConsoleW(out, w.data(), DWORD(w.size()), &n, nullptr);
    return;
  }
  int len = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(len), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), len, nullptr, nullptr);
  WriteFile(out, s.data(), DWORD(s.size()), &n, nullptr);
}

// Starts this program again with the one argument; the process id, 0 on failure.
DWORD startSelf(const wchar_t* role, HANDLE* process) {
  std::wstring self(MAX_PATH, L'\0');
  DWORD n;
  while ((n = GetModuleFileNameW(nullptr, self.data(), DWORD(self.size()))) == self.size())
    self.resize(self.size() * 2);
  self.resize(n);
  std::wstring cmd = L"\"" + self + L"\" " + role;
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return 0;
  CloseHandle(pi.hThread);
  *process = pi.hProcess;
  return pi.dwProcessId;
}

int tree() {
  HANDLE middle = nullptr;
  if (!startSelf(L"middle", &middle)) return 2;
  WaitForSingleObject(middle, INFINITE);
  DWORD leaf = 0;
  GetExitCodeProcess(middle, &leaf);
  CloseHandle(middle);
  print(L"leaf " + std::to_wstring(leaf) + L"\n");
  Sleep(120000);
  return 0;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::wstring role = argc > 1 ? argv[1] : L"";
  if (role == L"hold" && argc > 4) {
    HANDLE h =
        CreateFileW(argv[2], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 2;
    HANDLE ready = CreateFileW(argv[4], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
    Sleep(DWORD(_wtoi(argv[3])));
    CloseHandle(h);
    return 0;
  }
  if (role == L"size") {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
      print(L"no console: error " + std::to_wstring(GetLastError()) + L"\n");
      return 1;
    }
    print(std::to_wstring(info.srWindow.Right - info.srWindow.Left + 1) + L"x" +
          std::to_wstring(info.srWindow.Bottom - info.srWindow.Top + 1) + L" " +
          std::to_wstring(info.dwSize.X) + L"x" + std::to_wstring(info.dwSize.Y) + L"\n");
    return 0;
  }
  if (role == L"startup") {
    STARTUPINFOW si = {};
    GetStartupInfoW(&si);
    print(L"flags=" + std::to_wstring(si.dwFlags) + L" show=" + std::to_wstring(si.wShowWindow) +
          L"\n");
    return 0;
  }
  if (role == L"args") {
    for (int i = 2; i < argc; i++) print(L"[" + std::wstring(argv[i]) + L"]\n");
    return 0;
  }
  if (role == L"tree") return tree();
  if (role == L"chain") {
    HANDLE leaf = nullptr;
    DWORD pid = startSelf(L"leaf", &leaf);
    if (!pid) return 2;
    print(L"leaf " + std::to_wstring(pid) + L"\n");
    WaitForSingleObject(leaf, INFINITE);
    return 0;
  }
  if (role == L"middle") {
    HANDLE leaf = nullptr;
    return int(startSelf(L"leaf", &leaf));
  }
  if (role == L"wait" && argc > 2) {
    for (int i = 0; i < 1200; i++) {
      if (GetFileAttributesW(argv[2]) != INVALID_FILE_ATTRIBUTES) return 0;
      Sleep(100);
    }
    return 1;
  }
  if (role == L"leaf") {
    Sleep(120000);
    return 0;
  }
  return 2;
}
