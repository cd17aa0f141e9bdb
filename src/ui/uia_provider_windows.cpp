/*
 * Answers UI Automation's questions about the window from the access tree that the recorder
 * published last. An element keeps only an id and its window. Each query fetches the tree afresh,
 * finds the id in it and reports the element as gone once the id or the window is. Presses and
 * focus requests travel the other way, through the window's act callback into the App's queue.
 * When a new tree is out, published() wakes queries still waiting for a first one and raises
 * events for what changed, until close() drops the callback and so turns the elements off.
 */
#include "ui/uia_provider_windows.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include "core/utf16_windows.h"

namespace {

// --- the fragment tree over the flat list of nodes ---------------------------------

// The id of the list that holds the picker's games (the only list).
std::string listId(const accessTree& t) {
  // The screen's number is part of the id, so lists on two screens are two elements: screen 2
  // gives "s2.list". The id is made up here and belongs to no node, which is why the functions
  // below test for it separately.
  return "s" + std::to_string(t.scr) + ".list";
}

bool isListItem(const accessNode& n) {
  return n.is == accessRole::listItem;
}

// The ids below `parent` ("" is the window), in drawing order: the window holds
// every node but the games, and the list in the place of the first game.
std::vector<std::string> childrenOf(const accessTree& t, const std::string& parent) {
  // With the nodes title, game A, game B, button on screen 2, the window's children are title,
  // "s2.list", button, and the list's children are game A, game B.
  std::vector<std::string> out;
  bool list = parent == listId(t);
  // Nodes are leaves: only the window and the list have anything below them.
  if (!list && !parent.empty()) return out;
  bool listed = false;
  for (const accessNode& n : t.nodes) {
    if (list) {
      if (isListItem(n)) out.push_back(n.id);
    } else if (!isListItem(n)) {
      out.push_back(n.id);
    } else if (!listed) {
      // Only the first game puts the list in; later games find listed set and add nothing, so the
      // list appears once among the window's children.
      out.push_back(listId(t));
      listed = true;
    }
  }
  return out;
}

// The list exists only while there is a game to hold, so an element for an empty list is reported
// as gone.
bool hasList(const accessTree& t) {
  return std::any_of(t.nodes.begin(), t.nodes.end(), isListItem);
}

// Gives "" both for children of the window and for the window itself, so a caller must rule out
// the window first, as Navigate does.
std::string parentOf(const accessTree& t, const std::string& id) {
  const accessNode* n = t.find(id);
  return n && isListItem(*n) ? listId(t) : "";
}

// Whether the tree holds the element `id` names.
bool holds(const accessTree& t, const std::string& id) {
  // The window is in every tree, even one without nodes.
  if (id.empty()) return true;
  if (id == listId(t)) return hasList(t);
  return t.find(id) != nullptr;
}

// The list's rectangle: around its games.
box listBox(const accessTree& t) {
  box b{};
  bool first = true;
  for (const accessNode& n : t.nodes) {
    if (!isListItem(n)) continue;
    // The first game replaces the zeroed box. Without that, the minimum would keep the corner at
    // 0: games at (10,20)-(110,60) and (10,70)-(130,110) must give (10,20)-(130,110), not a box
    // from (0,0).
    if (first) b = n.at;
    b = box{std::min(b.x0, n.at.x0), std::min(b.y0, n.at.y0), std::max(b.x1, n.at.x1),
            std::max(b.y1, n.at.y1)};
    first = false;
  }
  return b;
}

CONTROLTYPEID controlType(accessRole r) {
  switch (r) {
    case accessRole::pushButton:
      return uia::button;
    case accessRole::checkBox:
      return uia::checkBox;
    case accessRole::radioButton:
      return uia::radioButton;
    case accessRole::listItem:
      return uia::listItem;
    case accessRole::progressBar:
      return uia::progressBar;
    case accessRole::label:
    case accessRole::text:
    case accessRole::statusBar:
      return uia::text;
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new role is left out.
  return uia::text;
}

// The pattern a node of this role answers: one at most.
PATTERNID patternOf(accessRole r) {
  // QueryInterface, GetPatternProvider and the value property all rely on this mapping. A role
  // given another pattern here also needs its interface offered in QueryInterface.
  switch (r) {
    case accessRole::pushButton:
    case accessRole::listItem:
      return UIA_InvokePatternId;
    case accessRole::checkBox:
      return UIA_TogglePatternId;
    case accessRole::radioButton:
      return UIA_SelectionItemPatternId;
    case accessRole::progressBar:
      return UIA_RangeValuePatternId;
    case accessRole::text:
    case accessRole::statusBar:
      return UIA_ValuePatternId;
    case accessRole::label:
      break;
  }
  return 0;
}

// --- values as UI Automation takes them ------------------------------------------

void putText(VARIANT* v, const std::string& s) {
  // The string is allocated for the VARIANT, and whoever receives it frees it with VariantClear.
  // The length is passed along, so the text need not end at a null character.
  v->vt = VT_BSTR;
  std::wstring w = widen(s);
  v->bstrVal = SysAllocStringLen(w.data(), UINT(w.size()));
}
void putInt(VARIANT* v, int i) {
  v->vt = VT_I4;
  v->lVal = i;
}
void putBool(VARIANT* v, bool b) {
  v->vt = VT_BOOL;
  // VARIANT_TRUE is -1, not 1, so a C++ bool can't be stored as it is.
  v->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
}

// The progress bar's value as a percentage: the step fraction, held to the bar.
double percent(const accessNode& n) {
  // A fraction of 0.25 gives 25, and 1.2 gives 100, which keeps the value within the minimum and
  // maximum that the range pattern reports.
  return std::clamp(n.value, 0.0, 1.0) * 100;
}

// The answer for an element whose id has left the tree or whose window is closed. A client may
// keep its reference long after that, so methods that read the tree check for it first.
constexpr HRESULT gone = uia::notAvailable;

// --- the provider ------------------------------------------------------------------

// One element: the window (id ""), a node, or the list of games. Holds nothing
// but its id; every answer is read from the tree published last.
class Element final : public IRawElementProviderSimple,
                      public IRawElementProviderFragment,
                      public IRawElementProviderFragmentRoot,
                      public IInvokeProvider,
                      public IToggleProvider,
                      public IRangeValueProvider,
                      public IValueProvider,
                      public ISelectionItemProvider {
 public:
  // Sharing the window keeps the UiaWindow object alive for as long as a client holds an element,
  // even after close().
  Element(std::shared_ptr<UiaWindow> w, std::string id) : w_(std::move(w)), id_(std::move(id)) {}
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The new count goes into a local because refs_ no longer exists after the delete.
    ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }

  // IRawElementProviderSimple
  HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* out) override {
    if (!out) return E_INVALIDARG;
    // Free-threaded: the answers come from an immutable tree, so UI Automation
    // may call on its own threads and never waits for the frame loop.
    *out = ProviderOptions_ServerSideProvider;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID id, IUnknown** out) override;
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID id, VARIANT* out) override;
  HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** out) override;

  // IRawElementProviderFragment
  HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection d,
                                     IRawElementProviderFragment** out) override;
  HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) override;
  HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* out) override;
  HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) override {
    // Null with S_OK says that no other fragment roots are embedded here.
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetFocus() override;
  HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** out) override;

  // IRawElementProviderFragmentRoot
  HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y,
                                                     IRawElementProviderFragment** out) override;
  HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** out) override;

  // IInvokeProvider
  HRESULT STDMETHODCALLTYPE Invoke() override { return press(); }
  // IToggleProvider
  HRESULT STDMETHODCALLTYPE Toggle() override { return press(); }
  HRESULT STDMETHODCALLTYPE get_ToggleState(ToggleState* out) override;
  // IRangeValueProvider (read-only, 0 to 100)
  HRESULT STDMETHODCALLTYPE SetValue(double) override { return uia::invalidOperation; }
  HRESULT STDMETHODCALLTYPE get_Value(double* out) override;
  // Both value interfaces declare this method with the same signature, so this one override serves
  // both. SetValue and get_Value differ in their parameter types and need one override for each
  // interface.
  HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE get_Maximum(double* out) override { return constant(out, 100.0); }
  HRESULT STDMETHODCALLTYPE get_Minimum(double* out) override { return constant(out, 0.0); }
  HRESULT STDMETHODCALLTYPE get_LargeChange(double* out) override { return constant(out, 0.0); }
  HRESULT STDMETHODCALLTYPE get_SmallChange(double* out) override { return constant(out, 0.0); }
  // IValueProvider (read-only)
  HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR) override { return uia::invalidOperation; }
  HRESULT STDMETHODCALLTYPE get_Value(BSTR* out) override;
  // ISelectionItemProvider (one chosen of a group: choosing is a press)
  HRESULT STDMETHODCALLTYPE Select() override;
  HRESULT STDMETHODCALLTYPE AddToSelection() override { return Select(); }
  // A choice in a group is changed by selecting another member, so taking one away is refused.
  HRESULT STDMETHODCALLTYPE RemoveFromSelection() override { return uia::invalidOperation; }
  HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return S_OK;
  }

 private:
  // Private, so that an Element can't live on the stack or be deleted directly: Release alone ends
  // it.
  ~Element() = default;

  // The tree, when it still holds this element and the window is open.
  std::shared_ptr<const accessTree> tree() const {
    // Tested first, so that a closed window is answered without going into UiaWindow::tree(),
    // which can wait for a first tree.
    if (w_->closed()) return nullptr;
    std::shared_ptr<const accessTree> t = w_->tree();
    // The caller must hold the returned pointer for as long as it uses a node from it: the nodes
    // belong to that tree, and a newer one may be published meanwhile.
    return holds(*t, id_) ? t : nullptr;
  }
  // The node (null for the window and the list); t holds this element.
  const accessNode* node(const accessTree& t) const { return id_.empty() ? nullptr : t.find(id_); }
  // The new element starts with one reference, which passes to the caller. Results from here go
  // out without an AddRef, whereas handing out `this` needs one.
  Element* make(const std::string& id) const { return new Element(w_, id); }
  HRESULT press();
  HRESULT property(const accessTree& t, PROPERTYID id, VARIANT* out) const;
  // T is deduced from both arguments, so the value must have the exact type of the target: 100.0
  // for a double, not 100.
  template <class T>
  HRESULT constant(T* out, T v) const {
    if (!out) return E_INVALIDARG;
    if (!tree()) return gone;
    *out = v;
    return S_OK;
  }

  std::shared_ptr<UiaWindow> w_;
  const std::string id_;
  // Atomic because UI Automation calls from its own threads; it begins at 1 for whoever created
  // the element.
  std::atomic<ULONG> refs_{1};
};

