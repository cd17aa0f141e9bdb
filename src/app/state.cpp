// The per-game state file.
#include "app/app.h"
#include "core/json_read.h"
#include "core/paths.h"
#include "core/portable.h"

using jsonr::json;

namespace {

json encodeChecked(const std::vector<checkedFolder>& checked) {
  json list = json::array();
  for (const checkedFolder& c : checked) {
    json files = json::array();
    for (const fileHash& f : c.Files)
      files.push_back({{"name", f.Name},
                       {"size", f.Stamp.size},
                       {"mtime", f.Stamp.mtime},
                       {"sha256", f.Sha256}});
    list.push_back({{"folder", c.Folder}, {"files", files}});
  }
  return list;
}

// A file's record; a wrongly typed part leaves it out (as a record with no name).
void decodeFileHash(jsonr::Decoder& d, const json& v, fileHash& f, const std::string& w) {
  // Optionals keep a missing or mistyped value apart from a real 0, so the record of an empty
  // file, with size 0, is still kept.
  std::optional<uint64_t> size;
  std::optional<int64_t> mtime;
  d.object(v, w,
           {d.textField("name", f.Name),
            {"size", [&](const json& x, const std::string& p) { d.count(x, size, p); }},
            {"mtime",
             [&](const json& x, const std::string& p) {
               // A null is no error here, but it leaves mtime unset, so the record is dropped all
               // the same.
               if (x.is_number_integer())
                 mtime = x.get<int64_t>();
               else if (!x.is_null())
                 d.invalid(p, "is not a whole number");
             }},
            d.textField("sha256", f.Sha256)});
  // The empty name is the mark by which decodeChecked drops the record; a hash of 63 characters is
  // enough to set it.
  if (!size || !mtime || f.Sha256.size() != 64) f.Name.clear();
  f.Stamp = {size.value_or(0), mtime.value_or(0)};
}

void decodeChecked(jsonr::Decoder& d, const json& v, std::vector<checkedFolder>& out,
                   const std::string& w) {
  // Collected apart and moved over at the end: a value that is no array leaves `out` as it was,
  // while an empty array empties it.
  std::vector<checkedFolder> got;
  d.list(v, got, w, [&](const json& e, checkedFolder& c, const std::string& p) {
    d.object(e, p,
             {d.textField("folder", c.Folder),
              {"files", [&](const json& x, const std::string& q) {
                 d.list(x, c.Files, q, [&](const json& fe, fileHash& f, const std::string& r) {
                   decodeFileHash(d, fe, f, r);
                 });
               }}});
    // A folder whose records are all dropped stays in the list, with no files.
    std::erase_if(c.Files, [](const fileHash& f) { return f.Name.empty(); });
  });
  if (v.is_array()) out = std::move(got);
}

}  // namespace

std::string encodeState(const state& st) {
  json j = json::object();
  j["root"] = st.Root;
  j["game"] = st.Game;
  j["built"] = st.Built;
  // Null stands for no choice made and [] for an empty choice; decodeState keeps the two apart.
  j["picked"] = st.Picked ? json(*st.Picked) : json(nullptr);
  if (!st.Checked.empty()) j["checked"] = encodeChecked(st.Checked);
  // With the default handler, dump throws on a text that is not valid UTF-8, such as an odd path;
  // this one writes a replacement character instead.
  return j.dump(2, ' ', false, json::error_handler_t::replace);
}

// A parse error returns before `st` is touched. Later errors are gathered in the decoder while the
// other fields are still filled, so `st` may have changed even when an error comes back.
Error decodeState(std::string_view bytes, state& st) {
  auto parsed = jsonr::parse(bytes);
  if (parsed.err) return parsed.err;
  jsonr::Decoder d;
  d.object(parsed.value, "",
           {d.textField("root", st.Root),
            d.textField("game", st.Game),
            d.textField("built", st.Built),
            {"picked", [&](const json& v, const std::string& w) {
               if (v.is_null()) {
                 st.Picked.reset();
                 return;
               }
               std::vector<std::string> ids;
               d.texts(v, ids, w);  // a value that is no list is recorded and skipped
               if (!v.is_array()) return;
               st.Picked = std::move(ids);
             }},
            {"checked", [&](const json& v, const std::string& w) {
               decodeChecked(d, v, st.Checked, w);
             }}});
  return d.error();
}

Error readState(const std::string& path, state& st) {
  Result<std::string> bytes = paths::readFile(path, stateFileMost);
  if (bytes.err) return bytes.err;
  return decodeState(bytes.value, st);
}

// Takes the name without its owner: "sample-zemblo" for "quarnvale/sample-zemblo", which gives
// sample-zemblo.json in the configuration folder.
std::string statePath(const std::string& repoName) {
  return paths::join(portable::configFolder(paths::home()), repoName + ".json");
}
