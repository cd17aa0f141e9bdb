// Test helper: stands in for a system tool (copied as powershell.exe or
// taskkill.exe into a folder that comes first on the search path) and records
// how it was started. Every run appends to the file STAND_IN_LOG, in UTF-8:
//   run NAME          its own file name, without ".exe"
//   arg TEXT          one line per argument, as the system splits the command line
//   env NAME=VALUE    PICK_TITLE and TARGETS ("-" when unset)
//   end
// then copies the file STAND_IN_ANSWER (when there is one) to its standard
// output, waits STAND_IN_SLEEP milliseconds (when set), appends "done NAME" and
// exits 0.
#include <windows.h>
// shellapi.h builds on windows.h.
#include <shellapi.h>

#include <cstdlib>
#include <string>

namespace {

std::string utf8(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// The variable's value; none when it is unset.
bool env(const wchar_t* name, std::wstring& value) {
  DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return false;
  value.resize(n);
  n = GetEnvironmentVariableW(name, value.data(), n);
  value.resize(n);
  return true;
}

void append(const std::string& text) {
  std::wstring log;
  if (!env(L"STAND_IN_LOG", log)) return;
  HANDLE f = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD put = 0;
  WriteFile(f, text.data(), DWORD(text.size()), &put, nullptr);
  CloseHandle(f);
}

}  // namespace

int main() {
  std::wstring name(MAX_PATH, L'\0');
  DWORD len;
  while ((len = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()))) == name.size())
    name.resize(name.size() * 2);
  name.resize(len);
  name = name.substr(name.find_last_of(L"\\/") + 1);
  if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".exe") == 0)
    name.resize(name.size() - 4);

  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::string record = "run " + utf8(name) + "\n";
  for (int i = 1; i < argc; i++) record += "arg " + utf8(argv[i]) + "\n";
  for (const wchar_t* v : {L"PICK_TITLE", L"TARGETS"}) {
    std::wstring value;
    record += "env " + utf8(v) + "=" + (env(v, value) ? utf8(value) : "-") + "\n";
  }
  append(record + "end\n");

  std::wstring answer;
  if (env(L"STAND_IN_ANSWER", answer)) {
    HANDLE f = CreateFileW(answer.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
      char buf[4096];
      DWORD got = 0, put = 0;
      while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0)
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), buf, got, &put, nullptr);
      CloseHandle(f);
    }
  }
  std::wstring sleep;
  if (env(L"STAND_IN_SLEEP", sleep)) Sleep(DWORD(std::wcstoul(sleep.c_str(), nullptr, 10)));
  append("done " + utf8(name) + "\n");
  return 0;
}
