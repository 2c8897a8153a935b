/*
 * Pins down how texts become Json values and how typed readers take fields out of them. ParseJson
 * gives an empty optional for a refused text, and KindOf tells how an accepted value was written.
 * API::SafeLong answers a bad or missing field with a fallback, while the Read functions throw
 * DecodeError, whose message is compared word for word. The last test goes the other way, from a
 * float to its text.
 */
#include <gtest/gtest.h>

#include "backend/API.h"
#include "backend/Json.h"

using namespace Tandrel::Tournaments;

namespace {

// EXPECT does not stop the test, so a refused text yields a default Json instead of an access to
// an empty optional.
Json Parse(const std::string& text) {
    auto v = ParseJson(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(Json());
}

TEST(BackendJson, NumbersAreTypedByHowTheyAreWritten) {
    struct Case {
        const char* text;
        JsonKind kind;
    };
    // The integers sit on the borders between kinds: 2147483648 is one above the largest 32-bit
    // value and becomes Int64, 9223372036854775808 is one above the largest signed 64-bit value
    // and becomes BigInteger. A fraction or exponent makes a Float even when the value is whole,
    // as in 5.0 and 1e3.
    for (const Case& c : {Case{"5", JsonKind::Int32}, Case{"-2147483648", JsonKind::Int32},
                          Case{"2147483648", JsonKind::Int64}, Case{"5000000000", JsonKind::Int64},
                          Case{"-9223372036854775808", JsonKind::Int64}, Case{"9223372036854775808", JsonKind::BigInteger},
                          Case{"5.0", JsonKind::Float}, Case{"1e3", JsonKind::Float}, Case{"2E-1", JsonKind::Float},
                          Case{"\"5\"", JsonKind::Text}, Case{"null", JsonKind::None}, Case{"true", JsonKind::Bool},
                          Case{"[]", JsonKind::List}, Case{"{}", JsonKind::Object}}) {
        EXPECT_EQ(KindOf(Parse(c.text)), c.kind) << c.text;
    }
}

TEST(BackendJson, TextsThatAreNoJsonAreRefused) {
    // The 23-digit number lies beyond even an unsigned 64-bit integer, and the byte 0xff cannot
    // occur in UTF-8.
    for (const char* text : {"", "<html></html>", "{\"a\": 1", "{'a': 1}", "99999999999999999999999",
                             "{\"a\": 1} trailing", "\"\xff\""}) {
        EXPECT_FALSE(ParseJson(text).has_value()) << text;
    }
}

TEST(BackendJson, NestingIsHeldToTheLimit) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // Starts as true so that the first call has to write false; an untouched flag would fail the
    // check.
    bool tooDeep = true;
    EXPECT_TRUE(ParseJson(nested(MAX_JSON_DEPTH), &tooDeep).has_value());
    EXPECT_FALSE(tooDeep);
    for (int depth : {MAX_JSON_DEPTH + 1, 200000}) {
        EXPECT_FALSE(ParseJson(nested(depth), &tooDeep).has_value()) << depth;
        EXPECT_TRUE(tooDeep) << depth;
    }
    // Objects count as much as lists; a bad text is not mistaken for deep nesting.
    EXPECT_FALSE(ParseJson("{\"a\":" + nested(MAX_JSON_DEPTH) + "}", &tooDeep).has_value());
    EXPECT_TRUE(tooDeep);
    // tooDeep is still true from the call before, so this also proves that a failure for another
    // reason resets it.
    EXPECT_FALSE(ParseJson("[[1,", &tooDeep).has_value());
    EXPECT_FALSE(tooDeep);
}

TEST(BackendJson, SafeLongTakesIntegersOnly) {
    const Json data = Parse(R"({"small": 5, "big": 5000000000, "text": "5", "float": 5.0, "null": null,
                                "huge": 9223372036854775808, "negative": -5000000000})");
    struct Case {
        const char* key;
        std::int64_t expected;
    };
    for (const Case& c : {Case{"small", 5}, Case{"big", 5000000000LL}, Case{"negative", -5000000000LL},
                          Case{"text", -1}, Case{"float", -1}, Case{"null", -1}, Case{"huge", -1}, Case{"absent", -1}}) {
        EXPECT_EQ(API::SafeLong(data, c.key, -1), c.expected) << c.key;
    }
    EXPECT_EQ(API::SafeLong(Json::array(), "small", 7), 7);
}

TEST(BackendJson, ReadersNameTheKeyAndTheKindTheyExpected) {
    const Json data = Parse(R"({"i": 1, "f": 1.5, "t": "x", "n": null, "l": [1], "o": {}})");
    EXPECT_EQ(Read::Int(data, "i"), 1);
    EXPECT_FLOAT_EQ(Read::Float(data, "f"), 1.5f);
    EXPECT_EQ(Read::Text(data, "t"), "x");
    EXPECT_EQ(Read::Text(data, "n"), std::nullopt);
    EXPECT_EQ(Read::Text(data, "missing"), std::nullopt);
    EXPECT_EQ(Read::IntOr(data, "missing", 4), 4);

    // Turns the outcome of a reader into a string; "no error" matches none of the expected
    // messages, so a reader that wrongly succeeds fails the comparison.
    auto message = [&](auto read) -> std::string {
        try {
            read();
        } catch (const DecodeError& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_EQ(message([&] { Read::Int(data, "f"); }), "Cannot read \"f\": must be a 32-bit integer, found a float");
    EXPECT_EQ(message([&] { Read::Float(data, "i"); }),
              "Cannot read \"i\": must be a float (a number written with a fraction or an exponent), found a "
              "32-bit integer");
    EXPECT_EQ(message([&] { Read::Int(data, "missing"); }),
              "Cannot read \"missing\": must be a 32-bit integer, found nothing (the key is missing)");
    EXPECT_EQ(message([&] { Read::IntOr(data, "n", 0); }), "Cannot read \"n\": must be a 32-bit integer, found null");
    EXPECT_EQ(message([&] { Read::Text(data, "i"); }), "Cannot read \"i\": must be a text, found a 32-bit integer");
    EXPECT_EQ(message([&] { Read::TextList(data, "l"); }), "Cannot read \"l[0]\": must be a text, found a 32-bit integer");
    EXPECT_EQ(message([&] { Read::Int(Json::array(), "i"); }),
              "Cannot read \"i\": the enclosing value is a list, not an object");
}

TEST(BackendJson, FloatsGoOutWithTheirShortestText) {
    EXPECT_EQ(FloatValue(0.1f).dump(), "0.1");
    EXPECT_EQ(FloatValue(5.0f).dump(), "5.0");
    // The fraction has to survive in the text: written as 3 the value would come back as Int32,
    // which Read::Float refuses.
    EXPECT_EQ(KindOf(Parse(FloatValue(3.0f).dump())), JsonKind::Float);
}

}  // namespace