HRESULT Element::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The class inherits IUnknown along several bases, each with its own pointer. COM compares
  // objects by their IUnknown pointer, so it must come from the same base every time.
  if (IsEqualIID(riid, __uuidof(IUnknown)) || IsEqualIID(riid, __uuidof(IRawElementProviderSimple)))
    *out = static_cast<IRawElementProviderSimple*>(this);
  else if (IsEqualIID(riid, __uuidof(IRawElementProviderFragment)))
    *out = static_cast<IRawElementProviderFragment*>(this);
  else if (IsEqualIID(riid, __uuidof(IRawElementProviderFragmentRoot)) && id_.empty())
    *out = static_cast<IRawElementProviderFragmentRoot*>(this);
  else if (auto t = tree(); t && node(*t)) {
    // A pattern's interface only where the node's role has that pattern.
    PATTERNID p = patternOf(node(*t)->is);
    if (p == UIA_InvokePatternId && IsEqualIID(riid, __uuidof(IInvokeProvider)))
      *out = static_cast<IInvokeProvider*>(this);
    else if (p == UIA_TogglePatternId && IsEqualIID(riid, __uuidof(IToggleProvider)))
      *out = static_cast<IToggleProvider*>(this);
    else if (p == UIA_RangeValuePatternId && IsEqualIID(riid, __uuidof(IRangeValueProvider)))
      *out = static_cast<IRangeValueProvider*>(this);
    else if (p == UIA_ValuePatternId && IsEqualIID(riid, __uuidof(IValueProvider)))
      *out = static_cast<IValueProvider*>(this);
    else if (p == UIA_SelectionItemPatternId && IsEqualIID(riid, __uuidof(ISelectionItemProvider)))
      *out = static_cast<ISelectionItemProvider*>(this);
  }
  if (!*out) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

