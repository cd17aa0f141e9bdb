/*
 * Wraps Windows calls for text, errors, process attributes and environments. Text crosses between
 * UTF-8 and UTF-16 in one pair of converters, which the error messages and both environment
 * functions also use. An attribute list must be initialised before attributes are set on it.
 */
#include "winapi.h"

namespace term {

std::wstring Widen(std::string_view s) {
  // The API rejects a length of zero, so empty text returns early. Passing the explicit length
  // keeps a terminating NUL out of the count: the two bytes of "é" give n = 1.
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

std::string Narrow(std::wstring_view w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                      nullptr);
  return s;
}

std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system stores a pointer to its own buffer in text, hence the cast.
  // IGNORE_INSERTS leaves placeholders such as %1 alone, as no arguments are passed.
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (n == 0 || !text) return "Windows error " + std::to_string(code);
  std::wstring_view msg(text, n);
  while (!msg.empty() && (msg.back() == L'\n' || msg.back() == L'\r' || msg.back() == L' ')) {
    msg.remove_suffix(1);
  }
  // msg only views the system's buffer, so it is converted before LocalFree.
  std::string out = Narrow(msg);
  LocalFree(text);
  return out;
}

AttributeList::~AttributeList() {
  if (list_) DeleteProcThreadAttributeList(list_);
}

bool AttributeList::Init(DWORD count, std::string& err) {
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, count, 0, &size);  // asks for the size
  buf_.resize(size);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buf_.data());
  if (size == 0 || !InitializeProcThreadAttributeList(list, count, 0, &size)) {
    err = SystemMessage(GetLastError());
    return false;
  }
  // Set only on success, so the destructor never deletes an uninitialised list. The list lives
  // inside buf_, which is freed after the destructor's body.
  list_ = list;
  return true;
}

bool AttributeList::Set(DWORD_PTR attribute, void* value, size_t size, std::string& err) {
  if (!UpdateProcThreadAttribute(list_, 0, attribute, value, size, nullptr, nullptr)) {
    err = SystemMessage(GetLastError());
    return false;
  }
  return true;
}

Handle OpenNul() {
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  return Handle(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr));
}

bool UnderWine() {
  static const bool wine = [] {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
  }();
  return wine;
}

std::vector<std::string> CurrentEnvironment() {
  std::vector<std::string> env;
  wchar_t* block = GetEnvironmentStringsW();
  if (!block) return env;
  for (const wchar_t* p = block; *p; p += wcslen(p) + 1) env.push_back(Narrow(p));
  FreeEnvironmentStringsW(block);
  return env;
}

std::wstring EnvironmentBlock(const std::vector<std::string>& env) {
  std::wstring block;
  for (const std::string& e : env) {
    block += Widen(e);
    block += L'\0';
  }
  // An empty environment still needs two NULs; {"A=1"} gives A=1 and two NULs without this.
  if (env.empty()) block += L'\0';
  block += L'\0';
  return block;
}

}  // namespace term
