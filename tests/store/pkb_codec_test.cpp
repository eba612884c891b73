#include "store/pkb_codec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "store/atomic_file.h"
#include "temp_dir.h"

namespace kestrova {
namespace {

using test::dataFile;
using test::readFile;

std::string sampleText() {
  return readFile(dataFile("store/sample_catalog.ini"));
}

TEST(PkbCodec, PacksWithBestCompressionAndInflatesBack) {
  const std::string text = sampleText();
  const std::string packed = PackText(text);
  ASSERT_GE(packed.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);
  EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0xDA);

  // Any zlib reads it back, the plain one-call API included.
  std::string plain(text.size(), '\0');
  uLongf plainSize = static_cast<uLongf>(plain.size());
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(plain.data()), &plainSize,
                       reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
            Z_OK);
  EXPECT_EQ(plain, text);

  const UnpackResult back = UnpackText(packed);
  EXPECT_TRUE(back.complete) << back.problem;
  EXPECT_EQ(back.text.str(), text);
  EXPECT_EQ(UnpackText(readFile(dataFile("store/sample_catalog.pkb"))).text.str(), text);
}

TEST(PkbCodec, TextFedInPiecesGivesTheSameStream) {
  const std::string text = sampleText();
  Deflater d;
  for (std::size_t at = 0; at < text.size(); at += 100)
    d.add(std::string_view(text).substr(at, 100));
  d.add("");
  EXPECT_EQ(d.finish(), PackText(text));
}

TEST(PkbCodec, EmptyAndLargeTextsRoundTrip) {
  EXPECT_EQ(UnpackText(PackText("")).text, "");
  std::string big;
  for (int i = 0; i < 200000; ++i)
    big += std::to_string(i * 7919) + "\r\n";
  const UnpackResult back = UnpackText(PackText(big));
  EXPECT_TRUE(back.complete);
  EXPECT_EQ(back.text, big);
}

struct Damage {
  const char* fixture;
  bool keepsWholeText;  // every byte of the catalog comes back despite the fault
};

class DamagedPkb : public testing::TestWithParam<Damage> {};

TEST_P(DamagedPkb, ReadsUpToTheFaultAndSaysSo) {
  const std::string text = sampleText();
  const UnpackResult r = UnpackText(readFile(dataFile(std::string("store/") + GetParam().fixture)));
  EXPECT_FALSE(r.complete);
  EXPECT_FALSE(r.problem.empty());
  EXPECT_LE(r.text.size(), text.size());
  EXPECT_EQ(text.substr(0, r.text.size()), r.text.str())
      << "what was read must be the text's start";
  if (GetParam().keepsWholeText) {
    EXPECT_EQ(r.text.str(), text);
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DamagedPkb,
                         testing::Values(Damage{"cut_short.pkb", false},
                                         Damage{"trailing_garbage.pkb", true},
                                         Damage{"preset_dictionary.pkb", false},
                                         Damage{"not_zlib.pkb", false}),
                         [](const auto& info) {
                           std::string name = info.param.fixture;
                           return name.substr(0, name.find('.'));
                         });

TEST(PkbCodec, AFlippedByteIsDamageNotSuccess) {
  const UnpackResult r = UnpackText(readFile(dataFile("store/damaged_stream.pkb")));
  EXPECT_FALSE(r.complete);
  EXPECT_FALSE(r.problem.empty());
}

TEST(PkbCodec, EmptyFileIsCutShort) {
  const UnpackResult r = UnpackText("");
  EXPECT_FALSE(r.complete);
  EXPECT_TRUE(r.text.empty());
}

TEST(PkbCodec, RefusesTextBeyondTheLimit) {
  const std::string bomb = PackText(std::string(5u << 20, 'A'));  // 5 MiB of one letter
  ASSERT_LT(bomb.size(), 10000u);
  EXPECT_THROW(UnpackText(bomb, 1u << 20), StoreError);
  // Exactly at the limit is still fine.
  const UnpackResult r = UnpackText(bomb, 5u << 20);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.text.size(), 5u << 20);
}

}  // namespace
}  // namespace kestrova