HRESULT Element::GetPatternProvider(PATTERNID id, IUnknown** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  auto t = tree();
  if (!t) return gone;
  const accessNode* n = node(*t);
  // The window and the list have no node and so no pattern; they too get null with S_OK.
  if (!n || patternOf(n->is) != id) return S_OK;  // none: not an error
  *out = static_cast<IRawElementProviderSimple*>(this);
  // This hands out the element itself, not a new one, so the client's reference has to be counted
  // here.
  AddRef();
  return S_OK;
}

HRESULT Element::GetPropertyValue(PROPERTYID id, VARIANT* out) {
  if (!out) return E_INVALIDARG;
  VariantInit(out);  // VT_EMPTY: not supported, UI Automation asks the host
  auto t = tree();
  if (!t) return gone;
  return property(*t, id, out);
}

HRESULT Element::property(const accessTree& t, PROPERTYID id, VARIANT* out) const {
  const accessNode* n = node(t);
  // The caller got t from tree(), so it holds this id. An id that is neither empty nor a node's
  // can then only be the list's.
  bool list = !id_.empty() && !n;
  if (!n && !list) {  // the window
    if (id == UIA_ControlTypePropertyId) putInt(out, uia::window);
    if (id == UIA_NamePropertyId) putText(out, t.title);
    return S_OK;
  }
  if (list) {
    if (id == UIA_ControlTypePropertyId) putInt(out, uia::list);
    if (id == UIA_AutomationIdPropertyId) putText(out, id_);
    return S_OK;
  }
  // Only roles with an action count as controls, and the keyboard can reach one only if it also
  // has an item to focus.
  bool control = actionName(n->is) != nullptr;
  switch (id) {
    case UIA_ControlTypePropertyId:
      putInt(out, controlType(n->is));
      break;
    case UIA_NamePropertyId:
      putText(out, n->name);
      break;
    case UIA_HelpTextPropertyId:
      // Without a description the VARIANT stays VT_EMPTY, which means not supported rather than an
      // empty help text. The role tests below leave it empty in the same way.
      if (!n->description.empty()) putText(out, n->description);
      break;
    case UIA_AutomationIdPropertyId:
      putText(out, n->id);
      break;
    case UIA_IsEnabledPropertyId:
      putBool(out, n->enabled);
      break;
    case UIA_IsKeyboardFocusablePropertyId:
      putBool(out, control && n->item != noAction);
      break;
    case UIA_HasKeyboardFocusPropertyId:
      putBool(out, n->focused);
      break;
    case UIA_IsOffscreenPropertyId:
      putBool(out, !n->showing);
      break;
    case UIA_LiveSettingPropertyId:
      if (n->is == accessRole::statusBar) putInt(out, uia::livePolite);
      break;
    case UIA_ToggleToggleStatePropertyId:
      if (n->is == accessRole::checkBox) putInt(out, n->checked ? uia::toggleOn : uia::toggleOff);
      break;
    case UIA_SelectionItemIsSelectedPropertyId:
      if (n->is == accessRole::radioButton) putBool(out, n->checked);
      break;
    case UIA_RangeValueValuePropertyId:
      if (n->is == accessRole::progressBar) {
        out->vt = VT_R8;
        out->dblVal = percent(*n);
      }
      break;
    case UIA_ValueValuePropertyId:
      if (patternOf(n->is) == UIA_ValuePatternId) putText(out, n->text);
      break;
    default:
      break;
  }
  return S_OK;
}

