// DirectWrite, Windows' text services, as the line breaker (core/) and the
// system's font fallback (ui/) use it: the shared factory and a text handed to
// its analysers.
#pragma once

#include <dwrite_2.h>

#include <string>
#include <string_view>
#include <vector>

// The process's DirectWrite factory (version 2, Windows 8.1 on); null when the
// system has none. Any thread.
IDWriteFactory2* dwriteFactory();

// A UTF-8 text as DirectWrite's analysers read it: UTF-16, left to right, no
// locale; bytes() maps each UTF-16 unit back to the byte of the UTF-8 text
// where its character begins. Lives on the stack: reference counts are not kept.
class DWriteText : public IDWriteTextAnalysisSource {
 public:
  explicit DWriteText(std::string_view s);
  const std::wstring& units() const { return units_; }
  size_t byteOf(size_t unit) const { return bytes_[unit]; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTextAtPosition(UINT32 at, const WCHAR** text, UINT32* len) override;
  HRESULT STDMETHODCALLTYPE GetTextBeforePosition(UINT32 at, const WCHAR** text,
                                                  UINT32* len) override;
  DWRITE_READING_DIRECTION STDMETHODCALLTYPE GetParagraphReadingDirection() override {
    return DWRITE_READING_DIRECTION_LEFT_TO_RIGHT;
  }
  HRESULT STDMETHODCALLTYPE GetLocaleName(UINT32 at, UINT32* len, const WCHAR** locale) override;
  HRESULT STDMETHODCALLTYPE GetNumberSubstitution(UINT32 at, UINT32* len,
                                                  IDWriteNumberSubstitution** sub) override;

 private:
  std::wstring units_;
  std::vector<size_t> bytes_;
};
