// Addresses and status lines for the HTTP layer: which addresses may be asked
// or followed, the code host's base addresses, and the status text of an answer.
#pragma once

#include <string>
#include <string_view>

#include "core/error.h"
#include "net/http.h"

namespace http {

// The parts of an absolute address that decide whether it may be used.
struct Address {
  bool ok = false;     // an absolute address with a host
  std::string scheme;  // lower case
  std::string host;    // as the URL parser normalises it; IPv6 in brackets
  bool credentials = false;
  bool queryOrFragment = false;
  bool loopbackHTTP() const;
};
Address parseAddress(std::string_view url);

// True for localhost, 127.0.0.0/8 and [::1].
bool isLoopbackHost(std::string_view host);

// The value of the base-address variable `var` in its safe form: https, or http
// to a loopback host, without credentials, query or fragment, trailing slashes
// removed; anything else is an error naming the variable.
Result<std::string> checkBase(std::string_view var, std::string_view value);

// Fills code and status ("404 Not Found") from a status line such as
// "HTTP/1.1 404 Not Found\r\n"; an answer without a reason phrase (HTTP/2) gets
// the standard phrase for its code.
void parseStatusLine(std::string_view line, Response& r);
// Fills the download headers of r from one header line ("ETag: \"x\"\r\n");
// names are matched without regard to case, other headers are ignored.
void parseHeaderLine(std::string_view line, Response& r);
// The standard reason phrase of a status code; empty when unknown.
std::string_view reasonPhrase(long code);

}  // namespace http
