// The ATK objects of the accessible tree: the application, its window (a frame)
// and one object per node, each reading its node from the tree the bridge shows
// at the moment it is asked. Bridge thread only (ui/access_bridge_posix.cpp).
#pragma once

#include <atk/atk.h>

#include <string>

#include "ui/access_tree.h"

// What the objects read, and what they ask of the bridge.
struct AtkShown {
  virtual ~AtkShown() = default;
  virtual const accessTree& shown() = 0;
  virtual AtkObject* application() = 0;
  virtual AtkObject* frame() = 0;
  virtual AtkObject* child(size_t i) = 0;  // the object of node i of the shown tree
  virtual const std::string& appName() = 0;
  // A reader's action or focus on a node: handed to the frame loop; false when
  // the node cannot take it.
  virtual bool press(const accessNode& n) = 0;
  virtual bool focus(const accessNode& n) = 0;
};

// The bridge whose tree the objects read; set before the first object is made.
void setAtkShown(AtkShown* s);

AtkObject* newApplicationObject();
AtkObject* newFrameObject(AtkObject* application);
// The object of node `index` of the shown tree, of a type for the node's role:
// texts have AtkText, the bar AtkValue, controls AtkAction; all AtkComponent.
AtkObject* newNodeObject(accessRole is, AtkObject* frame, int index);
// The node an object reads: its index in the shown tree, or -1 once it is gone
// (the object then reads as defunct and empty).
void setNodeIndex(AtkObject* o, int index);
// Whether an object made for role a serves role b too (the same interfaces).
bool sameKind(accessRole a, accessRole b);
// The ATK role and the character count of a node's text.
AtkRole atkRole(accessRole is);
int characters(const std::string& s);
