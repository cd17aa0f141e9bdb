#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/languages.h"
#include "test_env.h"

// The environment as gettext reads it: the locale from the first set of LC_ALL,
// LC_MESSAGES and LANG; LANGUAGE's list before it unless the locale is C.
TEST(Languages, TheEnvironmentGivesTheWishesAsGettextReadsIt) {
  using Env = std::vector<std::pair<const char*, const char*>>;
  struct Case {
    Env env;
    std::vector<std::string> want;
  } cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, {"de_DE.UTF-8"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, {"fr_FR.UTF-8"}},
      {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "it_IT"}}, {"it_IT"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "pt_PT:pt:es"}},
       {"pt_PT", "pt", "es", "de_DE.UTF-8"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "::ja::"}}, {"ja", "de_DE.UTF-8"}},
      {{{"LANG", "C"}, {"LANGUAGE", "de"}}, {"C"}},
      {{{"LC_ALL", "C.UTF-8"}, {"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "de"}}, {"C"}},
      {{{"LANGUAGE", "de"}}, {"C"}},  // no locale: C, and LANGUAGE goes unread
      {{{"LANG", "POSIX"}}, {"C"}},
      {{{"LC_ALL", ""}, {"LANG", "ru_RU.UTF-8"}}, {"ru_RU.UTF-8"}},
  };
  for (const Case& c : cases) {
    ScopedEnv env;
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) env.set(v, std::nullopt);
    std::string shown;
    for (auto [k, v] : c.env) {
      env.set(k, std::string(v));
      shown += std::string(k) + "=" + v + " ";
    }
    EXPECT_EQ(languages::wished(), c.want) << shown;
  }
}