HRESULT Element::get_HostRawElementProvider(IRawElementProviderSimple** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // Asks only whether the window is closed, as the answer does not depend on the tree.
  if (w_->closed()) return gone;
  // The window's element is the window itself: its frame, its process, its title.
  if (id_.empty() && w_->hwnd()) return UiaHostProviderFromHwnd(w_->hwnd(), out);
  return S_OK;
}

HRESULT Element::Navigate(NavigateDirection d, IRawElementProviderFragment** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  auto t = tree();
  if (!t) return gone;
  // An empty `to` is a real target, the window, so `found` has to say separately whether there is
  // one.
  std::string to;
  bool found = false;
  if (d == NavigateDirection_Parent) {
    // The window's parent lies outside this fragment, so null is returned for it.
    found = !id_.empty();
    to = parentOf(*t, id_);
  } else if (d == NavigateDirection_FirstChild || d == NavigateDirection_LastChild) {
    std::vector<std::string> kids = childrenOf(*t, id_);
    found = !kids.empty();
    if (found) to = d == NavigateDirection_FirstChild ? kids.front() : kids.back();
  } else if (!id_.empty()) {
    // For the siblings title, "s2.list", button, the next after title is the list and the one
    // before title is none. Running off either end gives null with S_OK.
    std::vector<std::string> kin = childrenOf(*t, parentOf(*t, id_));
    auto at = std::find(kin.begin(), kin.end(), id_);
    if (at != kin.end()) {
      if (d == NavigateDirection_NextSibling && at + 1 != kin.end()) {
        to = *(at + 1);
        found = true;
      } else if (d == NavigateDirection_PreviousSibling && at != kin.begin()) {
        to = *(at - 1);
        found = true;
      }
    }
  }
  if (found) *out = static_cast<IRawElementProviderFragment*>(make(to));
  return S_OK;
}

