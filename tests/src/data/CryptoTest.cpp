/*
 * Pins the encoding, hashing and encryption helpers to known results, several of them made with
 * openssl, so that values stored earlier stay readable. The pieces build on each other: the Base64
 * form of AES takes the MD5 hex text of its key as a 32-byte key and wraps the result in Base64,
 * while the hex form takes the key bytes directly as hex digits. Failure is part of the contract
 * too, and differs between them: some calls return an empty optional, others throw.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/AES.h"
#include "data/Base64.h"
#include "data/MD5.h"
#include "engine/Log.h"

namespace data {
namespace {

// Covers the three remainders of length divided by 3, which give two, one or no padding signs, and
// bytes whose code contains '/', which the URL-safe alphabet would write differently.
TEST(Base64Test, EncodesAndDecodesStandardPaddedText) {
  struct Case {
    std::string plain;
    std::string encoded;
  };
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"\xFF\xFE?>", "//4/Pg=="},
      {"用户", "55So5oi3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64::Encode(c.plain), c.encoded) << c.plain;
    EXPECT_EQ(Base64::Decode(c.encoded), c.plain) << c.encoded;
  }
}

// Missing, surplus or misplaced padding, a line break and the URL-safe letters are all refused.
// TryDecode reports this with an empty optional, Decode by throwing.
TEST(Base64Test, RefusesTextThatIsNotPaddedStandardBase64) {
  for (const char* bad : {"Zg", "Zg=", "Z===", "Zm9v\n", "Zm-v", "Zm_v", "Z=g=", "=Zg="}) {
    EXPECT_FALSE(Base64::TryDecode(bad).has_value()) << bad;
    EXPECT_THROW(Base64::Decode(bad), std::invalid_argument) << bad;
  }
}

TEST(MD5Test, DigestIsThirtyTwoLowercaseHexDigits) {
  // Digests computed with `openssl dgst -md5`.
  EXPECT_EQ(MD5::EncryptString(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(MD5::EncryptString("ovisel"), "969b61fde5132a65000eb538cc796580");
  EXPECT_EQ(MD5::EncryptString("b3Zpc2VsLnNldHRpbmcuYXVkaW8="), "7bb144442cd30d3c92c6f1414e4753e2");
}

TEST(AESTest, Base64FormMatchesOpensslAndRoundTrips) {
  // openssl enc -aes-256-ecb -K <hex of the MD5 hex of the key> | base64
  EXPECT_EQ(AES::Encryptor_Base64("1", "b3Zpc2VsLnNldHRpbmcuYXVkaW8="), "E12hv0EkxcJUt/olC7VN4Q==");
  EXPECT_EQ(AES::AesDecryptor_Base64("KRCcZgWy1NnpbF5vApBmS6zKN5PSptyYLpcF1aZNTFg=",
                                     "b3Zpc2VsLnZlY3Rvci5uYW1l"),
            "小明 likes E-charts");
  // Empty text still encrypts to a full block of padding, so it comes back as an empty string, not
  // as a failure.
  EXPECT_EQ(AES::AesDecryptor_Base64(*AES::Encryptor_Base64("", "k"), "k"), "");
}

TEST(AESTest, Base64FormReportsTextThatDoesNotDecrypt) {
  engine::Log::SetQuiet(true);
  engine::Log::StartCapture();
  const char* notBase64 = "E12hv0EkxcJUt/olC7VN4Q=";
  // Valid Base64, but its 20 characters decode to 15 bytes, one short of an AES block.
  const char* notWholeBlocks = "E12hv0EkxcJUt/olC7VN";
  const char* otherKey = "E12hv0EkxcJUt/olC7VN4Q==";
  EXPECT_FALSE(AES::AesDecryptor_Base64(notBase64, "b3Zpc2VsLnNldHRpbmcuYXVkaW8=").has_value());
  EXPECT_FALSE(
      AES::AesDecryptor_Base64(notWholeBlocks, "b3Zpc2VsLnNldHRpbmcuYXVkaW8=").has_value());
  EXPECT_FALSE(AES::AesDecryptor_Base64(otherKey, "another key").has_value());
  EXPECT_FALSE(AES::AesDecryptor_Base64("", "b3Zpc2VsLnNldHRpbmcuYXVkaW8=").has_value());
  // Each of the four refusals logs exactly one line.
  EXPECT_EQ(engine::Log::Captured().size(), 4u);
  engine::Log::StopCapture();
}

TEST(AESTest, HexFormMatchesOpensslAndRoundTrips) {
  // printf 'Hello AES' | openssl enc -aes-128-ecb -K 000102030405060708090A0B0C0D0E0F | xxd -p -u
  const char* key = "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F";
  EXPECT_EQ(AES::Encryptor_Hex("Hello AES", key), "EFA2CA6A00690DA46A601F090A03A3B8");
  EXPECT_EQ(AES::Decryptor_Hex("EFA2CA6A00690DA46A601F090A03A3B8", key), "Hello AES");
  EXPECT_EQ(AES::Decryptor_Hex("efa2ca6a00690da46a601f090a03a3b8", key), "Hello AES");
  EXPECT_FALSE(AES::Encryptor_Hex("", key).has_value());
  EXPECT_FALSE(AES::Decryptor_Hex("", key).has_value());
  EXPECT_THROW(AES::Encryptor_Hex("x", "0011"), std::invalid_argument);
  // Only the last digit differs from the good text, B9 for B8. The block then decrypts to bytes
  // without valid padding, and this form throws where empty input returns an empty optional.
  EXPECT_THROW(AES::Decryptor_Hex("EFA2CA6A00690DA46A601F090A03A3B9", key), std::runtime_error);
}

// Spaces between pairs are skipped, but an odd number of digits, a letter beyond F or an "0x"
// prefix throws.
TEST(AESTest, Str2HexByteReadsPairsAndRefusesAnOddDigit) {
  EXPECT_EQ(AES::Str2HexByte("0A 1B"), (std::vector<std::uint8_t>{0x0A, 0x1B}));
  EXPECT_EQ(AES::Str2HexByte("ff00"), (std::vector<std::uint8_t>{0xFF, 0x00}));
  EXPECT_TRUE(AES::Str2HexByte("").empty());
  for (const char* bad : {"0A1", "0G", "0x1B", "1 B 3"}) {
    EXPECT_THROW(AES::Str2HexByte(bad), std::invalid_argument) << bad;
  }
  const std::vector<std::uint8_t> bytes{0x00, 0x0A, 0xAB, 0xFF};
  EXPECT_EQ(AES::Hex2String(bytes), "000AABFF");
  EXPECT_EQ(AES::Hex2String({}), "");
}

}  // namespace
}  // namespace data
