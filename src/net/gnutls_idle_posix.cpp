// GnuTLS initialises itself as soon as it is loaded: it reads its system
// settings and sets up its ciphers, about a megabyte that stays for the
// program's life. The program never speaks TLS through it (its requests go
// through libcurl with OpenSSL); it is loaded only because libraries that libcurl
// links (RTMP, LDAP) may use it, and those call gnutls_global_init themselves
// before they do. GnuTLS asks this function, when a program defines it, whether
// to skip the implicit set-up (gnutls.h's GNUTLS_SKIP_GLOBAL_INIT); the link
// keeps and exports it (cmake/installer.cmake).
extern "C" __attribute__((visibility("default"))) int _gnutls_global_init_skip(void) { return 1; }
