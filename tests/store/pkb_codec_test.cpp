/*
 * Packs texts into zlib streams and unpacks them again, checking the codec against zlib's own
 * functions as well as against its own reader. Helpers build texts of an exact size and make
 * one-call zlib results that serve as independent expectations. One parameterised suite repeats
 * the stream checks around the block size, another reads damaged fixtures. Damage is reported in
 * the result along with the text read before it, while a text over the size limit throws.
 */
#include "store/pkb_codec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <random>

#include "store/atomic_file.h"
#include "temp_dir.h"

namespace kestrova {
namespace {

using test::dataFile;
using test::readFile;
using test::TempDir;

std::string sampleText() {
  return readFile(dataFile("store/sample_catalog.ini"));
}

TEST(PkbCodec, PacksWithBestCompressionAndInflatesBack) {
  const std::string text = sampleText();
  const std::string packed = PackText(text);
  ASSERT_GE(packed.size(), 2u);
  // The zlib header: 0x78 is deflate with a 32 KB window, and the top two bits of 0xDA mark the
  // strongest compression level.
  EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);
  EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0xDA);

  // Any zlib reads it back, the plain one-call API included.
  std::string plain(text.size(), '\0');
  // Goes in as the room available and comes out as the length written, so a stream holding more
  // than the text fails with Z_BUF_ERROR.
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
  // An empty piece must neither end the stream nor change its bytes.
  d.add("");
  EXPECT_EQ(d.finish(), PackText(text));
}

TEST(PkbCodec, EmptyAndLargeTextsRoundTrip) {
  EXPECT_EQ(UnpackText(PackText("")).text, "");
  std::string big;
  // The largest product, 199999 * 7919 = 1583792081, still fits a 32-bit int.
  for (int i = 0; i < 200000; ++i)
    big += std::to_string(i * 7919) + "\r\n";
  const UnpackResult back = UnpackText(PackText(big));
  EXPECT_TRUE(back.complete);
  EXPECT_EQ(back.text, big);
}

// Inflates with zlib's one-call API, which knows nothing of how the stream was made.
std::string plainInflate(const std::string& packed, std::size_t size) {
  std::string text(size + 1, '\0');  // one byte more: a stream longer than `size` shows
  uLongf got = static_cast<uLongf>(text.size());
  const int rc = uncompress(reinterpret_cast<Bytef*>(text.data()), &got,
                            reinterpret_cast<const Bytef*>(packed.data()), packed.size());
  EXPECT_EQ(rc, Z_OK);
  // A stream one byte too long gives size + 1 here and fails the caller's comparison; a longer one
  // has already failed the Z_OK check.
  text.resize(got);
  return text;
}

std::string oneCallDeflate(const std::string& text) {
  // compressBound gives the worst case as room; compress2 then overwrites it with the real length,
  // to which the string is cut.
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                      reinterpret_cast<const Bytef*>(text.data()), text.size(), 9),
            Z_OK);
  out.resize(size);
  return out;
}

// Catalog-like lines, compressible as a real catalog is.
std::string catalogLines(std::size_t size) {
  std::string text;
  // Whole lines are added until the size is reached, then the surplus is cut, so the text may end
  // inside a line: size 10 gives "[0]", CR LF and "Title".
  for (int i = 0; text.size() < size; ++i)
    text += "[" + std::to_string(i) + "]\r\nTitle=Film " + std::to_string(i * 7919 % 1000) + "\r\n";
  text.resize(size);
  return text;
}

std::string randomBytes(std::size_t size) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 rng(27);
  std::string text(size, '\0');
  for (char& c : text)
    c = static_cast<char>(rng());
  return text;
}

struct BlockCase {
  const char* name;
  std::string text;
};

// GoogleTest finds this by argument-dependent lookup and prints it for a failing case, in place of
// the whole text.
void PrintTo(const BlockCase& c, std::ostream* os) {
  *os << c.name << ", " << c.text.size() << " bytes";
}

class PackedBlocks : public testing::TestWithParam<BlockCase> {};

// Texts around the block size and far beyond it, compressible or not: the stream is one
// ordinary zlib stream with the whole text's Adler-32, and the same bytes whatever the
// number of threads and however the text was fed in.
TEST_P(PackedBlocks, FormOneZlibStreamOfTheWholeText) {
  const std::string& text = GetParam().text;
  const std::string packed = PackText(text);
  // Two header bytes and four checksum bytes are the least a stream has, and byteAt(4) below
  // relies on them.
  ASSERT_GE(packed.size(), 6u);
  EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);
  EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0xDA);
  // Adler-32 starts from 1, which is also its value for the empty text; for "x" (120) both halves
  // are 121, giving 0x00790079.
  const uLong adler =
      adler32(1, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
  const auto byteAt = [&](std::size_t fromEnd) {
    return static_cast<unsigned char>(packed[packed.size() - fromEnd]);
  };
  // The checksum is stored with its high byte first, so the fourth byte from the end is the top
  // one.
  EXPECT_EQ(uLong{byteAt(4)} << 24 | uLong{byteAt(3)} << 16 | uLong{byteAt(2)} << 8 | byteAt(1),
            adler);
  EXPECT_LE(packed.size(), packedSizeBound(text.size()));

  EXPECT_EQ(plainInflate(packed, text.size()), text);
  const UnpackResult back = UnpackText(packed);
  EXPECT_TRUE(back.complete) << back.problem;
  EXPECT_EQ(back.text, text);

  for (const unsigned threads : {1u, 3u}) {
    Deflater d(threads);
    // For the empty text this loop never runs, and finish() alone must still give the full stream.
    for (std::size_t at = 0; at < text.size(); at += 50000)
      d.add(std::string_view(text).substr(at, 50000));
    EXPECT_EQ(d.finish(), packed) << threads << " threads";
  }
}

