// The console's requests to end, delivered as the console delivers them; each in
// a child process of its own, started afresh (the request stays raised for good,
// and the handler keeps its thread until the process ends). The session's end
// needs a window, so a display: tests/windows/whole/session_end.sh shows it,
// and these events again, in the program itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <thread>

#include "window/frame_loop.h"
#include "window/stop_signal.h"

namespace {

// Ends the child with code 9 if it is still running after a minute.
void watchdog() {
  std::thread([] {
    Sleep(60000);
    std::_Exit(9);
  }).detach();
}

// A console's event as the console sends it: a new thread of the process runs
// kernel32's CtrlRoutine with the event. The thread's handle, or null.
HANDLE sendConsoleEvent(DWORD event) {
  auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CtrlRoutine")));
  if (!routine) return nullptr;
  return CreateThread(nullptr, 0, routine, reinterpret_cast<void*>(uintptr_t(event)), 0, nullptr);
}

// The close, log-off and shut-down events each raise a close request and wake a
// sleeping loop; the handler does not return (the system would end the process
// then) and the program's own end ends the process, with its own exit code (7
// here: an unheard event ends it at once with another).
TEST(StopSignalDeathTest, ConsoleCloseLogOffAndShutDownWaitForTheProgramsEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (DWORD event :
       {DWORD(CTRL_CLOSE_EVENT), DWORD(CTRL_LOGOFF_EVENT), DWORD(CTRL_SHUTDOWN_EVENT)}) {
    SCOPED_TRACE(event);
    EXPECT_EXIT(
        {
          watchdog();
          watchSignals();
          HeadlessPort sleeper;
          HANDLE handler = sendConsoleEvent(event);
          if (!handler) std::_Exit(2);
          sleeper.waitForInput();
          if (!sleeper.closeRequested()) std::_Exit(3);
          if (WaitForSingleObject(handler, 500) != WAIT_TIMEOUT) std::_Exit(4);
          std::_Exit(7);
        },
        ::testing::ExitedWithCode(7), "");
  }
}

}  // namespace
