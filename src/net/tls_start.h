// The TLS library's start, before libcurl's: what the program needs of it, and
// nothing that would stay in memory unused.
#pragma once

namespace net {
// Once, before curl_global_init (http.cpp).
void startTls();
}  // namespace net
