// OpenSSL, under libcurl. Left to itself, curl_global_init has OpenSSL load the
// text of every error it knows: a table of several thousand strings, about a
// megabyte that stays resident for the program's life, only ever read to put
// words to an error. The program starts OpenSSL first without them (it still
// reads the system's OpenSSL configuration, as libcurl would have it do), and
// curl's start then finds it started. The errors that players meet keep their
// words: libcurl writes those itself ("SSL certificate problem: certificate has
// expired", "Connection timed out"), and the installer explains every failure
// in its own sentence; an error of OpenSSL's own reaches the build log as its
// code ("error:0A00010B:lib(20)::reason(267)", read by `openssl errstr`).
#include <openssl/ssl.h>

#include "net/tls_start.h"

void net::startTls() {
  OPENSSL_init_ssl(OPENSSL_INIT_NO_LOAD_SSL_STRINGS | OPENSSL_INIT_NO_LOAD_CRYPTO_STRINGS |
                       OPENSSL_INIT_LOAD_CONFIG,
                   nullptr);
}