const std::size_t kBlock = kDeflateBlock;

// The names become parts of test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PackedBlocks,
    testing::Values(BlockCase{"Empty", ""},                                         //
                    BlockCase{"OneByte", "x"},                                      //
                    BlockCase{"BlockLessOne", catalogLines(kBlock - 1)},            //
                    BlockCase{"OneBlock", catalogLines(kBlock)},                    //
                    BlockCase{"BlockAndOne", catalogLines(kBlock + 1)},             //
                    BlockCase{"ManyBlocks", catalogLines(7 * kBlock + 12345)},      //
                    BlockCase{"Incompressible", randomBytes(3 * kBlock + 999)},     //
                    BlockCase{"OneLetterRepeated", std::string(5 * kBlock, 'A')}),  //
    [](const auto& info) { return std::string(info.param.name); });

TEST(PkbCodec, AShortTextIsExactlyWhatOneCallDeflateWrites) {
  // A catalog that fits one block keeps the bytes it always had.
  for (const std::string& text : {std::string(), sampleText(), catalogLines(kBlock)})
    EXPECT_EQ(PackText(text), oneCallDeflate(text)) << text.size() << " bytes";
}

TEST(PkbCodec, BlocksCostLittleCompression) {
  const std::string text = catalogLines(40 * kBlock);
  // Both sizes are made double first: integer division would turn a ratio of 1.9 into 1 and let it
  // pass.
  const double ratio =
      static_cast<double>(PackText(text).size()) / static_cast<double>(oneCallDeflate(text).size());
  EXPECT_LT(ratio, 1.01);
}

// Another zlib in another process reads the stream: the one of Python, where it is there.
TEST(PkbCodec, PythonsZlibInflatesTheStream) {
  if (std::system("python3 -c 'import zlib' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no python3 with zlib here";
  TempDir dir;
  // The random tail makes the stream carry data that hardly compresses after data that does.
  const std::string text = catalogLines(5 * kBlock + 777) + randomBytes(kBlock);
  const std::string packed = dir.write("films.pkb", PackText(text));
  const std::string inflated = dir.path("films.ini");
  // The whole file must be the one stream: nothing left over, nothing missing.
  const std::string script =
      "import sys, zlib\n"
      "d = zlib.decompressobj()\n"
      "text = d.decompress(open(sys.argv[1], 'rb').read()) + d.flush()\n"
      "sys.exit(1) if not d.eof or d.unused_data else open(sys.argv[2], 'wb').write(text)\n";
  // The script stands in double quotes for the shell, so its own Python strings use single quotes.
  const std::string command = "python3 -c \"" + script + "\" '" + packed + "' '" + inflated + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(readFile(inflated), text);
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
  // An empty result passes too, which suits a fixture that yields no text at all.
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
                           // GoogleTest does not allow a dot in a test name, so "cut_short.pkb"
                           // becomes "cut_short".
                           std::string name = info.param.fixture;
                           return name.substr(0, name.find('.'));
                         });

// The text is not compared here: a changed byte can decode to wrong characters before the checksum
// at the end shows the fault.
TEST(PkbCodec, AFlippedByteIsDamageNotSuccess) {
  const UnpackResult r = UnpackText(readFile(dataFile("store/damaged_stream.pkb")));
  EXPECT_FALSE(r.complete);
  EXPECT_FALSE(r.problem.empty());
}

// Zero bytes are not the packed form of an empty text, which has a header and checksum and reads
// as complete.
TEST(PkbCodec, EmptyFileIsCutShort) {
  const UnpackResult r = UnpackText("");
  EXPECT_FALSE(r.complete);
  EXPECT_TRUE(r.text.empty());
}

TEST(PkbCodec, RefusesTextBeyondTheLimit) {
  const std::string bomb = PackText(std::string(5u << 20, 'A'));  // 5 MiB of one letter
  // Deflate shrinks at most about 1032 to 1, so 5242880 equal letters take a little over 5000
  // bytes.
  ASSERT_LT(bomb.size(), 10000u);
  EXPECT_THROW(UnpackText(bomb, 1u << 20), StoreError);
  // Exactly at the limit is still fine.
  const UnpackResult r = UnpackText(bomb, 5u << 20);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.text.size(), 5u << 20);
}

TEST(PkbCodec, TextFarBeyondTheFirstGuessComesBackWhole) {
  // A thousandfold deflate outgrows the room first set aside for the text several times.
  std::string text(5u << 20, 'A');
  // An ending unlike the rest shows that the last bytes came back in their place.
  text += "\r\n[end]\r\n";
  const UnpackResult r = UnpackText(PackText(text));
  EXPECT_TRUE(r.complete) << r.problem;
  EXPECT_EQ(r.text.str(), text);
}

}  // namespace
}  // namespace kestrova
