#include "core/translate.h"

#include <atomic>
#include <cstdlib>
#include <list>
#include <mutex>
#include <optional>
#include <vector>

#include "core/embedded.h"
#include "core/languages.h"
#include "core/mo_catalog.h"

namespace translate {

namespace {

struct Chosen {
  std::string tag = "en";
  bool rightToLeft = false;  // the tag's script's direction, read once
  MoCatalog catalog;
};

std::mutex mu;
std::list<Chosen> kept;  // every choice made: a look-up's view stays valid after another
std::atomic<const Chosen*> current{nullptr};

const Chosen* make(std::string_view tag) {
  std::vector<std::string> wished;
  if (tag.empty()) {
    wished = languages::wished();
  } else {
    wished = {std::string(tag)};
  }
  Chosen c;
  c.tag = languages::choose(wished, embedded::translations());
  if (c.tag != "en") {
    // A catalog that does not read (msgfmt made it: never expected) leaves English.
    Result<MoCatalog> mo = MoCatalog::parse(embedded::translation(c.tag));
    if (mo.err) {
      c.tag = "en";
    } else {
      c.catalog = mo.value;
    }
  }
  c.rightToLeft = languages::rightToLeft(c.tag);
  kept.push_back(std::move(c));
  return &kept.back();
}

const Chosen& chosen() {
  const Chosen* c = current.load(std::memory_order_acquire);
  if (c) return *c;
  std::lock_guard<std::mutex> lock(mu);
  c = current.load(std::memory_order_relaxed);
  if (!c) {
    const char* wish = std::getenv("ZEMBLO_LANG");
    c = make(wish ? wish : "");
    current.store(c, std::memory_order_release);
  }
  return *c;
}

}  // namespace

const std::string& language() {
  return chosen().tag;
}

bool rightToLeft() {
  return chosen().rightToLeft;
}

void use(std::string_view tag) {
  std::lock_guard<std::mutex> lock(mu);
  current.store(make(tag), std::memory_order_release);
}

std::string_view lookup(std::string_view english) {
  return chosen().catalog.find(english).value_or(english);
}

std::string_view lookupPlural(std::string_view one, std::string_view many, uint64_t n) {
  const Chosen& c = chosen();
  if (std::optional<std::string_view> t = c.catalog.findPlural(one, n); t) return *t;
  return n == 1 ? one : many;
}

std::string fill(std::string_view format, std::string_view english, std::span<const FormatArg> a) {
  // Read right to left, each text argument (a path, a name, an error in English)
  // is an isolate of its own direction (FSI ... PDI), so that its neutral
  // characters stay with it: "/root/x" keeps its slash in front inside an Arabic
  // sentence, and the sentence's own order is not turned by it.
  std::vector<std::string> isolated;
  std::vector<FormatArg> own;
  if (rightToLeft() && format != english) {
    isolated.reserve(a.size());
    for (const FormatArg& arg : a) {
      if (arg.kind() != FormatArg::text || arg.textValue().empty()) {
        own.push_back(arg);
        continue;
      }
      isolated.push_back("\u2068" + std::string(arg.textValue()) + "\u2069");
      own.emplace_back(isolated.back());
    }
    a = own;
  }
  if (std::optional<std::string> s = fillFormat(format, a); s) return *s;
  if (std::optional<std::string> s = fillFormat(english, a); s) return *s;
  return std::string(english);
}

}  // namespace translate
