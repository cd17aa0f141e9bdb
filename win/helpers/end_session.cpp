// Test helper: tells a program that its session ends, or sends it a console's
// event, as Windows does.
//   end-session TITLE        sends WM_QUERYENDSESSION and then WM_ENDSESSION
//                            (the session ends) to every top-level window of the
//                            process whose window is titled exactly TITLE,
//                            waiting five seconds at most for each answer (a
//                            program may keep the last one until it has ended);
//                            exit code 0 when every window agreed to the end,
//                            1 when one refused
//   end-session TITLE EVENT  runs kernel32's CtrlRoutine with the console event
//                            EVENT (2 the console closed, 5 log-off, 6 shut-down)
//                            on a new thread of that process, as the console
//                            does; exit code 0 once it started
// Exit code 2 when there is no such window, 3 when the event cannot be sent.
#include <windows.h>
// shellapi.h builds on windows.h.
#include <shellapi.h>

#include <cwchar>
#include <vector>

namespace {

struct Search {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK collect(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<Search*>(p);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid == s->pid) s->found.push_back(w);
  return TRUE;
}

int endSession(DWORD pid) {
  Search s{pid, {}};
  EnumWindows(collect, reinterpret_cast<LPARAM>(&s));
  DWORD_PTR agreed = 0;
  for (HWND w : s.found) {
    if (SendMessageTimeoutW(w, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000,
                            &agreed) &&
        !agreed)
      return 1;
  }
  for (HWND w : s.found)
    SendMessageTimeoutW(w, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000, &agreed);
  return 0;
}

int sendEvent(DWORD pid, DWORD event) {
  // kernel32 lies at the same address in every process of the session.
  auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CtrlRoutine")));
  HANDLE process = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION |
                                   PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ,
                               FALSE, pid);
  if (!routine || !process) return 3;
  HANDLE t = CreateRemoteThread(process, nullptr, 0, routine,
                                reinterpret_cast<void*>(uintptr_t(event)), 0, nullptr);
  if (!t) return 3;
  CloseHandle(t);
  CloseHandle(process);
  return 0;
}

}  // namespace

int main() {
  int n = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!args || n < 2 || n > 3) return 4;
  HWND w = FindWindowW(nullptr, args[1]);
  DWORD pid = 0;
  if (!w || !GetWindowThreadProcessId(w, &pid)) return 2;
  return n == 2 ? endSession(pid) : sendEvent(pid, DWORD(std::wcstoul(args[2], nullptr, 10)));
}