HRESULT Element::GetRuntimeId(SAFEARRAY** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!tree()) return gone;
  if (id_.empty()) return S_OK;  // the window's comes from its host
  SAFEARRAY* a = SafeArrayCreateVector(VT_I4, 0, 2);
  if (!a) return E_OUTOFMEMORY;
  // The leading constant tells UI Automation to put the window's own runtime id in front, so the
  // number need only be unique within this window.
  LONG part[2] = {uia::appendRuntimeId, w_->number(id_)};
  // SafeArrayPutElement copies each value, so the local array may go out of scope afterwards.
  for (LONG i = 0; i < 2; i++) SafeArrayPutElement(a, &i, &part[i]);
  *out = a;
  return S_OK;
}

HRESULT Element::get_BoundingRectangle(UiaRect* out) {
  if (!out) return E_INVALIDARG;
  *out = UiaRect{};
  auto t = tree();
  if (!t) return gone;
  if (id_.empty()) return S_OK;  // the window's: from its host
  const accessNode* n = node(*t);
  box b = n ? n->at : listBox(*t);
  // The tree's boxes are relative to the window and UI Automation wants screen pixels: with the
  // origin at (100,50), a box whose pixels begin at (20,30) is reported at (120,80).
  POINT o = w_->origin(*t);
  accessTree::pixels p = t->inPixels(b);
  out->left = o.x + p.x;
  out->top = o.y + p.y;
  out->width = p.w;
  out->height = p.h;
  return S_OK;
}

HRESULT Element::SetFocus() {
  auto t = tree();
  if (!t) return gone;
  const accessNode* n = node(*t);
  if (!n) return S_OK;  // the window and the list take no focus of their own
  // A node without an item gives the App nothing to move the focus to.
  if (n->item == noAction) return uia::notEnabled;
  return w_->act(t->scr, n->item, false) ? S_OK : gone;
}

