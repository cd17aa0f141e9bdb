// The installer executable itself: exit codes, the launcher log and fatal errors.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "core/paths.h"
#include "test_env.h"

namespace {

std::string bin(const std::string& name) { return std::string(ZEMBLO_BINARY_DIR) + "/" + name; }

std::string launcherLog(const IsolatedHome& h) {
  return slurp(h.config + "/zemblo-launcher/launcher.log");
}

}  // namespace

TEST(Program, HelpAndBadFlagsEndBeforeAnythingIsLogged) {
  IsolatedHome h;
  struct {
    std::vector<std::string> args;
    int code;
  } cases[] = {{{"-h"}, 0}, {{"-help"}, 0}, {{"-nope"}, 2}, {{"-build=perhaps"}, 2}, {{"-shots"}, 2}};
  for (auto& c : cases) {
    std::vector<std::string> argv{bin("zemblo-installer")};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    RunResult r = runProgram(argv, h.headless());
    EXPECT_EQ(r.code, c.code) << c.args[0];
    EXPECT_NE(r.output.find("start building at once"), std::string::npos) << r.output;
  }
  EXPECT_EQ(launcherLog(h), "");
}

TEST(Program, MalformedManifestStopsWithExitCode1AndLogsIt) {
  IsolatedHome h;
  for (int i = 0; i < 2; i++) {
    RunResult r = runProgram({bin("zemblo-bad-manifest")}, h.headless());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.output.rfind("launcher.json: ", 0), 0u) << r.output;
  }
  std::string log = launcherLog(h);
  // Two starts, two start lines, each with the program path, version and commit.
  size_t starts = 0, stops = 0;
  for (size_t p = 0; (p = log.find(" start " + bin("zemblo-bad-manifest") + " dev (", p)) !=
                     std::string::npos;
       p++)
    starts++;
  for (size_t p = 0; (p = log.find(" stopped: launcher.json: ", p)) != std::string::npos; p++)
    stops++;
  EXPECT_EQ(starts, 2u) << log;
  EXPECT_EQ(stops, 2u) << log;
  // Each line begins with an RFC 3339 time with its zone.
  EXPECT_TRUE(log.size() > 20 && log[4] == '-' && log[10] == 'T' && log[13] == ':') << log;
}

TEST(Program, LogFolderIsCreatedAndAnUnwritableLogIsSkipped) {
  IsolatedHome h;
  RunResult r = runProgram({bin("zemblo-bad-manifest")}, h.headless());
  EXPECT_EQ(r.code, 1);
  std::string log = h.config + "/zemblo-launcher/launcher.log";
  EXPECT_NE(slurp(log), "");
  // A log that cannot be opened for writing (a folder in its place: root ignores
  // read-only bits) loses its lines and changes nothing else.
  std::remove(log.c_str());
  mkdir(log.c_str(), 0755);
  r = runProgram({bin("zemblo-bad-manifest")}, h.headless());
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("launcher.json: "), std::string::npos);
}

TEST(Program, WithoutADisplayItStopsSayingSoButTakesPicturesAnyway) {
  IsolatedHome h;
  // None set, both empty, and one that no server answers (SDL would fall back to
  // drawing into memory).
  auto emptyDisplay = h.headless(), deadDisplay = h.headless();
  emptyDisplay["DISPLAY"] = "";
  emptyDisplay["WAYLAND_DISPLAY"] = "";
  deadDisplay["DISPLAY"] = ":4093";
  for (const auto& env : {h.headless(), emptyDisplay, deadDisplay}) {
    RunResult r = runProgram({bin("zemblo-installer")}, env);
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("no display: "), std::string::npos) << r.output;
  }
  std::string log = launcherLog(h);
  EXPECT_NE(log.find(" stopped: no display: "), std::string::npos) << log;

  for (const auto& env : {h.headless(), deadDisplay}) {
    std::string shots = h.dir / ("shots" + std::to_string(env.at("DISPLAY").has_value()));
    RunResult r = runProgram({bin("zemblo-installer"), "-shots", shots}, env);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(paths::fileExists(shots + "/screen-0.png"));
  }
}

// A copy with portable.txt beside it keeps its launcher log in zemblo-data/config
// beside it, and nothing in the usual folders; when zemblo-data cannot be made
// there, or the program was built never to be portable, the usual folders are used.
TEST(Program, APortableCopyKeepsItsDataBesideIt) {
  IsolatedHome h;
  struct {
    const char* folder;
    bool blocked;
    const char* program;  // a build that never is portable; null: zemblo-installer
  } cases[] = {{"stick", false, nullptr},
               {"blocked", true, nullptr},
               {"system", false, "zemblo-not-portable"}};
  for (auto& c : cases) {
    const std::string dir = h.dir / c.folder;
    paths::mkdirAll(dir);
    auto exe = paths::readFile(bin(c.program ? c.program : "zemblo-installer"));
    ASSERT_FALSE(exe.err);
    const std::string copy = dir + "/zemblo-installer";
    ASSERT_FALSE(paths::writeFile(copy, exe.value, 0755));
    ASSERT_FALSE(paths::writeFile(dir + "/portable.txt", "", 0644));
    if (c.blocked) {
      ASSERT_FALSE(paths::writeFile(dir + "/zemblo-data", "", 0644));
    }
    RunResult r = runProgram({copy}, h.headless());
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("no display: "), std::string::npos) << r.output;
    const std::string beside = slurp(dir + "/zemblo-data/config/launcher.log");
    const std::string usual = launcherLog(h);
    const bool portableHere = !c.program && !c.blocked;
    if (portableHere) {
      EXPECT_NE(beside.find(" stopped: no display: "), std::string::npos) << beside;
      EXPECT_EQ(usual, "");
    } else {
      EXPECT_EQ(beside, "");
      EXPECT_NE(usual.find(" stopped: no display: "), std::string::npos) << usual;
    }
  }
}
