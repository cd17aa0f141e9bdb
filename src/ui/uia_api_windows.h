// What the UI Automation providers need beyond the headers of mingw-w64 10
// (Debian 12): those declare the element provider interfaces and the property and
// pattern ids, but not the control pattern interfaces, the control type and event
// ids or the live setting, and their UIAutomationCoreApi.h (the functions) does
// not compile as C++. Written from Microsoft's documented definitions
// (UIAutomationCore.idl, UIAutomationClient.idl): each interface's methods in the
// order of its vtable, its IID (for __uuidof) in __CRT_UUID_DECL. Headers that
// declare an interface already (newer mingw-w64) keep theirs. The import library
// of uiautomationcore.dll is made by the build from win/uiautomationcore.def.
#pragma once

#include <windows.h>
// The UI Automation headers build on windows.h and ole2.h.
#include <ole2.h>
#include <uiautomationclient.h>
#include <uiautomationcore.h>

// The ids this program uses, under names of its own (newer headers define the
// same ids as macros).
namespace uia {

// Control types.
constexpr CONTROLTYPEID button = 50000, checkBox = 50002, listItem = 50007, list = 50008,
                        progressBar = 50012, radioButton = 50013, text = 50020, window = 50032;
// Events.
constexpr EVENTID focusChanged = 20005;  // UIA_AutomationFocusChangedEventId
constexpr EVENTID liveRegionChanged = 20024;
// LiveSetting values (UIA_LiveSettingPropertyId).
constexpr int livePolite = 1;
// ToggleState values.
constexpr int toggleOff = 0, toggleOn = 1;

// The codes and ids of UIAutomationCoreApi.h, which this program does not
// include: in mingw-w64 10 it names a parameter "new", which C++ cannot read.
constexpr HRESULT notEnabled = HRESULT(0x80040200);        // UIA_E_ELEMENTNOTENABLED
constexpr HRESULT notAvailable = HRESULT(0x80040201);      // UIA_E_ELEMENTNOTAVAILABLE
constexpr HRESULT invalidOperation = HRESULT(0x80131509);  // UIA_E_INVALIDOPERATION
constexpr LONG rootObjectId = -25;                         // UiaRootObjectId
constexpr int appendRuntimeId = 3;                         // UiaAppendRuntimeId

}  // namespace uia

// The functions of uiautomationcore.dll that the providers call, as
// UIAutomationCoreApi.h declares them.
extern "C" {
BOOL WINAPI UiaClientsAreListening(void);
HRESULT WINAPI UiaHostProviderFromHwnd(HWND hwnd, IRawElementProviderSimple** provider);
HRESULT WINAPI UiaRaiseAutomationEvent(IRawElementProviderSimple* provider, EVENTID id);
LRESULT WINAPI UiaReturnRawElementProvider(HWND hwnd, WPARAM wp, LPARAM lp,
                                           IRawElementProviderSimple* provider);
}

#ifndef __IInvokeProvider_INTERFACE_DEFINED__
#define __IInvokeProvider_INTERFACE_DEFINED__
// The Invoke pattern: one action that keeps no state (a button's click).
struct DECLSPEC_NOVTABLE IInvokeProvider : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};
__CRT_UUID_DECL(IInvokeProvider, 0x54fcb24b, 0xe18e, 0x47a2, 0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75,
                0x99, 0xa2)
#endif

#ifndef __IToggleProvider_INTERFACE_DEFINED__
#define __IToggleProvider_INTERFACE_DEFINED__
enum ToggleState { ToggleState_Off = 0, ToggleState_On = 1, ToggleState_Indeterminate = 2 };
// The Toggle pattern: a control that cycles through states (a check box).
struct DECLSPEC_NOVTABLE IToggleProvider : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE Toggle() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ToggleState(enum ToggleState* pRetVal) = 0;
};
__CRT_UUID_DECL(IToggleProvider, 0x56d00bd0, 0xc4f4, 0x433c, 0xa8, 0x36, 0x1a, 0x52, 0xa5, 0x7e,
                0x08, 0x92)
#endif

#ifndef __IRangeValueProvider_INTERFACE_DEFINED__
#define __IRangeValueProvider_INTERFACE_DEFINED__
// The RangeValue pattern: a value within a range (a progress bar's).
struct DECLSPEC_NOVTABLE IRangeValueProvider : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE SetValue(double val) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Value(double* pRetVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* pRetVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Maximum(double* pRetVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Minimum(double* pRetVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_LargeChange(double* pRetVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SmallChange(double* pRetVal) = 0;
};
__CRT_UUID_DECL(IRangeValueProvider, 0x36dc7aef, 0x33e6, 0x4691, 0xaf, 0xe1, 0x2b, 0xe7, 0x27, 0x4b,
                0x3d, 0x33)
#endif

#ifndef __IValueProvider_INTERFACE_DEFINED__
#define __IValueProvider_INTERFACE_DEFINED__
// The Value pattern: a text value (the output panel's lines, the message).
struct DECLSPEC_NOVTABLE IValueProvider : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR val) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* pRetVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* pRetVal) = 0;
};
__CRT_UUID_DECL(IValueProvider, 0xc7935180, 0x6fb3, 0x4201, 0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb,
                0xf6, 0x4a)
#endif

#ifndef __ISelectionItemProvider_INTERFACE_DEFINED__
#define __ISelectionItemProvider_INTERFACE_DEFINED__
// The SelectionItem pattern: one of a group that is chosen (a radio button).
struct DECLSPEC_NOVTABLE ISelectionItemProvider : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE Select() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* pRetVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** pRetVal) = 0;
};
__CRT_UUID_DECL(ISelectionItemProvider, 0x2acad808, 0xb2d4, 0x452d, 0xa4, 0x07, 0x91, 0xff, 0x1a,
                0xd1, 0x67, 0xb2)
#endif
