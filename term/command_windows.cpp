// Command on Windows: system tools start hidden (STARTF_USESHOWWINDOW with
// SW_HIDE) and without a console window of their own (CREATE_NO_WINDOW), and
// inherit only their three standard handles.
#include "lookpath.h"
#include "quote.h"
#include "term.h"
#include "term_windows.h"
#include "winapi.h"

namespace term {
namespace {

// The full 32-bit exit code (NTSTATUS values included), or none when waiting failed.
std::optional<uint64_t> ExitCodeOf(HANDLE process) {
  if (WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  if (!GetExitCodeProcess(process, &code)) return std::nullopt;
  return static_cast<uint64_t>(code);
}

class ChildProcess final : public Command::Running {
 public:
  ChildProcess(Handle process, DWORD pid) : process_(std::move(process)) { Pid = pid; }

  std::optional<uint64_t> Wait() override {
    return process_ ? ExitCodeOf(process_.get()) : std::nullopt;
  }

 private:
  Handle process_;
};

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
  StartFlags flags = FlagsOf(c);
  STARTUPINFOEXW si = {};
  si.StartupInfo.cb = sizeof si;
  si.StartupInfo.dwFlags = flags.startup;
  si.StartupInfo.wShowWindow = flags.show;
  si.StartupInfo.hStdInput = nul.get();
  si.StartupInfo.hStdOutput = out ? out : nul.get();
  si.StartupInfo.hStdError = nul.get();
  si.lpAttributeList = attrs.get();

  std::vector<std::string> line = {path};
  line.insert(line.end(), c.args.begin(), c.args.end());
  std::wstring cmd = Widen(CommandLine(line));
  std::wstring dir = Widen(c.dir);
  std::wstring env = c.env ? EnvironmentBlock(*c.env) : std::wstring();
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, flags.creation,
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

StartFlags FlagsOf(const Command& c) {
  StartFlags f;
  f.startup = STARTF_USESTDHANDLES;
  f.creation = EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT;
  if (c.hidden) {
    f.startup |= STARTF_USESHOWWINDOW;
    f.show = SW_HIDE;
    f.creation |= CREATE_NO_WINDOW;
  }
  return f;
}

Command::Command(std::string name, std::vector<std::string> args)
    : name(std::move(name)), args(std::move(args)) {}

std::unique_ptr<Command::Running> Command::Start(std::string& err) const {
  DWORD pid = 0;
  Handle process = Launch(*this, nullptr, pid, err);
  if (!process) return nullptr;
  return std::make_unique<ChildProcess>(std::move(process), pid);
}

std::optional<uint64_t> Command::Run(std::string* out, std::string& err) const {
  Handle read_end, write_end;
  if (out) {
    if (!CreatePipe(read_end.put(), write_end.put(), nullptr, 0) ||
        !SetHandleInformation(write_end.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
      err = SystemMessage(GetLastError());
      return std::nullopt;
    }
  }
  DWORD pid = 0;
  Handle process = Launch(*this, write_end.get(), pid, err);
  write_end.Close();  // the child's copy is the only writer now
  if (!process) return std::nullopt;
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
