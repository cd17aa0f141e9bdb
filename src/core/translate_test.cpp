#include "core/translate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/embedded.h"
#include "core/mo_catalog.h"

namespace {

std::vector<std::string> builtTags() {
  std::vector<std::string> tags;
  std::string all = ZEMBLO_PO_TAGS;
  for (size_t from = 0; from < all.size();) {
    size_t at = all.find(',', from);
    if (at == std::string::npos) at = all.size();
    tags.push_back(all.substr(from, at - from));
    from = at + 1;
  }
  return tags;
}

// Chooses a language for the test and English again at its end.
struct Speaking {
  explicit Speaking(std::string_view tag) { translate::use(tag); }
  ~Speaking() { translate::use("en"); }
};

}  // namespace

// Every catalog of po/ is in the program (none is read from beside it), reads,
// has the plural rule its header names, and is chosen by its own tag.
TEST(Translate, EveryCatalogIsEmbeddedAndChosenByItsTag) {
  EXPECT_EQ(embedded::translations(), builtTags());
  for (const std::string& tag : embedded::translations()) {
    Result<MoCatalog> mo = MoCatalog::parse(embedded::translation(tag));
    ASSERT_FALSE(mo.err) << tag << ": " << mo.err.text();
    EXPECT_GT(mo.value.size(), 1u) << tag;
    Speaking s(tag);
    EXPECT_EQ(translate::language(), tag);
    EXPECT_EQ(translate::rightToLeft(), tag == "ar") << tag;
  }
  EXPECT_TRUE(embedded::translation("xx").empty());
}

// A tag without a catalog, C and English itself all read English: the text
// comes back as it is, its arguments filled.
TEST(Translate, WithoutACatalogTheEnglishTextReads) {
  for (const char* tag : {"xx", "C", "POSIX", "en_GB", "en"}) {
    Speaking s(tag);
    EXPECT_EQ(translate::language(), "en") << tag;
    EXPECT_FALSE(translate::rightToLeft());
    EXPECT_EQ(tr("Ready to play"), "Ready to play");
    EXPECT_EQ(tr("Built in %s", "/home/p/zemblo"), "Built in /home/p/zemblo");
    EXPECT_EQ(trn("Build %d", "Build %d", 3, 3), "Build 3");
    EXPECT_EQ(trn("%s byte", "%s bytes", 1, "1"), "1 byte");
    EXPECT_EQ(trn("%s byte", "%s bytes", 2, "2"), "2 bytes");
    EXPECT_EQ(tr(""), "");
  }
}

// A chosen catalog answers the program's texts in its language; a text it
// lacks reads in English.
TEST(Translate, AChosenCatalogAnswersInItsLanguage) {
  for (const std::string& tag : embedded::translations()) {
    Speaking s(tag);
    EXPECT_NE(tr("Ready to play"), "Ready to play") << tag;
    EXPECT_EQ(tr("A text no catalog holds"), "A text no catalog holds") << tag;
    std::string line =
        trn("Step %lld of %lld:  %s", "Step %lld of %lld:  %s", 11, 3LL, 11LL, "MARKER");
    EXPECT_NE(line.find("MARKER"), std::string::npos) << tag << ": " << line;
    EXPECT_NE(line.find("11"), std::string::npos) << tag << ": " << line;
  }
}

// Read right to left, a text argument is an isolate of its own direction
// (U+2068 ... U+2069), so that a path keeps its slashes where they belong inside
// an Arabic sentence; numbers, English and left-to-right languages stay as
// they are.
TEST(Translate, ATextArgumentIsIsolatedInALanguageReadRightToLeft) {
  const std::string path = "/root/zemblo/oszmar-zemblo";
  {
    Speaking s("ar");
    const std::string line = tr("Built in %s", path);
    EXPECT_NE(line.find("\u2068" + path + "\u2069"), std::string::npos) << line;
    const std::string step =
        trn("Step %lld of %lld:  %s", "Step %lld of %lld:  %s", 11, 3LL, 11LL, "x");
    EXPECT_EQ(step.find("\u20683"), std::string::npos) << step;  // numbers are not isolated
    EXPECT_EQ(tr("A text no %s holds", path), "A text no " + path + " holds");
  }
  for (const char* tag : {"de", "en"}) {
    Speaking s(tag);
    EXPECT_EQ(tr("Built in %s", path).find("\u2068"), std::string::npos) << tag;
  }
}
