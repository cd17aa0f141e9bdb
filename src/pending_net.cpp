// Placeholders until the network layer lands.
#include "app.h"
#include "http.h"

namespace http {
Error loadBases() { return Error(); }
}  // namespace http
void updateCheck(App&) {}
