#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/CryptoUtils.h"
#include "platform/FileUtils.h"
#include "support/TestSupport.h"

using namespace lodestar;

namespace {

std::string fromHex(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += char(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

CryptoUtils::Key keyFromHex(std::string_view hex) {
    CryptoUtils::Key key{};
    EXPECT_TRUE(CryptoUtils::parseKey(hex, key, nullptr));
    return key;
}

class CryptoUtilsTest : public testing::Test {
  protected:
    void SetUp() override {
        unsetenv(CryptoUtils::kKeyEnv);
        FileUtils::getInstance().setWritablePath(home.path());
        CryptoUtils::installDefaultKey();
    }
    void TearDown() override {
        unsetenv(CryptoUtils::kKeyEnv);
        CryptoUtils::installDefaultKey();
    }
    test::TempDir home;
};

}  // namespace

// FIPS-197 appendix C.1 (raw decryption, the plain text holds zero bytes) and appendix B (through
// the text codec), and the four ECB blocks of SP 800-38A F.1.1, which must be enciphered apart.
TEST_F(CryptoUtilsTest, KnownAes128Vectors) {
    CryptoUtils::setKey(keyFromHex("000102030405060708090a0b0c0d0e0f"));
    std::string cipher = fromHex("69c4e0d86a7b0430d8cdb78070b4c55a");
    std::vector<uint8_t> out;
    ASSERT_EQ(CryptoUtils::decode(reinterpret_cast<const uint8_t*>(cipher.data()), 16, out), 16);
    ASSERT_EQ(out.size(), 17u);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 16), fromHex("00112233445566778899aabbccddeeff"));
    EXPECT_EQ(out[16], 0);

    CryptoUtils::setKey(keyFromHex("2b7e151628aed2a6abf7158809cf4f3c"));
    std::string plainB = fromHex("3243f6a8885a308d313198a2e0370734");
    EXPECT_EQ(CryptoUtils::encodeWithBase64(plainB), "OSWEHQLcCfvcEYWXGWoLMg==");
    EXPECT_EQ(CryptoUtils::decodeWithBase64("OSWEHQLcCfvcEYWXGWoLMg=="), plainB);

    std::string plainEcb = fromHex(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52ef"
        "f69f2445df4f9b17ad2b417be66c3710");
    const char* cipherEcb =
        "Otd7tA16NmConsrzJGbvl/XT1YUDuWmd54WJWpb9uq9Dsc1/WY7OI4gbAOPtAwaIewx4XiforT+CIyBxBHJd1A==";
    EXPECT_EQ(CryptoUtils::encodeWithBase64(plainEcb), cipherEcb);
    EXPECT_EQ(CryptoUtils::decodeWithBase64(cipherEcb), plainEcb);
}

TEST_F(CryptoUtilsTest, ZeroPaddingToWholeBlocks) {
    struct Case {
        size_t length;
        size_t base64Length;
    } cases[] = {{0, 0}, {1, 24}, {15, 24}, {16, 24}, {17, 44}, {32, 44}, {33, 64}, {4096, 5464}};
    for (const auto& c : cases) {
        std::string text(c.length, 'x');
        std::string encoded = CryptoUtils::encodeWithBase64(text);
        EXPECT_EQ(encoded.size(), c.base64Length) << c.length;
        EXPECT_EQ(encoded.find('\n'), std::string::npos);
        // The last block holds the tail of the text followed by zero bytes.
        std::string cipher;
        ASSERT_TRUE(CryptoUtils::base64Decode(encoded, cipher));
        std::vector<uint8_t> plain;
        CryptoUtils::decode(reinterpret_cast<const uint8_t*>(cipher.data()), int(cipher.size()), plain);
        std::string expected = text + std::string((16 - c.length % 16) % 16, '\0');
        EXPECT_EQ(std::string(plain.begin(), plain.begin() + std::min(plain.size(), expected.size())),
                  expected);
    }
}

TEST_F(CryptoUtilsTest, RoundTripsAndIsDeterministic) {
    std::string big;
    for (int i = 0; big.size() < 4096; ++i)
        big += "{\"slot\":" + std::to_string(i) + ",\"name\":\"侠客\"},";
    const std::string texts[] = {"",
                                 "a",
                                 "0123456789abcdef",
                                 "0123456789abcdefg",
                                 "globalData",
                                 "1.3.0",
                                 "提示：宠物的技能是可以在宠物界面禁止施放的哦~",
                                 "\x01\xff\x7f",
                                 big};
    for (const std::string& t : texts) {
        std::string encoded = CryptoUtils::encodeWithBase64(t);
        EXPECT_EQ(CryptoUtils::decodeWithBase64(encoded), t);
        EXPECT_EQ(CryptoUtils::encodeWithBase64(t), encoded);  // a store key can be recomputed
    }
    // A text is cut at its first zero byte on the way back.
    EXPECT_EQ(CryptoUtils::decodeWithBase64(CryptoUtils::encodeWithBase64(std::string("ab\0cd", 5))), "ab");
    // Another key reads garbage, never the text.
    std::string encoded = CryptoUtils::encodeWithBase64("{\"diamond\":10}");
    CryptoUtils::setKey(keyFromHex("ffeeddccbbaa99887766554433221100"));
    EXPECT_NE(CryptoUtils::decodeWithBase64(encoded), "{\"diamond\":10}");
}