HRESULT Element::get_FragmentRoot(IRawElementProviderFragmentRoot** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!tree()) return gone;
  *out = static_cast<IRawElementProviderFragmentRoot*>(make(""));
  return S_OK;
}

HRESULT Element::ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  auto t = tree();
  if (!t) return gone;
  // The reverse of get_BoundingRectangle: the screen point is brought back to the window's pixels
  // before the lookup. A point on no node gives null with S_OK.
  POINT o = w_->origin(*t);
  if (const accessNode* n = t->at(x - o.x, y - o.y))
    *out = static_cast<IRawElementProviderFragment*>(make(n->id));
  return S_OK;
}

HRESULT Element::GetFocus(IRawElementProviderFragment** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  auto t = tree();
  if (!t) return gone;
  if (const accessNode* n = t->focused())
    *out = static_cast<IRawElementProviderFragment*>(make(n->id));
  return S_OK;
}

HRESULT Element::press() {
  auto t = tree();
  if (!t) return gone;
  const accessNode* n = node(*t);
  // The order decides the error: something that has no action at all is an invalid operation,
  // while a control that can't be used just now is not enabled.
  if (!n || !actionName(n->is)) return uia::invalidOperation;
  if (!n->enabled || n->item == noAction) return uia::notEnabled;
  // Handed to the frame loop, which runs it at its next tick: Invoke returns at once.
  return w_->act(t->scr, n->item, true) ? S_OK : gone;
}

HRESULT Element::get_ToggleState(ToggleState* out) {
  if (!out) return E_INVALIDARG;
  auto t = tree();
  if (!t) return gone;
  const accessNode* n = node(*t);
  *out = n && n->checked ? ToggleState_On : ToggleState_Off;
  return S_OK;
}

HRESULT Element::get_Value(double* out) {
  if (!out) return E_INVALIDARG;
  auto t = tree();
  if (!t) return gone;
  const accessNode* n = node(*t);
  *out = n ? percent(*n) : 0;
  return S_OK;
}

HRESULT Element::get_IsReadOnly(BOOL* out) {
  return constant(out, BOOL(TRUE));
}

