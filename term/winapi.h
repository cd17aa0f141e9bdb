// Small helpers over the Windows API shared by the runner's Windows files:
// text conversion, system messages, owned handles, attribute lists and
// environment blocks.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace term {

// UTF-8 to UTF-16 and back.
std::wstring Widen(std::string_view s);
std::string Narrow(std::wstring_view s);

// The system's message for an error code (or HRESULT), without the line break.
std::string SystemMessage(DWORD code);

// An owned handle, closed when it goes out of scope.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Handle(Handle&& o) noexcept : h_(o.release()) {}
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) {
      Close();
      h_ = o.release();
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }

  HANDLE get() const { return h_; }
  // For functions that hand back a new handle.
  HANDLE* put() {
    Close();
    return &h_;
  }
  HANDLE release() {
    HANDLE h = h_;
    h_ = nullptr;
    return h;
  }
  void Close() {
    if (h_) CloseHandle(h_);
    h_ = nullptr;
  }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HANDLE h_ = nullptr;
};

// A process attribute list for CreateProcessW, deleted when it goes out of scope.
class AttributeList {
 public:
  AttributeList() = default;
  AttributeList(const AttributeList&) = delete;
  AttributeList& operator=(const AttributeList&) = delete;
  ~AttributeList();

  // Room for count attributes; false and err on failure.
  bool Init(DWORD count, std::string& err);
  // Sets one attribute. The value is passed as UpdateProcThreadAttribute takes
  // it and must stay valid until the process has been created.
  bool Set(DWORD_PTR attribute, void* value, size_t size, std::string& err);
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

 private:
  std::vector<char> buf_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// An inheritable handle on the NUL device, for reading and writing.
Handle OpenNul();

// True when this process runs under Wine (its ntdll has wine_get_version).
bool UnderWine();

// This process's environment as "NAME=value" entries.
std::vector<std::string> CurrentEnvironment();

// An environment block for CreateProcessW with CREATE_UNICODE_ENVIRONMENT: each
// entry ended by a NUL, and one more NUL after the last.
std::wstring EnvironmentBlock(const std::vector<std::string>& env);

}  // namespace term
