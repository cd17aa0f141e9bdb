/*
 * Parsing and decoding fail in different ways: parse turns the library's exception into an error
 * with a null value, while Decoder carries on past bad values and keeps the first complaint in
 * first_. object hands each known key to its field's decode function, which calls back into the
 * Decoder with a longer path, so nested records report where they went wrong.
 */
#include "core/json_read.h"

#include "core/text.h"

namespace jsonr {
namespace {

const char* kindOf(const json& v) {
  switch (v.type()) {
    case json::value_t::object: return "an object";
    case json::value_t::array: return "a list";
    case json::value_t::string: return "a text";
    case json::value_t::boolean: return "true or false";
    case json::value_t::null: return "null";
    // Signed, unsigned and floating numbers are separate kinds in the library and all end here.
    default: return "a number";
  }
}

}  // namespace

Result<json> parse(std::string_view bytes) {
  Result<json> r;
  try {
    r.value = json::parse(bytes.begin(), bytes.end());
  } catch (const json::exception& e) {
    std::string m = e.what();
    size_t b = m.find("] ");
    if (m.rfind("[json.exception.", 0) == 0 && b != std::string::npos) m = m.substr(b + 2);
    r.err = Error::make("invalid JSON: " + m);
    r.value = json();
  }
  return r;
}

void Decoder::wrongType(const json& v, const char* want, const std::string& where) {
  if (first_) return;
  first_ = Error::make(std::string("cannot read ") + kindOf(v) + " as " + want + " at \"" +
                       where + "\"");
}

void Decoder::object(const json& v, const std::string& where, std::initializer_list<Field> fields) {
  if (v.is_null()) return;
  if (!v.is_object()) return wrongType(v, "an object", where.empty() ? "(top)" : where);
  for (auto it = v.begin(); it != v.end(); ++it) {
    const Field* hit = nullptr;
    // All fields are tried for an exact match before any is tried without case. Keys are handled
    // in document order, so when "name" and "Name" both lead to one field, the later usable value
    // stays.
    for (const Field& f : fields)
      if (it.key() == f.key) hit = &f;
    if (!hit)
      for (const Field& f : fields)
        if (text::equalFold(it.key(), f.key)) {
          hit = &f;
          break;
        }
    if (!hit) continue;
    // The path takes the field's spelling, not the document's: "NAME" inside "mod" is reported as
    // "mod.name".
    hit->decode(it.value(), where.empty() ? hit->key : where + "." + hit->key);
  }
}

void Decoder::text(const json& v, std::string& out, const std::string& where) {
  if (v.is_null()) return;
  if (!v.is_string()) return wrongType(v, "a text", where);
  out = v.get<std::string>();
}

void Decoder::boolean(const json& v, bool& out, const std::string& where) {
  if (v.is_null()) return;
  if (!v.is_boolean()) return wrongType(v, "true or false", where);
  out = v.get<bool>();
}

void Decoder::count(const json& v, std::optional<uint64_t>& out, const std::string& where) {
  if (v.is_null()) return;
  if (v.is_number_unsigned()) {
    out = v.get<uint64_t>();
    return;
  }
  // Covers values stored as signed although not negative. -1 and 3.0 are refused, as is a number
  // too large for 64 bits, which the parser stores as floating.
  if (v.is_number_integer() && v.get<int64_t>() >= 0) {
    out = uint64_t(v.get<int64_t>());
    return;
  }
  wrongType(v, "a whole number of 0 or more", where);
}

void Decoder::invalid(const std::string& where, const std::string& why) {
  if (first_) return;
  first_ = Error::make("\"" + where + "\" " + why);
}

void Decoder::texts(const json& v, std::vector<std::string>& out, const std::string& where) {
  list(v, out, where, [this](const json& e, std::string& s, const std::string& w) { text(e, s, w); });
}

}  // namespace jsonr