HRESULT Element::get_Value(BSTR* out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  auto t = tree();
  if (!t) return gone;
  const accessNode* n = node(*t);
  // A node without text gives an empty string, not null, so a null result below means that the
  // allocation failed.
  std::wstring w = widen(n ? n->text : "");
  *out = SysAllocStringLen(w.data(), UINT(w.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT Element::Select() {
  auto t = tree();
  if (!t) return gone;
  const accessNode* n = node(*t);
  // Selecting twice is a success that changes nothing, so no second press is sent to the App.
  if (n && n->checked) return S_OK;  // chosen already
  return press();
}

HRESULT Element::get_IsSelected(BOOL* out) {
  if (!out) return E_INVALIDARG;
  auto t = tree();
  if (!t) return gone;
  const accessNode* n = node(*t);
  *out = n && n->checked;
  return S_OK;
}

}  // namespace

// --- the window --------------------------------------------------------------------

UiaWindow::UiaWindow(HWND hwnd, std::shared_ptr<const AccessRecorder> rec, Act act)
    : hwnd_(hwnd), rec_(std::move(rec)), act_(std::move(act)) {}

IRawElementProviderSimple* UiaWindow::root() {
  // shared_from_this needs the window to be owned by a shared_ptr already. The caller receives the
  // element's one reference and must release it.
  return static_cast<IRawElementProviderSimple*>(new Element(shared_from_this(), ""));
}

std::shared_ptr<const accessTree> UiaWindow::tree() {
  std::shared_ptr<const accessTree> t = rec_->tree();
  // The window's own thread gets whatever tree there is, since waiting here would hold up its
  // messages. Other threads wait only while nothing has been published, which a serial of 0 shows.
  if (t->serial > 0 || !hwnd_ || GetWindowThreadProcessId(hwnd_, nullptr) == GetCurrentThreadId())
    return t;
  std::unique_lock<std::mutex> l(mu_);
  // Ends at the first published tree, at close() or after five seconds, so a client is not held
  // for good. After a timeout the tree returned may still be the one with serial 0.
  first_.wait_for(l, std::chrono::seconds(5), [&] { return rec_->tree()->serial > 0 || !act_; });
  return rec_->tree();
}

POINT UiaWindow::origin(const accessTree& t) const {
  POINT p{t.x, t.y};
  // With a window, its client corner is asked for at each call, so a moved window needs no new
  // tree. Without one, the position stored in the tree is used.
  if (hwnd_) {
    p = POINT{0, 0};
    ClientToScreen(hwnd_, &p);
  }
  return p;
}

bool UiaWindow::act(int scr, int item, bool press) {
  Act fn;
  {
    std::lock_guard<std::mutex> l(mu_);
    fn = act_;
  }
  // Called with no lock of ours held: handing over takes the App's lock.
  if (!fn) return false;
  fn(scr, item, press);
  return true;
}

int UiaWindow::number(const std::string& id) {
  std::lock_guard<std::mutex> l(mu_);
  // emplace leaves an id that is already known alone, so it keeps its number for the life of the
  // window. With two ids known, a third gets 3.
  auto [at, added] = numbers_.emplace(id, int(numbers_.size()) + 1);
  return at->second;
}

bool UiaWindow::closed() const {
  std::lock_guard<std::mutex> l(mu_);
  return !act_;
}

void UiaWindow::published() {
  {
    // The tree must be out before this call. Taking the lock means that a waiter has either seen
    // the new tree or is already asleep and gets the notification; it can't miss it in between.
    std::lock_guard<std::mutex> l(mu_);
    first_.notify_all();
  }
  std::shared_ptr<const accessTree> now = rec_->tree();
  // Remembered even when no one listens, so a client that starts later hears of changes since the
  // latest tree, not since an old one. raised_ is used without the lock, so calls to published()
  // must not overlap.
  std::shared_ptr<const accessTree> before = std::exchange(raised_, now);
  if (closed() || !UiaClientsAreListening()) return;
  for (const auto& [event, id] : uiaEvents(before.get(), *now)) {
    IRawElementProviderSimple* e = new Element(shared_from_this(), id);
    UiaRaiseAutomationEvent(e, event);
    // Gives back the reference the element was created with; UI Automation takes its own if it
    // needs the element longer.
    e->Release();
  }
}

void UiaWindow::close() {
  {
    std::lock_guard<std::mutex> l(mu_);
    // An empty act_ is the mark of a closed window: closed() tests it, and so does the wait in
    // tree(), which is why waiters are woken afterwards.
    act_ = nullptr;
  }
  first_.notify_all();
}

UiaWindow::Act postTo(App& a) {
  // The App is captured by reference and must outlive both this callback and the jobs it posts.
  // Screen and item are copied, since the job runs after the client's call has returned.
  return [&a](int scr, int item, bool press) {
    a.post([&a, scr, item, press] {
      if (press)
        a.pressItem(scr, item);
      else
        a.focusOn(scr, item);
    });
  };
}

std::vector<std::pair<EVENTID, std::string>> uiaEvents(const accessTree* before,
                                                       const accessTree& after) {
  std::vector<std::pair<EVENTID, std::string>> out;
  const accessNode* is = after.focused();
  // Focus comes first in the list, then the status bars in drawing order. If nothing has the focus
  // now, no focus event is raised.
  if (is && !accessTree::sameFocus(before, after)) out.emplace_back(uia::focusChanged, is->id);
  for (const accessNode& n : after.nodes) {
    // A status that becomes empty is not announced, but it counts as a change for the next one:
    // "Saved", then "", then "Saved" again is announced twice.
    if (n.is != accessRole::statusBar || n.text.empty()) continue;
    // With no earlier tree, or a status bar that is new in this one, any text counts as changed.
    const accessNode* old = before ? before->find(n.id) : nullptr;
    if (!old || old->text != n.text) out.emplace_back(uia::liveRegionChanged, n.id);
  }
  return out;
}
