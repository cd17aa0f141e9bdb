// Which proxy a request goes through. On Linux the variables every HTTP tool
// reads: http_proxy for http, https_proxy (or HTTPS_PROXY) for https, all_proxy
// for either, no_proxy naming the hosts reached directly. On Windows the user's
// Internet Settings as browsers use them (a fixed proxy with its bypass list, or
// an automatic-configuration script), and those variables when there are none.
#pragma once

#include <string>
#include <string_view>

namespace proxy {

// The proxy for a request to url, "http://host:port"; "" for a direct connection.
std::string forUrl(const std::string& url);

// The same from the environment variables alone.
std::string fromEnv(const std::string& url);

// The build log's line: "proxy: http://127.0.0.1:3128" or "proxy: none", for
// the code host's archive address.
std::string logLine();

// A proxy address as it may be shown: a user and password written as "***".
std::string shown(const std::string& proxyUrl);

// Pieces of the rules above (tested alone):
// no_proxy: hosts and domains separated by commas or spaces ("example.org" and
// ".example.org" both take sub.example.org), an IP address as written, "*" all.
bool bypassedByEnv(std::string_view host, std::string_view list);
// A Windows bypass list: entries separated by ';' or spaces, '*' matching any
// run of characters, "<local>" every host name without a dot.
bool bypassedByWindows(std::string_view host, std::string_view list);
// A Windows proxy list ("host:port", or "http=a:1;https=b:2", separated by ';'
// or spaces): the first entry for the scheme ("http" or "https"), as an address.
std::string pickWindows(std::string_view list, std::string_view scheme);

}  // namespace proxy
