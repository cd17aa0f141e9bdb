/*
 * Shares one DirectWrite factory and presents UTF-8 text to DirectWrite's analysis as UTF-16. The
 * constructor fills units_ and, in step with it, bytes_, which maps each unit to the byte where
 * its character starts; the callbacks then answer for positions counted in units.
 */
#include "core/dwrite_windows.h"

#include "core/text.h"

IDWriteFactory2* dwriteFactory() {
  // Made on the first call only; a failure is kept as null too.
  static IDWriteFactory2* f = [] {
    IDWriteFactory2* made = nullptr;
    if (FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory2),
                                   reinterpret_cast<IUnknown**>(&made))))
      made = nullptr;
    return made;
  }();
  return f;
}

DWriteText::DWriteText(std::string_view s) {
  for (size_t i = 0, n = 0; i < s.size(); i += n) {
    char32_t c = text::decode(s, i, n);
    if (c >= 0x10000) {
      // U+1F600 becomes D83D DE00, and both halves get the same byte offset.
      units_.push_back(wchar_t(0xD800 + ((c - 0x10000) >> 10)));
      units_.push_back(wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
      bytes_.push_back(i);
    } else {
      units_.push_back(wchar_t(c));
    }
    bytes_.push_back(i);
  }
  // One entry more than units_, so the end position maps to a byte as well.
  bytes_.push_back(s.size());
}

HRESULT DWriteText::QueryInterface(REFIID id, void** out) {
  if (id == __uuidof(IUnknown) || id == __uuidof(IDWriteTextAnalysisSource)) {
    *out = static_cast<IDWriteTextAnalysisSource*>(this);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT DWriteText::GetTextAtPosition(UINT32 at, const WCHAR** text, UINT32* len) {
  if (at >= units_.size()) {
    *text = nullptr;
    *len = 0;
  } else {
    *text = units_.data() + at;
    *len = UINT32(units_.size() - at);
  }
  return S_OK;
}

HRESULT DWriteText::GetTextBeforePosition(UINT32 at, const WCHAR** text, UINT32* len) {
  // A position equal to the size is valid here and yields the whole text.
  if (at == 0 || at > units_.size()) {
    *text = nullptr;
    *len = 0;
  } else {
    *text = units_.data();
    *len = at;
  }
  return S_OK;
}

HRESULT DWriteText::GetLocaleName(UINT32 at, UINT32* len, const WCHAR** locale) {
  *locale = L"";
  *len = at < units_.size() ? UINT32(units_.size() - at) : 0;
  return S_OK;
}

HRESULT DWriteText::GetNumberSubstitution(UINT32 at, UINT32* len, IDWriteNumberSubstitution** sub) {
  *sub = nullptr;
  *len = at < units_.size() ? UINT32(units_.size() - at) : 0;
  return S_OK;
}
