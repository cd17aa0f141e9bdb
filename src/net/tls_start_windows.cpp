// Windows: libcurl speaks TLS through Schannel, which needs no start of its own.
#include "net/tls_start.h"

void net::startTls() {}
