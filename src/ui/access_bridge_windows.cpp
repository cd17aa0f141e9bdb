// Windows: no bridge yet (UI Automation providers read the same tree).
#include "ui/access_bridge.h"

std::unique_ptr<AccessBridge> startAccessBridge(App&, std::shared_ptr<AccessRecorder>) {
  return nullptr;
}
