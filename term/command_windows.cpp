// Command on Windows: system tools start hidden (STARTF_USESHOWWINDOW with
// SW_HIDE) and without a console window of their own (CREATE_NO_WINDOW), and
// inherit only their three standard handles.
#include <climits>

#include "lookpath.h"
#include "quote.h"
#include "term.h"
#include "winapi.h"

namespace term {
namespace {

// Exit codes above INT_MAX (NTSTATUS values) come back as INT_MAX: the int
// result keeps -1 for "could not start or wait".
int ExitCodeOf(HANDLE process) {
  if (WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  if (!GetExitCodeProcess(process, &code)) return -1;
  return code > static_cast<DWORD>(INT_MAX) ? INT_MAX : static_cast<int>(code);
}

class ChildProcess final : public Command::Running {
 public:
  ChildProcess(Handle process, DWORD pid) : process_(std::move(process)) { Pid = pid; }

  int Wait() override { return process_ ? ExitCodeOf(process_.get()) : -1; }

 private:
  Handle process_;
};

// An inheritable handle on the NUL device.
Handle OpenNul() {
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  return Handle(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr));
}

// Starts c with its standard output on out (null: NUL) and its standard input
// and error on NUL. The process handle, or null and err.
Handle Launch(const Command& c, HANDLE out, DWORD& pid, std::string& err) {
  std::string path = LookPath(c.name, c.dir, err);
  if (path.empty()) return {};
  Handle nul = OpenNul();
  if (!nul) {
    err = SystemMessage(GetLastError());
    return {};
  }
  // Only these handles are inherited, whatever else is inheritable just now.
  HANDLE inherit[2] = {nul.get(), out};
  size_t count = out && out != nul.get() ? 2 : 1;
  AttributeList attrs;
  if (!attrs.Init(1, err) ||
      !attrs.Set(PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherit, count * sizeof(HANDLE), err)) {
    return {};
  }
  STARTUPINFOEXW si = {};
  si.StartupInfo.cb = sizeof si;
  si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  si.StartupInfo.hStdInput = nul.get();
  si.StartupInfo.hStdOutput = out ? out : nul.get();
  si.StartupInfo.hStdError = nul.get();
  si.lpAttributeList = attrs.get();
  DWORD flags = EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT;
  if (c.hidden) {
    si.StartupInfo.dwFlags |= STARTF_USESHOWWINDOW;
    si.StartupInfo.wShowWindow = SW_HIDE;
    flags |= CREATE_NO_WINDOW;
  }

  std::vector<std::string> line = {path};
  line.insert(line.end(), c.args.begin(), c.args.end());
  std::wstring cmd = Widen(CommandLine(line));
  std::wstring dir = Widen(c.dir);
  std::wstring env = c.env ? EnvironmentBlock(*c.env) : std::wstring();
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, flags,
                      c.env ? env.data() : nullptr, c.dir.empty() ? nullptr : dir.c_str(),
                      &si.StartupInfo, &pi)) {
    err = SystemMessage(GetLastError());
    return {};
  }
  CloseHandle(pi.hThread);
  pid = pi.dwProcessId;
  return Handle(pi.hProcess);
}

}  // namespace

Command::Command(std::string name, std::vector<std::string> args)
    : name(std::move(name)), args(std::move(args)) {}

std::unique_ptr<Command::Running> Command::Start(std::string& err) const {
  DWORD pid = 0;
  Handle process = Launch(*this, nullptr, pid, err);
  if (!process) return nullptr;
  return std::make_unique<ChildProcess>(std::move(process), pid);
}

int Command::Run(std::string* out, std::string& err) const {
  Handle read_end, write_end;
  if (out) {
    if (!CreatePipe(read_end.put(), write_end.put(), nullptr, 0) ||
        !SetHandleInformation(write_end.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
      err = SystemMessage(GetLastError());
      return -1;
    }
  }
  DWORD pid = 0;
  Handle process = Launch(*this, write_end.get(), pid, err);
  write_end.Close();  // the child's copy is the only writer now
  if (!process) return -1;
  if (out) {
    out->clear();
    char buf[65536];
    DWORD n = 0;
    while (ReadFile(read_end.get(), buf, sizeof buf, &n, nullptr)) out->append(buf, n);
  }
  return ExitCodeOf(process.get());
}

std::vector<std::string> EnvWith(const std::string& name, const std::string& value) {
  std::vector<std::string> env = CurrentEnvironment();
  std::wstring wname = Widen(name);
  std::erase_if(env, [&](const std::string& e) {
    size_t eq = e.find('=', 1);  // a name may start with '=' (the per-drive folders)
    if (eq == std::string::npos) return false;
    std::wstring n = Widen(std::string_view(e).substr(0, eq));
    return CompareStringOrdinal(n.data(), static_cast<int>(n.size()), wname.data(),
                                static_cast<int>(wname.size()), TRUE) == CSTR_EQUAL;
  });
  env.push_back(name + "=" + value);
  return env;
}

}  // namespace term
