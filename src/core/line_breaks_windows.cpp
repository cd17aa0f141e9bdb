// DirectWrite's text analyser: Windows' own UAX #14 line breaker.
#include <vector>

#include "core/dwrite_windows.h"
#include "core/line_breaks.h"

namespace text {

namespace {

// Takes the analyser's break conditions, one per UTF-16 unit.
class Breakpoints : public IDWriteTextAnalysisSink {
 public:
  // Every unit starts with a zeroed entry, neutral on both sides, so a unit the analyser never
  // reports neither allows nor forbids a break.
  explicit Breakpoints(size_t n) : at(n) {}
  std::vector<DWRITE_LINE_BREAKPOINT> at;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (id == __uuidof(IUnknown) || id == __uuidof(IDWriteTextAnalysisSink)) {
      *out = static_cast<IDWriteTextAnalysisSink*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // No count is kept: systemLineBreaks holds the sink on its stack, so its scope ends its life and
  // Release must not delete it.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE SetScriptAnalysis(UINT32, UINT32,
                                              const DWRITE_SCRIPT_ANALYSIS*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetLineBreakpoints(UINT32 pos, UINT32 len,
                                               const DWRITE_LINE_BREAKPOINT* b) override {
    // Conditions arrive in runs starting at pos; whatever reaches past the last unit is dropped
    // rather than written beyond the vector.
    for (UINT32 i = 0; i < len && pos + i < at.size(); i++) at[pos + i] = b[i];
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetBidiLevel(UINT32, UINT32, UINT8, UINT8) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetNumberSubstitution(UINT32, UINT32,
                                                  IDWriteNumberSubstitution*) override {
    return S_OK;
  }
};

// The condition between two units, as DirectWrite's own layout joins them: a
// must on either side wins, then a may-not, then a can.
bool mayBreak(DWRITE_LINE_BREAKPOINT before, DWRITE_LINE_BREAKPOINT after) {
  UINT8 a = before.breakConditionAfter, b = after.breakConditionBefore;
  if (a == DWRITE_BREAK_CONDITION_MUST_BREAK || b == DWRITE_BREAK_CONDITION_MUST_BREAK) return true;
  if (a == DWRITE_BREAK_CONDITION_MAY_NOT_BREAK || b == DWRITE_BREAK_CONDITION_MAY_NOT_BREAK)
    return false;
  // No side demands or forbids a break by now, so a single can is enough: can with neutral breaks,
  // neutral with neutral does not.
  return a == DWRITE_BREAK_CONDITION_CAN_BREAK || b == DWRITE_BREAK_CONDITION_CAN_BREAK;
}

}  // namespace

std::vector<size_t> systemLineBreaks(std::string_view s) {
  std::vector<size_t> out;
  IDWriteFactory2* f = dwriteFactory();
  if (!f || s.empty()) return out;
  // Made on the first call that gets this far and kept until the process ends. A failed creation
  // is kept too, as null, and later calls then return no breaks without trying again.
  static IDWriteTextAnalyzer* analyzer = [f] {
    IDWriteTextAnalyzer* made = nullptr;
    if (FAILED(f->CreateTextAnalyzer(&made))) made = nullptr;
    return made;
  }();
  if (!analyzer) return out;
  DWriteText src(s);
  const size_t n = src.units().size();
  Breakpoints sink(n);
  if (FAILED(analyzer->AnalyzeLineBreakpoints(&src, 0, UINT32(n), &sink))) return out;
  // Each i stands for the gap between units i - 1 and i, so neither 0 nor the end of s is ever
  // reported. In "ab c", i = 3 joins the space's entry with that of "c" and gives byte 3.
  for (size_t i = 1; i < n; i++) {
    size_t b = src.byteOf(i);
    if (b == src.byteOf(i - 1)) continue;  // the second half of a surrogate pair
    if (mayBreak(sink.at[i - 1], sink.at[i])) out.push_back(b);
  }
  return out;
}

}  // namespace text
