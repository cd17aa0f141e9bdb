#include "ui/access_tree.h"

#include <string>

namespace {

// The first part of a node's id after its screen: what kind of node it is.
const char* kindOf(accessRole r) {
  switch (r) {
    case accessRole::label:
      return "t";
    case accessRole::pushButton:
    case accessRole::checkBox:
    case accessRole::radioButton:
    case accessRole::listItem:
      return "c";  // controls count together: a button may read as another role
    case accessRole::progressBar:
      return "p";
    case accessRole::text:
      return "o";
    case accessRole::statusBar:
      return "m";
  }
  return "?";
}

size_t counter(accessRole r) {
  switch (r) {
    case accessRole::pushButton:
    case accessRole::checkBox:
    case accessRole::radioButton:
    case accessRole::listItem:
      return size_t(accessRole::pushButton);
    default:
      return size_t(r);
  }
}

}  // namespace

const char* actionName(accessRole r) {
  switch (r) {
    case accessRole::pushButton:
    case accessRole::radioButton:
    case accessRole::listItem:
      return "click";
    case accessRole::checkBox:
      return "toggle";
    default:
      return nullptr;
  }
}

const accessNode* accessTree::find(const std::string& id) const {
  for (const accessNode& n : nodes)
    if (n.id == id) return &n;
  return nullptr;
}

const accessNode* accessTree::focused() const {
  for (const accessNode& n : nodes)
    if (n.focused) return &n;
  return nullptr;
}

bool accessTree::sameFocus(const accessTree* before, const accessTree& after) {
  const accessNode* was = before ? before->focused() : nullptr;
  const accessNode* is = after.focused();
  return was && is && was->id == is->id && before->scr == after.scr;
}

const accessNode* accessTree::at(double px, double py) const {
  double ux = px / k, uy = py / k;
  for (auto n = nodes.rbegin(); n != nodes.rend(); ++n)
    if (n->showing && n->at.x0 <= ux && ux < n->at.x1 && n->at.y0 <= uy && uy < n->at.y1)
      return &*n;
  return nullptr;
}

void AccessRecorder::begin(int scr) {
  building_.scr = scr;
  building_.nodes.clear();
  counts_.assign(size_t(accessRole::statusBar) + 1, 0);
  hush_ = 0;
}

accessNode& AccessRecorder::add(accessRole is, const std::string& name, box at) {
  if (hush_ > 0) {
    dropped_ = accessNode{};
    return dropped_;
  }
  accessNode& n = building_.nodes.emplace_back();
  n.is = is;
  // The message line belongs to the window, not to a screen: a new message on
  // any screen changes the same node.
  int& count = counts_[counter(is)];
  // Appended piece by piece: GCC 12 at -O3 takes operator+ of a literal and a
  // temporary for an overlapping copy (-Wrestrict).
  std::string id;
  if (is == accessRole::statusBar) {
    id.append("msg");
  } else {
    id.append("s").append(std::to_string(building_.scr)).append(".").append(kindOf(is));
  }
  id.append(std::to_string(count));
  n.id = std::move(id);
  count++;
  n.name = name;
  n.at = at;
  return n;
}

bool AccessRecorder::finish(int focusScr, int focusItem, double k, int x, int y) {
  for (accessNode& n : building_.nodes)
    n.focused = focusScr == building_.scr && n.item != noAction && n.item == focusItem;
  building_.k = k;
  building_.x = x;
  building_.y = y;
  std::shared_ptr<const accessTree> last = tree();
  if (last->serial > 0 && last->sameAs(building_)) return false;
  auto next = std::make_shared<accessTree>(building_);
  next->serial = last->serial + 1;
  {
    std::lock_guard<std::mutex> l(mu_);
    published_ = std::move(next);
  }
  if (onPublish) onPublish();
  return true;
}

void AccessRecorder::setTitle(const std::string& title) {
  building_.title = title;
}

std::shared_ptr<const accessTree> AccessRecorder::tree() const {
  std::lock_guard<std::mutex> l(mu_);
  return published_;
}
