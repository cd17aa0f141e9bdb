#include "find/known_copy.h"

#include <algorithm>
#include <optional>

#include "core/paths.h"

namespace {

// One file that some version names, as this check finds it.
struct seen {
  std::string name;                // relative to the folder; empty: a wildcard that matched nothing
  std::optional<fileStamp> stamp;  // none: missing (or gone while it was read)
  std::string sha256;              // known when not empty
};

class Check {
 public:
  Check(const std::string& dir, const std::vector<version>& versions,
        const std::vector<fileHash>& earlier, const checkHooks& hooks)
      : dir_(dir), versions_(versions), hooks_(hooks) {
    for (const version& v : versions) {
      refs_.emplace_back();
      for (const versionFile& f : v.Files) refs_.back().push_back(place(f.Path, earlier));
    }
  }

  copyCheck run() {
    copyCheck r;
    for (size_t v = 0; v < versions_.size(); v++)
      if (candidate(v)) total_ += unread(v);
    // How far each version got: the number of its files that match before one differs.
    std::vector<size_t> reach(versions_.size());
    std::vector<bool> sized(versions_.size());
    for (size_t v = 0; v < versions_.size() && !stopped_; v++) {
      sized[v] = candidate(v);
      reach[v] = sized[v] ? matching(v) : firstMissized(v);
      if (!stopped_ && sized[v] && reach[v] == versions_[v].Files.size()) {
        r.was = copyCheck::known;
        r.version = int(v);
        break;
      }
    }
    if (!stopped_ && r.was != copyCheck::known && !versions_.empty()) {
      size_t ref = closest(reach, sized);
      seen& f = files_[refs_[ref][reach[ref]]];
      if (f.sha256.empty() && f.stamp) hash(f);  // of the wrong size: read for the record
      r.was = copyCheck::unknown;
      r.file = f.name.empty() ? versions_[ref].Files[reach[ref]].Path : f.name;
      r.sha256 = f.stamp ? f.sha256 : "";
    }
    if (stopped_) r.was = copyCheck::stopped;
    for (const seen& f : files_)
      if (f.stamp && !f.sha256.empty()) r.hashes.push_back({f.name, *f.stamp, f.sha256});
    return r;
  }

 private:
  // The index of the file that a version's path names, found once per name.
  size_t place(const std::string& path, const std::vector<fileHash>& earlier) {
    std::string name = fileFor(dir_, path);
    std::string key = name.empty() ? "\n" + path : name;  // "\n": no file of that name can match
    for (size_t i = 0; i < files_.size(); i++)
      if (keys_[i] == key) return i;
    seen f{name, name.empty() ? std::nullopt : stampOf(paths::join(dir_, name)), ""};
    if (f.stamp)
      for (const fileHash& e : earlier)
        if (e.Name == name && e.Stamp == *f.stamp) f.sha256 = e.Sha256;
    files_.push_back(f);
    keys_.push_back(key);
    return files_.size() - 1;
  }

  bool sizeFits(size_t v, size_t i) const {
    const seen& f = files_[refs_[v][i]];
    const std::optional<uint64_t>& want = versions_[v].Files[i].Size;
    return f.stamp && (!want || *want == f.stamp->size);
  }

  // Whether every file of the version is there with the size it gives.
  bool candidate(size_t v) const { return firstMissized(v) == versions_[v].Files.size(); }

  size_t firstMissized(size_t v) const {
    size_t i = 0;
    while (i < versions_[v].Files.size() && sizeFits(v, i)) i++;
    return i;
  }

  // The bytes of the version's files that are still to be read, each file once.
  uint64_t unread(size_t v) {
    uint64_t n = 0;
    for (size_t idx : refs_[v]) {
      seen& f = files_[idx];
      if (f.sha256.empty() && f.stamp && !counted(idx)) n += f.stamp->size;
    }
    return n;
  }
  bool counted(size_t idx) {
    if (idx >= counted_.size()) counted_.resize(files_.size());
    bool was = counted_[idx];
    counted_[idx] = true;
    return was;
  }

  // The number of the version's files that match, in its order, before the
  // first that does not; each is read when its hash is not known yet.
  size_t matching(size_t v) {
    for (size_t i = 0; i < versions_[v].Files.size(); i++) {
      if (!sizeFits(v, i)) return i;
      seen& f = files_[refs_[v][i]];
      if (f.sha256.empty()) hash(f);
      if (stopped_) return i;
      if (!f.stamp || f.sha256 != versions_[v].Files[i].Sha256) return i;
    }
    return versions_[v].Files.size();
  }

  // Reads the file; one that cannot be read, or changes while it is read,
  // counts as missing from then on.
  void hash(seen& f) {
    if (hooks_.stop && hooks_.stop->load()) {
      stopped_ = true;
      return;
    }
    std::string path = paths::join(dir_, f.name);
    Result<std::string> h = hashFile(path, hooks_.stop, [this](uint64_t n) { advance(n); });
    if (hooks_.stop && hooks_.stop->load()) {
      stopped_ = true;
      return;
    }
    std::optional<fileStamp> after = stampOf(path);
    if (h.err || after != f.stamp) {
      f.stamp.reset();
      f.sha256.clear();
      return;
    }
    f.sha256 = h.value;
  }

  void advance(uint64_t n) {
    done_ += n;
    int p = total_ == 0 ? 99 : int(std::min<uint64_t>(99, done_ * 100 / total_));
    if (p != shown_ && hooks_.percent) hooks_.percent(p);
    shown_ = p;
  }

  // The version to name when none matches: of those with every file there at
  // its size, the one whose files match longest; without such, the one whose
  // files are there longest. The first of equals.
  size_t closest(const std::vector<size_t>& reach, const std::vector<bool>& sized) const {
    bool anySized = false;
    for (bool s : sized) anySized = anySized || s;
    size_t best = versions_.size();
    for (size_t v = 0; v < versions_.size(); v++) {
      if (versions_[v].Files.empty() || (anySized && !sized[v])) continue;
      if (best == versions_.size() || reach[v] > reach[best]) best = v;
    }
    return best;
  }

  const std::string& dir_;
  const std::vector<version>& versions_;
  const checkHooks& hooks_;
  std::vector<seen> files_;
  std::vector<std::string> keys_;
  std::vector<std::vector<size_t>> refs_;  // per version, per file: its index in files_
  std::vector<bool> counted_;
  uint64_t total_ = 0, done_ = 0;
  int shown_ = -1;
  bool stopped_ = false;
};

}  // namespace

copyCheck checkCopy(const std::string& dir, const std::vector<version>& versions,
                    const std::vector<fileHash>& earlier, const checkHooks& hooks) {
  return Check(dir, versions, earlier, hooks).run();
}
