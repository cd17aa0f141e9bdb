// Test helper: a UI Automation client, as a screen reader is one, through the
// functions of uiautomationcore.dll that Wine 8 has (it has no CUIAutomation
// object): UiaNodeFromHandle, UiaFind, UiaGetPropertyValue, UiaGetPatternProvider.
//   uia-client TITLE list          every element below the window whose title is
//                                  exactly TITLE, in the tree's order, one a line:
//                                  "TYPE<TAB>NAME<TAB>STATES<TAB>L,T,W,H<TAB>ID" in
//                                  UTF-8 (TYPE the control type's id, STATES
//                                  "enabled"/"disabled" and ",focused", ",on"/",off"
//                                  for a toggle; the rectangle in screen pixels)
//   uia-client TITLE invoke NAME   invokes the element named NAME (Invoke pattern)
//   uia-client TITLE toggle NAME   toggles the element named NAME (Toggle pattern)
//   uia-client TITLE focus SECONDS prints "focus NAME" for each focus-changed
//                                  event below the window, as it comes, for SECONDS;
//                                  "listening" once it listens
// Exit code 0 when done, 1 when something is not as asked (no such window or
// element, an error), 77 when this system's UI Automation lacks a function that
// the command needs (the reason on stderr: Wine exports some only as stubs).
#include <windows.h>
// shellapi.h and ole2.h build on windows.h.
#include <ole2.h>
#include <shellapi.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// The client side of uiautomationcore.dll as Microsoft documents it
// (UIAutomationCoreApi.h), which the headers of mingw-w64 10 lack: under names of
// this file's own, so that no header's declarations meet these.
namespace uia {

using Node = struct NodeTag*;
using Pattern = struct PatternTag*;

enum condition : int { conditionTrue = 0 };
struct Condition {
  condition type;
};
enum treeScope : int { scopeElement = 1, scopeSubtree = 7 };
enum elementMode : int { modeFull = 1 };
struct CacheRequest {
  Condition* view;
  treeScope scope;
  int* properties;
  int propertyCount;
  int* patterns;
  int patternCount;
  elementMode mode;
};
struct FindParams {
  int maxDepth;
  BOOL findFirst;
  BOOL excludeRoot;
  Condition* condition;
};

struct EventArgs {
  int type;
  int eventId;
};
using EventCallback = void(WINAPI*)(EventArgs* args, SAFEARRAY* data, BSTR structure);
using Event = struct EventTag*;

constexpr int invokePattern = 10000, togglePattern = 10015;
constexpr int focusChanged = 20005;
constexpr int boundingRectangle = 30001, controlType = 30003, name = 30005, hasFocus = 30008,
              isEnabled = 30010, automationId = 30011, toggleState = 30086;

}  // namespace uia

extern "C" {
HRESULT WINAPI UiaNodeFromHandle(HWND hwnd, uia::Node* node);
HRESULT WINAPI UiaFind(uia::Node node, uia::FindParams* params, uia::CacheRequest* request,
                       SAFEARRAY** data, SAFEARRAY** offsets, SAFEARRAY** structure);
HRESULT WINAPI UiaGetPropertyValue(uia::Node node, int property, VARIANT* value);
HRESULT WINAPI UiaGetPatternProvider(uia::Node node, int pattern, uia::Pattern* object);
HRESULT WINAPI UiaHUiaNodeFromVariant(VARIANT* v, uia::Node* node);
BOOL WINAPI UiaNodeRelease(uia::Node node);
BOOL WINAPI UiaPatternRelease(uia::Pattern object);
HRESULT WINAPI InvokePattern_Invoke(uia::Pattern object);
HRESULT WINAPI TogglePattern_Toggle(uia::Pattern object);
HRESULT WINAPI UiaAddEvent(uia::Node node, int eventId, uia::EventCallback callback,
                           uia::treeScope scope, int* properties, int propertyCount,
                           uia::CacheRequest* request, uia::Event* event);
HRESULT WINAPI UiaRemoveEvent(uia::Event event);
}