TEST_F(CryptoUtilsTest, InvalidBase64DecodesToEmptyText) {
    std::string valid = CryptoUtils::encodeWithBase64("valid text");
    const std::string cases[] = {
        "abc",                       // not whole groups of four
        "@@@@@@@@@@@@@@@@@@@@@@@@",  // outside the alphabet
        valid.substr(0, 22) + "=A",  // padding before the end
        "====",
        "A===",
        "QUJD",                          // valid Base64, but 3 bytes are no cipher block
        "QUJDREVGR0hJSktMTU5PUFFSU1Q=",  // 20 bytes: a block and a piece
        valid + "\n",
        " " + valid,
        valid.substr(0, 12) + "\r\n" + valid.substr(12),
        valid.substr(0, 23) + "-",  // URL-safe alphabet is not ours
    };
    for (const std::string& c : cases)
        EXPECT_EQ(CryptoUtils::decodeWithBase64(c), "") << c;

    // A view ending inside a larger buffer is read up to its own end only (the sanitizer would
    // catch a read past a heap copy).
    std::string buffer = valid + "QQ==";
    std::string_view view(buffer.data(), valid.size());
    EXPECT_EQ(CryptoUtils::decodeWithBase64(std::string(view)), "valid text");
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_EQ(CryptoUtils::decode(reinterpret_cast<const uint8_t*>(buffer.data()), 17, out), 0);
    EXPECT_TRUE(out.empty());
}

TEST_F(CryptoUtilsTest, KeyIsAssembledFromFourSlots) {
    CryptoUtils::clearKey();
    EXPECT_FALSE(CryptoUtils::isKeyComplete());
    const char* pieces[] = {"\x00\x01\x02\x03", "\x04\x05\x06\x07", "\x08\x09\x0a\x0b", "\x0c\x0d\x0e\x0f"};
    // The order of the start-up: slot 3 and 0 at construction, 1 with the context, 2 at launch.
    for (int slot : {3, 0, 1}) {
        initAESKey(slot, pieces[slot]);
        EXPECT_FALSE(CryptoUtils::isKeyComplete()) << slot;
    }
    initAESKey(7, "zzzz");  // no such slot: ignored
    EXPECT_FALSE(CryptoUtils::isKeyComplete());
    initAESKey(2, pieces[2]);
    EXPECT_TRUE(CryptoUtils::isKeyComplete());
    std::string assembled = CryptoUtils::encodeWithBase64("slots");
    CryptoUtils::setKey(keyFromHex("000102030405060708090a0b0c0d0e0f"));
    EXPECT_EQ(CryptoUtils::encodeWithBase64("slots"), assembled);
}

TEST_F(CryptoUtilsTest, InstallationMayChooseItsKey) {
    const std::string defaultEncoding = CryptoUtils::encodeWithBase64("globalData");
    CryptoUtils::setKey(keyFromHex("00112233445566778899AABBCCDDEEFF"));
    const std::string chosenEncoding = CryptoUtils::encodeWithBase64("globalData");
    ASSERT_NE(chosenEncoding, defaultEncoding);

    std::string error;
    // Nothing chosen: the built-in key stays.
    EXPECT_TRUE(CryptoUtils::setupInstallationKey(&error)) << error;
    EXPECT_EQ(CryptoUtils::encodeWithBase64("globalData"), defaultEncoding);

    // From the settings file, then the environment winning over it.
    home.write("settings.json", R"({"storageKey": " 00112233445566778899aabbccddeeff\n"})");
    EXPECT_TRUE(CryptoUtils::setupInstallationKey(&error)) << error;
    EXPECT_EQ(CryptoUtils::encodeWithBase64("globalData"), chosenEncoding);
    setenv(CryptoUtils::kKeyEnv, "000102030405060708090a0b0c0d0e0f", 1);
    EXPECT_TRUE(CryptoUtils::setupInstallationKey(&error)) << error;
    CryptoUtils::Key envKey = keyFromHex("000102030405060708090a0b0c0d0e0f");
    std::string envEncoding = CryptoUtils::encodeWithBase64("globalData");
    CryptoUtils::setKey(envKey);
    EXPECT_EQ(CryptoUtils::encodeWithBase64("globalData"), envEncoding);
}

TEST_F(CryptoUtilsTest, MalformedKeySettingIsRefusedWhole) {
    struct Case {
        const char* env;       // nullptr: only the settings file
        const char* file;      // nullptr: no settings file
        const char* mentions;  // in the error
    } cases[] = {
        {"00112233445566778899aabbccddee", nullptr, "30 characters"},      // too short
        {"00112233445566778899aabbccddeeffaa", nullptr, "34 characters"},  // too long
        {"00112233445566778899aabbccddeefg", nullptr, "position 32"},      // not a digit
        {nullptr, R"({"storageKey": "xyz"})", "settings.json"},
        {nullptr, R"({"storageKey": 12})", "must be text"},
        {nullptr, R"({"storageKey": "00112233)", "not a JSON object"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        CryptoUtils::installDefaultKey();
        const std::string before = CryptoUtils::encodeWithBase64("globalData");
        unsetenv(CryptoUtils::kKeyEnv);
        if (c.env) setenv(CryptoUtils::kKeyEnv, c.env, 1);
        std::filesystem::remove(home.file("settings.json"));
        if (c.file) home.write("settings.json", c.file);

        std::string error;
        EXPECT_FALSE(CryptoUtils::applyKeySetting(&error)) << i;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << i << ": " << error;
        if (c.env) {
            EXPECT_EQ(error.find(c.env), std::string::npos) << "the key must not be echoed";
        }
        EXPECT_EQ(CryptoUtils::encodeWithBase64("globalData"), before) << i;
        EXPECT_TRUE(CryptoUtils::isKeyComplete());
    }
}
