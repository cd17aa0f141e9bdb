// Lenient JSON decoding into records: keys are matched to field names without
// regard to letter case (an exact match preferred), unknown keys are ignored,
// missing keys and nulls leave a field as it was, and a value of the wrong type
// leaves its field alone while the rest still decodes. The first wrongly typed
// value is remembered as the error; text that is not JSON at all decodes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace jsonr {

using json = nlohmann::ordered_json;

// Parses JSON text; a syntax error gives a readable message.
Result<json> parse(std::string_view bytes);

class Decoder {
 public:
  struct Field {
    const char* key;
    std::function<void(const json&, const std::string&)> decode;  // value, where
  };

  // Decodes an object's keys into the fields they name.
  void object(const json& v, const std::string& where, std::initializer_list<Field> fields);
  void text(const json& v, std::string& out, const std::string& where);
  void boolean(const json& v, bool& out, const std::string& where);
  // A whole number of at least 0.
  void count(const json& v, std::optional<uint64_t>& out, const std::string& where);
  // A list of texts; null empties it.
  void texts(const json& v, std::vector<std::string>& out, const std::string& where);
  // Fields that decode the key's value into out with text, texts or boolean.
  Field textField(const char* key, std::string& out) {
    return {key, [this, &out](const json& v, const std::string& w) { text(v, out, w); }};
  }
  Field textsField(const char* key, std::vector<std::string>& out) {
    return {key, [this, &out](const json& v, const std::string& w) { texts(v, out, w); }};
  }
  Field booleanField(const char* key, bool& out) {
    return {key, [this, &out](const json& v, const std::string& w) { boolean(v, out, w); }};
  }
  // A list of records, each decoded by each(element, out element, where).
  template <class T, class F>
  void list(const json& v, std::vector<T>& out, const std::string& where, F each) {
    if (v.is_null()) {
      out.clear();
      return;
    }
    if (!v.is_array()) return wrongType(v, "a list", where);
    out.clear();
    for (size_t i = 0; i < v.size(); i++) {
      out.emplace_back();
      each(v[i], out.back(), where + "[" + std::to_string(i) + "]");
    }
  }
  // An object whose values are each decoded by each(value, out value, where).
  template <class T, class F>
  void map(const json& v, std::map<std::string, T>& out, const std::string& where, F each) {
    if (v.is_null()) return;
    if (!v.is_object()) return wrongType(v, "an object", where);
    for (auto it = v.begin(); it != v.end(); ++it) {
      T value = out.count(it.key()) ? out[it.key()] : T{};
      each(it.value(), value, where + "." + it.key());
      out[it.key()] = std::move(value);
    }
  }

  // Records a value of the right type that is still wrong: "<where>: <why>".
  void invalid(const std::string& where, const std::string& why);

  // The first wrongly typed value, or none.
  const Error& error() const { return first_; }

 private:
  void wrongType(const json& v, const char* want, const std::string& where);
  Error first_;
};

}  // namespace jsonr
