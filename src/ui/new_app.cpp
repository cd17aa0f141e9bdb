/*
 * Makes an App in a fixed order: three embedded faces, the language, the environment variables,
 * then either the catalog, which opens the picker, or the single manifest. The first failure
 * returns at once with only the error set, so the half-made App is freed and the caller gets a
 * null pointer. The startup message is set last, after both loading paths.
 */
#include "ui/new_app.h"

#include <cstdlib>

#include "core/embedded.h"
#include "core/portable.h"
#include "core/translate.h"
#include "ui/canvas.h"

Result<std::unique_ptr<App>> newApp(bool allGames, const std::string& lang) {
  Result<std::unique_ptr<App>> r;
  auto a = std::make_unique<App>();
  for (int i = 0; i < 3; i++) {
    auto src = makeEmbeddedFaceSource(embedded::font(i));
    if (src.err) {
      r.err = src.err;
      return r;
    }
    a->srcs[size_t(i)] = src.value;
  }
  a->fallbackFaces = true;
  // The screens' language: its faces, its direction and the manifest's texts.
  a->setLanguage(lang);
#ifdef _WIN32
  _putenv_s("ZEMBLO_LAUNCHER", "1");
  _putenv_s("ZEMBLO_LANG", translate::language().c_str());
#else
  // The final 1 replaces a value inherited from the parent process, as _putenv_s does.
  setenv("ZEMBLO_LAUNCHER", "1", 1);
  setenv("ZEMBLO_LANG", translate::language().c_str(), 1);
#endif
  if (allGames) {
    auto cat = loadCatalog(embedded::catalog());
    if (cat.err) {
      r.err = Error::wrap("catalog.json: ", cat.err);
      return r;
    }
    a->games.emplace();
    for (const entry& e : cat.value) a->games->push_back(e.textsFor(lang));
    a->toPicker();
  } else {
    auto mf = loadManifest(embedded::manifest());
    if (mf.err) {
      r.err = Error::wrap("launcher.json: ", mf.err);
      return r;
    }
    a->load(std::move(mf.value));
  }
  // Shown until another message takes the line.
  a->msg = portable::message(portable::layout());
  r.value = std::move(a);
  return r;
}
