/*
 * Checks Sha256 against fixed digests and hashFile against Sha256 itself. The helper sha feeds a
 * string in pieces of a chosen size, which makes it the reference for the file tests too. Those
 * also count the progress calls, raise the stop flag from inside one and compare file stamps.
 */
#include "core/sha256.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "core/hash_file.h"
#include "core/paths.h"
#include "test_env.h"

namespace {

std::string sha(const std::string& s, size_t piece) {
  Sha256 h;
  for (size_t i = 0; i < s.size(); i += piece) h.add(s.data() + i, std::min(piece, s.size() - i));
  return hexDigest(h.digest());
}

}  // namespace

// The published test vectors, fed in pieces of several sizes (the stream's
// pieces never change the digest).
TEST(Sha256, KnownDigestsInAnyPieces) {
  struct {
    std::string data;
    const char* want;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (auto& c : cases)
    for (size_t piece : {size_t(1), size_t(63), size_t(64), size_t(1) << 20}) {
      // The long case skips pieces of 1 and 63 bytes: single bytes alone would take a million
      // calls of add.
      if (c.data.size() > 100000 && piece < 64) continue;
      EXPECT_EQ(sha(c.data, piece), c.want) << c.data.size() << " bytes in " << piece;
    }
}

TEST(HashFile, StreamsTheFileAndStopsWhenAsked) {
  TempDir tmp;
  // Three pieces and a bit: the digest of the whole, and each piece told.
  std::string data(3 * (1 << 20) + 5, 'z');
  // The q sits in the first piece only, so taking the pieces in another order would change the
  // digest.
  data[12345] = 'q';
  std::string p = tmp.write("big.bin", data);
  uint64_t told = 0;
  int calls = 0;
  Result<std::string> h = hashFile(p, nullptr, [&](uint64_t n) {
    told += n;
    calls++;
  });
  ASSERT_FALSE(h.err) << h.err.text();
  EXPECT_EQ(h.value, sha(data, 1 << 20));
  EXPECT_EQ(told, data.size());
  EXPECT_EQ(calls, 4);

  std::atomic<bool> stop{false};
  calls = 0;
  h = hashFile(p, &stop, [&](uint64_t) {
    calls++;
    // The flag goes up during the first call, with data left over, so the run must end in an
    // error.
    stop = true;
  });
  EXPECT_EQ(h.err.text(), "stopped");
  EXPECT_EQ(calls, 1);  // no piece after the flag

  EXPECT_TRUE(hashFile(tmp / "none.bin").err);
  EXPECT_EQ(hashFile(tmp.write("empty", "")).value, sha("", 1));
}

TEST(HashFile, StampsOfFilesOnly) {
  TempDir tmp;
  std::string p = tmp.write("f", "12345");
  std::optional<fileStamp> s = stampOf(p);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->size, 5u);
  EXPECT_EQ(stampOf(p), s);
  EXPECT_FALSE(stampOf(tmp.path()));  // a folder
  EXPECT_FALSE(stampOf(tmp / "missing"));
}
