#include "net/proxy.h"

namespace proxy {

std::string forUrl(const std::string& url) {
  return fromEnv(url);
}

}  // namespace proxy
