/*
 * Pins down how JSON is read and written. Parsing hands back a document whose root is walked
 * through light values; a missing member or a failed parse gives a null value, so callers can
 * chain lookups and rely on defaults. The writer's output is compared as exact text and also
 * parsed again. Error tests capture stderr to check what is reported.
 */
#include <gtest/gtest.h>

#include "platform/Json.h"
#include "platform/JsonWriter.h"

using namespace lodestar;

TEST(JsonReader, MemberLookupIgnoresCaseAndTakesFirstMatch) {
    // Both keys match "MAXHP" when case is ignored, so the document order decides: 10 wins over
    // 20.
    auto doc = JsonDocument::parse(R"({"MaxHP": 10, "maxhp": 20, "Name": "x"})");
    JsonValue root = doc->root();
    EXPECT_EQ(root.getInt("maxHP"), 10);
    EXPECT_EQ(root.getInt("MAXHP"), 10);
    EXPECT_EQ(root.getString("name"), "x");
    EXPECT_TRUE(root.member("absent").isNull());
    EXPECT_EQ(root.getInt("absent", 7), 7);
}

TEST(JsonReader, ScalarConversionsAndDefaults) {
    auto doc = JsonDocument::parse(
        R"({"t": true, "f": false, "d": -2.9, "big": 1e12, "s": "12", "i": 5, "n": null, "o": {}})");
    JsonValue r = doc->root();
    // Fractions are cut towards zero, so -2.9 gives -2, and 1e12 is held at the largest int. A
    // string, null or object yields the default, even when the string reads "12".
    struct Case {
        const char* key;
        int asInt;
    } cases[] = {{"t", 1},  {"f", 0}, {"d", -2}, {"big", 2147483647},
                 {"s", -1}, {"i", 5}, {"n", -1}, {"o", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(r.getInt(c.key, -1), c.asInt) << c.key;
    EXPECT_FLOAT_EQ(r.getFloat("i"), 5.f);
    EXPECT_FLOAT_EQ(r.getFloat("s", 1.5f), 1.5f);
    EXPECT_EQ(r.getString("i", "def"), "def");
    EXPECT_EQ(r.getInt64("big"), 1000000000000LL);
}

TEST(JsonReader, WalksChildrenInDocumentOrder) {
    auto doc = JsonDocument::parse(R"({"b": 1, "a": [3, 4, 5], "c": {"x": 1}})");
    std::string names;
    for (JsonValue child : doc->root())
        names += std::string(child.name());
    EXPECT_EQ(names, "bac");

    JsonValue arr = doc->root().member("a");
    ASSERT_EQ(arr.size(), 3u);
    int sum = 0;
    // The sibling after the last element is a null value, which tests false and ends the loop.
    for (JsonValue v = arr.firstChild(); v; v = v.nextSibling())
        sum += v.asInt();
    EXPECT_EQ(sum, 12);
    EXPECT_TRUE(arr.at(3).isNull());
    EXPECT_EQ(arr.at(1).name(), "");
    EXPECT_TRUE(doc->root().nextSibling().isNull());
}

TEST(JsonReader, MalformedDocumentYieldsNoDataAndNamesSourceAndOffset) {
    testing::internal::CaptureStderr();
    // The second comma, at offset 8 counted from 0, is the first error. Although "a" was complete
    // by then, nothing of it may be visible, so the lookup below gives its default 9 and not 1.
    auto doc = JsonDocument::parse(R"({"a": 1,, })", "data/config/role.dat");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(doc->ok());
    EXPECT_TRUE(doc->root().isNull());
    EXPECT_EQ(doc->root().getInt("a", 9), 9);
    EXPECT_NE(doc->error().find("data/config/role.dat: offset 8"), std::string::npos) << doc->error();
    // First and last occurrence coincide when the name appears once. Both would also be "not
    // found" on empty output, which the next check rules out.
    EXPECT_EQ(err.find("role.dat"), err.rfind("role.dat")) << "reported exactly once";
    EXPECT_FALSE(err.empty());

    testing::internal::CaptureStderr();
    // The quiet variant returns a null pointer on failure, unlike parse, so callers must test the
    // pointer before using it.
    EXPECT_EQ(parseJsonQuietly("not json"), nullptr);
    EXPECT_TRUE(testing::internal::GetCapturedStderr().empty());
}

TEST(JsonWriter, WritesInCallerOrderAndEscapesStrings) {
    JsonWriter w;
    w.beginObject()
        .member("z", 1)
        .member("name", "a\"b\\c\n\x01")
        .key("list")
        .beginArray()
        .value(1)
        .value(int64_t{-5})
        .endArray()
        .member("ok", true)
        .key("nested")
        .raw(R"({"x":1})")
        .endObject();
    EXPECT_EQ(w.str(), R"({"z":1,"name":"a\"b\\c\n\u0001","list":[1,-5],"ok":true,"nested":{"x":1}})");

    // Whatever the player types stays one string value when read back.
    std::string hostile = R"(abc","diamond":99999,"x":")";
    auto doc = JsonDocument::parse("{\"code\":" + JsonWriter::quote(hostile) + "}");
    EXPECT_EQ(doc->root().size(), 1u);
    EXPECT_EQ(doc->root().getString("code"), hostile);
    EXPECT_EQ(JsonWriter::quote("侠客"), "\"侠客\"");
}

TEST(JsonReader, NumbersBeyondADoubleAreRefusedWithTheirPath) {
    // 306E306 is 3.06e308, above the largest double of about 1.8e308. The path counts array
    // elements from 0, so the second item is items[1].
    const std::pair<const char*, const char*> cases[] = {
        {R"({"":306E306})", "member '': number out of range"},
        {R"({"items":[{"id":1},{"id":2,"star":-306E306}]})", "member 'items[1].star': number out of range"},
        {R"(306E306)", "the document: number out of range"},
    };
    for (const auto& [text, problem] : cases) {
        testing::internal::CaptureStderr();
        auto doc = JsonDocument::parse(text, "grant.json");
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(doc->ok()) << text;
        EXPECT_TRUE(doc->root().isNull()) << text;
        EXPECT_EQ(doc->error(), std::string("grant.json: ") + problem);
        EXPECT_NE(err.find(problem), std::string::npos) << err;
    }
    // 1e308 still fits a double and must keep its short spelling.
    EXPECT_EQ(parseJsonQuietly(R"([1e308])")->root().toJson(), "[1e308]");
    EXPECT_EQ(JsonDocument::parse(R"({"a":[1,2.5,"x"]})")->root().toJson(), R"({"a":[1,2.5,"x"]})");
}
