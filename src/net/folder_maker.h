// The folders of one unpacking, below its root. Each folder is made or checked
// once, however many entries lie in it or below it: what was made or checked is
// remembered, element by element, so the cost of an entry grows with the length
// of its name, not with its square.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/error.h"

class FolderMaker {
 public:
  // root: the cleaned destination; it is made (with its parents) when the
  // first folder is, and taken as it is.
  explicit FolderMaker(std::string root);

  // Makes the folder at path (root, a separator and elements separated by the
  // system's separator, as entryPath gives them) and every missing one between,
  // permission 0755. A link standing where one of them goes is removed (the
  // link, never what it points to) and a folder made in its place.
  Error make(const std::string& path);

 private:
  // A folder below another one: the parent's number and the element's place in names_.
  struct Key {
    uint32_t parent;
    uint32_t at, len;
  };
  struct KeyHash {
    const std::string* names;
    size_t operator()(const Key& k) const;
  };
  struct KeyEq {
    const std::string* names;
    bool operator()(const Key& a, const Key& b) const;
  };

  std::string root_, inside_;  // inside_: root_ with one separator after it
  bool rootMade_ = false;
  std::string names_;  // the elements of every known folder, one after another
  std::unordered_map<Key, uint32_t, KeyHash, KeyEq> known_;  // to the folder's number; root's is 0
  uint32_t count_ = 1;
};
