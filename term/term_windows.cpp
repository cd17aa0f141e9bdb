// The runner on Windows: the program runs in a pseudo console of 250 columns by
// 50 rows, fed through two anonymous pipes ("conin" and "conout"), with NUL as
// its standard input, and inside a job object so that Kill reaches everything
// it started, orphans included.
#include "term_windows.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "exit_signal.h"
#include "lookpath.h"
#include "quote.h"
#include "read_fail.h"
#include "registry.h"
#include "term.h"
#include "winapi.h"

namespace term {
namespace {

constexpr SHORT kColumns = 250, kRows = 50;                // the packed COORD 0x003200FA
constexpr DWORD_PTR kPseudoConsoleAttribute = 0x00020016;  // PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE

using Hpc = void*;  // HPCON

// The pseudo-console functions, looked up at run time: they exist only from
// Windows 10 1809 on, and a missing import would keep the whole program from
// starting on older systems.
struct ConsoleApi {
  HRESULT(WINAPI* create)(COORD, HANDLE, HANDLE, DWORD, Hpc*) = nullptr;
  void(WINAPI* close)(Hpc) = nullptr;
};

template <class F>
F Lookup(HMODULE module, const char* name) {
  // Through void (*)(), which converts to any function type without a warning.
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

const ConsoleApi& Console() {
  static const ConsoleApi api = [] {
    ConsoleApi a;
    if (HMODULE kernel = GetModuleHandleW(L"kernel32.dll")) {
      a.create = Lookup<decltype(a.create)>(kernel, "CreatePseudoConsole");
      a.close = Lookup<decltype(a.close)>(kernel, "ClosePseudoConsole");
    }
    return a;
  }();
  return api;
}

// A pseudo console, closed when it goes out of scope.
class PseudoConsole {
 public:
  PseudoConsole() = default;
  explicit PseudoConsole(Hpc h) : h_(h) {}
  PseudoConsole(PseudoConsole&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  PseudoConsole& operator=(PseudoConsole&& o) noexcept {
    if (this != &o) {
      Close();
      h_ = std::exchange(o.h_, nullptr);
    }
    return *this;
  }
  ~PseudoConsole() { Close(); }

  Hpc get() const { return h_; }
  // Ends the console; its side of the output pipe closes, so the reader sees
  // the end of the stream once it has read what came before.
  void Close() {
    if (h_) Console().close(h_);
    h_ = nullptr;
  }

 private:
  Hpc h_ = nullptr;
};

// A pseudo console over the read end of the input pipe and the write end of
// the output pipe (it keeps references of its own to both); false and the
// reason on failure.
bool OpenConsole(HANDLE input, HANDLE output, PseudoConsole& console, std::string& why) {
  const ConsoleApi& api = Console();
  if (!api.create || !api.close) {
    why = SystemMessage(ERROR_PROC_NOT_FOUND);
    return false;
  }
  Hpc h = nullptr;
  HRESULT hr = api.create(COORD{kColumns, kRows}, input, output, 0, &h);
  if (FAILED(hr)) {
    why = SystemMessage(static_cast<DWORD>(hr));
    return false;
  }
  console = PseudoConsole(h);
  return true;
}

// This process's standard handle `which` when it is a console's (a character
// device: under Wine GetConsoleMode refuses the handles AllocConsole made, yet
// they work); null otherwise.
HANDLE ConsoleHandle(DWORD which) {
  HANDLE h = GetStdHandle(which);
  return h && h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_CHAR ? h : nullptr;
}

// What the waiter thread, the Proc and Kill share about one started program.
struct Started {
  ExitSignal exit;  // raised by the waiter with the exit code
  Handle job;       // the program's job; null when it could not be put in one
};

Registry<Started>& Programs() {
  static Registry<Started> r;
  return r;
}

class ConsoleProc final : public Proc {
 public:
  ConsoleProc(Handle conin, Handle conout, DWORD pid, std::shared_ptr<Started> started,
              std::thread waiter)
      : conin_(std::move(conin)),
        conout_(std::move(conout)),
        started_(std::move(started)),
        waiter_(std::move(waiter)) {
    Pid = pid;
  }
  ~ConsoleProc() override {
    if (waiter_.joinable()) waiter_.detach();
  }

  long Read(char* buf, size_t n, std::string* err) override {
    if (!conout_) return ReadFailed(err, "read conout: the stream is closed");
    DWORD want = static_cast<DWORD>(std::min<size_t>(n, 1u << 30)), got = 0;
    while (true) {
      if (ReadFile(conout_.get(), buf, want, &got, nullptr)) {
        if (got > 0 || want == 0) return static_cast<long>(got);
        continue;  // an empty write on the other side is not the end
      }
      DWORD e = GetLastError();
      if (e == ERROR_BROKEN_PIPE) return 0;  // the console has closed its side
      return ReadFailed(err, "read conout: " + SystemMessage(e));
    }
  }

  long Write(const char* buf, size_t n) override {
    size_t done = 0;
    while (done < n && conin_) {
      DWORD put = 0;
      DWORD chunk = static_cast<DWORD>(std::min<size_t>(n - done, 1u << 30));
      if (!WriteFile(conin_.get(), buf + done, chunk, &put, nullptr)) return -1;
      done += put;
    }
    return done == n ? static_cast<long>(n) : -1;
  }

  uint64_t Wait() override {
    uint64_t code = started_->exit.Await();
    conin_.Close();
    conout_.Close();
    if (waiter_.joinable()) waiter_.join();
    return code;
  }

 private:
  Handle conin_, conout_;
  std::shared_ptr<Started> started_;
  std::thread waiter_;
};

// The waiter thread: waits for the program, keeps its exit code, closes the
// process handle and then the console (which ends the output stream), and
// raises the signal. The code is the system's unsigned 32-bit value widened
// without sign: 0xC000013A comes back as 3221225786.
void Watch(Handle process, PseudoConsole console, std::shared_ptr<Started> started) {
  WaitForSingleObject(process.get(), INFINITE);
  DWORD code = 0;
  if (!GetExitCodeProcess(process.get(), &code)) code = 0;
  process.Close();
  console.Close();
  started->exit.Raise(static_cast<uint64_t>(code));
}

// Waits until the job has no process left, for ten seconds at most.
void AwaitEmpty(HANDLE job) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info;
  while (QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info,
                                   nullptr) &&
         info.ActiveProcesses > 0 && std::chrono::steady_clock::now() < deadline) {
    Sleep(10);
  }
}

}  // namespace

std::unique_ptr<Proc> Start(const std::string& dir, const std::string& name,
                            const std::vector<std::string>& args, std::string& err) {
  std::string path = LookPath(name, dir, err);
  if (path.empty()) return nullptr;
  Handle ptyIn, conin, conout, ptyOut;
  if (!CreatePipe(ptyIn.put(), conin.put(), nullptr, 0) ||
      !CreatePipe(conout.put(), ptyOut.put(), nullptr, 0)) {
    err = SystemMessage(GetLastError());
    return nullptr;
  }
  PseudoConsole console;
  std::string why;
  bool opened = OpenConsole(ptyIn.get(), ptyOut.get(), console, why);
  ptyIn.Close();  // the console holds its own references
  ptyOut.Close();
  if (!opened) {
    err = "no pseudo console (Windows 10 1809 or later is needed): " + why;
    return nullptr;
  }

  // The program's standard input is NUL: nothing answers its questions, so a
  // read ends at once instead of waiting for ever. (Closing the input pipe
  // instead would not do: a pseudo console whose input breaks ends, and its
  // programs with it.) It is the only handle the program inherits.
  Handle nul = OpenNul();
  if (!nul) {
    err = SystemMessage(GetLastError());
    return nullptr;
  }
  HANDLE inherited = nul.get();
  // Needed only while the process is created; deleted on every way out.
  AttributeList attrs;
  if (!attrs.Init(2, err) || !attrs.Set(kPseudoConsoleAttribute, console.get(), sizeof(Hpc), err) ||
      !attrs.Set(PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &inherited, sizeof inherited, err)) {
    return nullptr;
  }
  STARTUPINFOEXW si = {};
  si.StartupInfo.cb = sizeof si;
  si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  si.StartupInfo.hStdInput = nul.get();
  // Output and errors stay null: Windows then gives a console program handles
  // on its pseudo console, where without the flag it could inherit ours (a
  // redirected output would swallow everything it prints). Wine 8 leaves null
  // ones null, and the program's output is lost; there they are this process's
  // own console handles (consoleForSetup gives it a console), which Wine hands
  // on as handles on the program's console.
  if (UnderWine()) {
    si.StartupInfo.hStdOutput = ConsoleHandle(STD_OUTPUT_HANDLE);
    si.StartupInfo.hStdError = ConsoleHandle(STD_ERROR_HANDLE);
  }
  si.lpAttributeList = attrs.get();

  std::vector<std::string> line = {path};
  line.insert(line.end(), args.begin(), args.end());
  std::wstring cmd = Widen(CommandLine(line));
  std::wstring wdir = Widen(dir);

  auto started = std::make_shared<Started>();
  started->job = Handle(CreateJobObjectW(nullptr, nullptr));
  // Created suspended so that it is in the job before it runs any code: then
  // everything it starts is in the job too, and Kill reaches it after its
  // parent has gone.
  DWORD flags = EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, flags, nullptr,
                      dir.empty() ? nullptr : wdir.c_str(), &si.StartupInfo, &pi)) {
    err = SystemMessage(GetLastError());
    return nullptr;
  }
  Handle process(pi.hProcess), thread(pi.hThread);
  if (started->job && !AssignProcessToJobObject(started->job.get(), process.get())) {
    started->job.Close();  // e.g. a job of ours that allows no nesting: run without
  }
  if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
    err = SystemMessage(GetLastError());
    TerminateProcess(process.get(), 1);
    return nullptr;
  }
  thread.Close();

  std::thread waiter;
  try {
    waiter = std::thread(Watch, std::move(process), std::move(console), started);
  } catch (const std::system_error& e) {
    // The handle went with the failed thread's arguments: open the process again.
    Handle again(OpenProcess(PROCESS_TERMINATE, FALSE, pi.dwProcessId));
    if (again) TerminateProcess(again.get(), 1);
    err = std::string("starting the waiter thread: ") + e.what();
    return nullptr;
  }
  Programs().Add(pi.dwProcessId, started);
  return std::make_unique<ConsoleProc>(std::move(conin), std::move(conout), pi.dwProcessId, started,
                                       std::move(waiter));
}

Command KillCommand(int64_t pid) {
  return Command("taskkill", {"/T", "/F", "/PID", std::to_string(pid)});
}

void Kill(int64_t pid) {
  if (pid <= 0) return;
  std::string err;
  KillCommand(pid).Run(nullptr, err);
  // taskkill misses processes whose parent had already exited; the job has them.
  std::shared_ptr<Started> started = Programs().Find(pid);
  if (started && started->job) {
    TerminateJobObject(started->job.get(), 1);
    AwaitEmpty(started->job.get());
  }
}

}  // namespace term