namespace {

constexpr int lacking = 77;

// What Wine raises when a program calls a function that it exports only as a
// stub; its first two parameters name the DLL and the function.
constexpr DWORD wineStub = 0x80000100;

LONG CALLBACK onStub(EXCEPTION_POINTERS* e) {
  const EXCEPTION_RECORD* r = e->ExceptionRecord;
  if (r->ExceptionCode != wineStub || r->NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
  std::fprintf(stderr, "uia-client: this system has %s.%s only as a stub\n",
               reinterpret_cast<const char*>(r->ExceptionInformation[0]),
               reinterpret_cast<const char*>(r->ExceptionInformation[1]));
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), lacking);
  return EXCEPTION_CONTINUE_SEARCH;
}

std::string utf8(const wchar_t* w, size_t n) {
  int len = WideCharToMultiByte(CP_UTF8, 0, w, int(n), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(len), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w, int(n), s.data(), len, nullptr, nullptr);
  return s;
}

void out(const std::string& s) {
  DWORD n = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), s.data(), DWORD(s.size()), &n, nullptr);
}

int fail(const std::string& why, HRESULT hr = S_OK) {
  char code[32] = "";
  if (hr != S_OK) std::snprintf(code, sizeof code, " (0x%08lx)", static_cast<unsigned long>(hr));
  std::fprintf(stderr, "uia-client: %s%s\n", why.c_str(), code);
  // A function this system has only as a stub answers E_NOTIMPL.
  return hr == E_NOTIMPL ? lacking : 1;
}

struct Variant {
  VARIANT v;
  Variant() { VariantInit(&v); }
  ~Variant() { VariantClear(&v); }
};

std::string text(uia::Node n, int property) {
  Variant v;
  if (FAILED(UiaGetPropertyValue(n, property, &v.v)) || v.v.vt != VT_BSTR || !v.v.bstrVal)
    return "";
  return utf8(v.v.bstrVal, SysStringLen(v.v.bstrVal));
}

// An integer or a boolean property; `none` when the element has no such value.
long number(uia::Node n, int property, long none) {
  Variant v;
  if (FAILED(UiaGetPropertyValue(n, property, &v.v))) return none;
  if (v.v.vt == VT_I4) return v.v.lVal;
  if (v.v.vt == VT_BOOL) return v.v.boolVal ? 1 : 0;
  return none;
}

std::string rectangle(uia::Node n) {
  Variant v;
  if (FAILED(UiaGetPropertyValue(n, uia::boundingRectangle, &v.v)) ||
      v.v.vt != (VT_ARRAY | VT_R8) || !v.v.parray)
    return "-";
  double* d = nullptr;
  if (v.v.parray->rgsabound[0].cElements != 4 ||
      FAILED(SafeArrayAccessData(v.v.parray, reinterpret_cast<void**>(&d))))
    return "-";
  std::string s;
  for (int i = 0; i < 4; i++) s += (i ? "," : "") + std::to_string(std::lround(d[i]));
  SafeArrayUnaccessData(v.v.parray);
  return s;
}

// Every element, asking for no property: the request of a search and of an event.
uia::Condition all{uia::conditionTrue};
uia::CacheRequest everything{&all, uia::scopeElement, nullptr, 0, nullptr, 0, uia::modeFull};

// The nodes of a request's data (one column, as no property was asked for).
void nodesIn(SAFEARRAY* data, std::vector<uia::Node>& found) {
  VARIANT* cells = nullptr;
  ULONG count = 1;
  for (UINT d = 0; d < SafeArrayGetDim(data); d++) count *= data->rgsabound[d].cElements;
  if (FAILED(SafeArrayAccessData(data, reinterpret_cast<void**>(&cells)))) return;
  for (ULONG i = 0; i < count; i++) {
    uia::Node n = nullptr;
    if (SUCCEEDED(UiaHUiaNodeFromVariant(&cells[i], &n)) && n) found.push_back(n);
  }
  SafeArrayUnaccessData(data);
}

