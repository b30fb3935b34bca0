/*
 * Checks the Base64 and compression helpers by round trips and by malformed, oversized and
 * truncated input, which must be refused and not partly decoded.
 */
#include <gtest/gtest.h>

#include "platform/Base64.h"
#include "platform/Inflate.h"

using namespace lodestar;

TEST(Base64, DecodesWrappedTextAndRefusesMalformedText) {
    EXPECT_EQ(decodeBase64("aGVs\n bG8="), "hello");
    EXPECT_EQ(decodeBase64("aGVsbG8h"), "hello!");
    EXPECT_EQ(decodeBase64("aGk="), "hi");
    EXPECT_EQ(decodeBase64(""), "");
    EXPECT_EQ(decodeBase64("aGk"), "hi");  // padding may be left out
    // Refused are data after padding, a lone character (6 bits, less than a byte), too much
    // padding and a foreign character.
    for (const char* bad : {"aGk=a", "a", "aG==k", "a===", "aGk*", "aGk==="})
        EXPECT_FALSE(decodeBase64(bad)) << bad;
    // Lengths of one, two and three bytes need two, one and no padding characters. The explicit
    // length 3 keeps the leading zero byte.
    for (std::string data :
         {std::string(""), std::string("a"), std::string("ab"), std::string("\0\xff\x10", 3)})
        EXPECT_EQ(decodeBase64(encodeBase64(data)), data);
}

TEST(Inflate, RoundTripsEveryFormatAndStopsAtTheLimit) {
    std::string data(100000, 'z');
    for (CompressedFormat f : {CompressedFormat::Zlib, CompressedFormat::Gzip, CompressedFormat::Zstd}) {
        std::string packed = deflateData(data, f);
        EXPECT_LT(packed.size(), 1000u);
        // The limit is inclusive: 100000 bytes pass at 100000 and fail at 99999.
        EXPECT_EQ(inflateData(packed, f, data.size()), data);
        std::string error;
        EXPECT_FALSE(inflateData(packed, f, data.size() - 1, &error));  // a bomb is cut off
        EXPECT_NE(error.find("larger than"), std::string::npos);
        EXPECT_FALSE(inflateData(packed.substr(0, packed.size() / 2), f, data.size(), &error));  // truncated
        EXPECT_NE(error.find("damaged"), std::string::npos);
    }
}
