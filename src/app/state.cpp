// The per-game state file.
#include "app/app.h"
#include "core/json_read.h"
#include "core/paths.h"

using jsonr::json;

std::string encodeState(const state& st) {
  json j = json::object();
  j["root"] = st.Root;
  j["game"] = st.Game;
  j["built"] = st.Built;
  j["picked"] = st.Picked ? json(*st.Picked) : json(nullptr);
  return j.dump(2, ' ', false, json::error_handler_t::replace);
}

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
             }}});
  return d.error();
}

Error readState(const std::string& path, state& st) {
  Result<std::string> bytes = paths::readFile(path, stateFileMost);
  if (bytes.err) return bytes.err;
  return decodeState(bytes.value, st);
}

std::string statePath(const std::string& repoName) {
  std::string cfg = paths::configDir();
  if (cfg.empty()) cfg = paths::home();
  return paths::join(cfg, "zemblo-launcher", repoName + ".json");
}