// The elements below the window's, in the tree's order. Empty and an error when
// UiaFind fails.
HRESULT descendants(uia::Node root, std::vector<uia::Node>& found) {
  uia::FindParams params{-1, FALSE, TRUE, &all};
  SAFEARRAY *data = nullptr, *offsets = nullptr, *structure = nullptr;
  HRESULT hr = UiaFind(root, &params, &everything, &data, &offsets, &structure);
  if (FAILED(hr)) return hr;
  if (data) {
    nodesIn(data, found);
    SafeArrayDestroy(data);
  }
  if (offsets) SafeArrayDestroy(offsets);
  if (structure) SafeArrayDestroy(structure);
  return S_OK;
}

std::string line(uia::Node n) {
  std::string states = number(n, uia::isEnabled, 1) ? "enabled" : "disabled";
  if (number(n, uia::hasFocus, 0)) states += ",focused";
  long toggle = number(n, uia::toggleState, -1);
  if (toggle >= 0) states += toggle ? ",on" : ",off";
  return std::to_string(number(n, uia::controlType, 0)) + "\t" + text(n, uia::name) + "\t" +
         states + "\t" + rectangle(n) + "\t" + text(n, uia::automationId) + "\n";
}

// Runs a pattern's one action on the element named `name`.
int act(const std::vector<uia::Node>& nodes, const std::string& name, int pattern,
        HRESULT(WINAPI* run)(uia::Pattern)) {
  for (uia::Node n : nodes) {
    if (text(n, uia::name) != name) continue;
    uia::Pattern p = nullptr;
    HRESULT hr = UiaGetPatternProvider(n, pattern, &p);
    if (FAILED(hr)) return fail("UiaGetPatternProvider on " + name, hr);
    if (!p) return fail(name + " has no such pattern");
    hr = run(p);
    UiaPatternRelease(p);
    return FAILED(hr) ? fail("the pattern's action on " + name, hr) : 0;
  }
  return fail("no element named " + name);
}

// Prints the name of each element that the focus moves to.
void WINAPI onFocus(uia::EventArgs*, SAFEARRAY* data, BSTR) {
  if (!data) return;
  std::vector<uia::Node> nodes;
  nodesIn(data, nodes);
  if (!nodes.empty()) out("focus " + text(nodes[0], uia::name) + "\n");
  for (uia::Node n : nodes) UiaNodeRelease(n);
}

int listen(uia::Node root, int seconds) {
  uia::Event event = nullptr;
  HRESULT hr = UiaAddEvent(root, uia::focusChanged, onFocus, uia::scopeSubtree, nullptr, 0,
                           &everything, &event);
  if (FAILED(hr)) return fail("UiaAddEvent", hr);
  out("listening\n");
  Sleep(DWORD(seconds) * 1000);
  UiaRemoveEvent(event);
  return 0;
}

}  // namespace

int main() {
  AddVectoredExceptionHandler(1, onStub);
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 3) return fail("usage: uia-client TITLE list|invoke NAME|toggle NAME");
  std::wstring cmd = argv[2];
  std::string target = argc > 3 ? utf8(argv[3], wcslen(argv[3])) : "";
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);

  HWND w = FindWindowW(nullptr, argv[1]);
  if (!w) return fail("no window titled " + utf8(argv[1], wcslen(argv[1])));
  uia::Node root = nullptr;
  HRESULT hr = UiaNodeFromHandle(w, &root);
  if (FAILED(hr) || !root) return fail("UiaNodeFromHandle", hr);
  // The focus events need no search of the tree; the other commands do.
  std::vector<uia::Node> nodes;
  if (cmd != L"focus") {
    hr = descendants(root, nodes);
    if (FAILED(hr)) return fail("UiaFind", hr);
  }

  int code = 0;
  if (cmd == L"list") {
    for (uia::Node n : nodes) out(line(n));
  } else if (cmd == L"invoke") {
    code = act(nodes, target, uia::invokePattern, InvokePattern_Invoke);
  } else if (cmd == L"focus") {
    code = listen(root, _wtoi(argc > 3 ? argv[3] : L"10"));
  } else if (cmd == L"toggle") {
    code = act(nodes, target, uia::togglePattern, TogglePattern_Toggle);
  } else {
    code = fail("unknown command");
  }
  for (uia::Node n : nodes) UiaNodeRelease(n);
  UiaNodeRelease(root);
  return code;
}
