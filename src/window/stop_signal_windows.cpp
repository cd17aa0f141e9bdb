// The requests to end on Windows:
// - SIGINT and SIGTERM: the C runtime calls their handler on a thread of its
//   own (Ctrl+C comes through the console's control handler), not inside
//   interrupted code, so it may wake the loop itself.
// - The console's close, log-off and shut-down events, for a program that has
//   a console. The system ends the process as soon as the handler returns, and
//   about five seconds after the event in any case; so the handler raises the
//   request and then waits on its own thread for the program's own end, which
//   ends the process.
// - The session's end (WM_ENDSESSION), sent to every top-level window; the
//   session may end once the window has answered. A hidden window on a thread of
//   its own receives it and waits there the same way (the frame loop's window
//   answers at once and the loop goes on to end the program).
#include <windows.h>

#include <csignal>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/wake.h"
#include "window/stop_signal.h"

namespace {

volatile std::sig_atomic_t stopFlag = 0;
const wchar_t* const sessionWindowClass = L"zemblo-session-end";

void raiseStop() {
  stopFlag = 1;
  wakeLoop();
}

void onStopSignal(int sig) {
  raiseStop();
  std::signal(sig, onStopSignal);  // the runtime resets the handler before each call
}

// The process ends while this thread waits: the program's end ends it (or the
// system, when it takes too long).
[[noreturn]] void awaitTheEnd() {
  for (;;) Sleep(INFINITE);
}

BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      raiseStop();
      awaitTheEnd();
  }
  return FALSE;  // Ctrl+C and Ctrl+Break: the C runtime's SIGINT handling
}

LRESULT CALLBACK onSessionMessage(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_QUERYENDSESSION) return TRUE;
  if (msg == WM_ENDSESSION) {
    if (wp) {  // the session ends (not a shut-down called off)
      raiseStop();
      awaitTheEnd();
    }
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

// The hidden top-level window that hears of the session's end, and its messages.
void watchSession() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = onSessionMessage;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = sessionWindowClass;
  RegisterClassW(&wc);
  if (!CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                       wc.hInstance, nullptr))
    return;
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
}

}  // namespace

bool stopSignalled() {
  return stopFlag != 0;
}

void watchSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    try {
      std::thread(watchSession).detach();
    } catch (const std::system_error&) {
      // No thread: the session's end goes unheard and ends the program as before.
    }
  });
}
