/*
 * Makes folders without repeating disk work: make follows the known elements through known_, from
 * number 0 down, and hands only the rest to a FolderWalk. An element is recorded after the walk
 * has entered it, so a failed step leaves no entry. Keys hold positions in names_, so text behind
 * a stored key must not move.
 */
#include "net/folder_maker.h"

#include <functional>
#include <string_view>

#include "core/paths.h"
#include "net/folder_walk.h"

size_t FolderMaker::KeyHash::operator()(const Key& k) const {
  return std::hash<std::string_view>()(std::string_view(*names).substr(k.at, k.len)) ^
         (size_t(k.parent) * 0x9E3779B97F4A7C15ull);
}

bool FolderMaker::KeyEq::operator()(const Key& a, const Key& b) const {
  return a.parent == b.parent && a.len == b.len &&
         names->compare(a.at, a.len, *names, b.at, b.len) == 0;
}

FolderMaker::FolderMaker(std::string root)
    : root_(std::move(root)),
      inside_(root_.ends_with(paths::sep) ? root_ : root_ + paths::sep),
      known_(0, KeyHash{&names_}, KeyEq{&names_}) {}

Error FolderMaker::make(const std::string& path) {
  if (!path.starts_with(inside_)) return paths::mkdirAll(path, 0755);  // root itself
  if (!rootMade_) {
    if (Error e = paths::mkdirAll(root_, 0755)) return e;
    rootMade_ = true;
  }
  // The known part first: each element is put at the end of names_ to be
  // looked up, and taken off again.
  uint32_t folder = 0;
  // With root "/r" and "a" known, "/r/a/b" ends the loop at knownEnd 4 and at 5: the walk starts
  // in "/r/a" and enters "b".
  size_t at = inside_.size(), knownEnd = root_.size();
  while (at < path.size()) {
    const size_t end = std::min(path.find(paths::sep, at), path.size());
    const size_t mark = names_.size();
    names_.append(path, at, end - at);
    auto it = known_.find(Key{folder, uint32_t(mark), uint32_t(end - at)});
    names_.resize(mark);
    if (it == known_.end()) break;
    folder = it->second;
    knownEnd = end;
    at = end + 1;
  }
  if (at >= path.size()) return Error();
  FolderWalk walk(path.substr(0, knownEnd));
  // Once false it stays false for this path: folder then still holds a higher parent's number, and
  // a deeper element would be recorded under the wrong one.
  bool remember = true;
  while (at < path.size()) {
    const size_t end = std::min(path.find(paths::sep, at), path.size());
    if (Error e = walk.enter(std::string_view(path).substr(at, end - at))) return e;
    const size_t mark = names_.size();
    // Past four billion the folders are still made, no longer remembered.
    remember = remember && mark + (end - at) < UINT32_MAX && count_ < UINT32_MAX;
    if (remember) {
      names_.append(path, at, end - at);
      known_.emplace(Key{folder, uint32_t(mark), uint32_t(end - at)}, count_);
      folder = count_++;
    }
    at = end + 1;
  }
  return Error();
}
