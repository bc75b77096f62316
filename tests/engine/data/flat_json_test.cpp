// The flat reader must read every text exactly as the JSON library does: the same tree, the same
// kinds of number, the same strings, and the library's own words for whatever it refuses.
#include "engine/data/flat_json.hpp"
#include "engine/data/json_text.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace engine::testing {
namespace {

using ::testing::HasSubstr;
using Library = nlohmann::ordered_json;

/// Compares a flat value with the library's reading of the same text, naming the first
/// difference by its path.
void expect_same(JsonView flat, const Library& expected, const std::string& path) {
    // Traces pile up through the recursion, so a failure deep in the tree prints the path of each
    // container on the way down. A failed ASSERT ends only the current call, and the caller goes
    // on with the next entry.
    SCOPED_TRACE(path);
    switch (expected.type()) {
        case Library::value_t::null: EXPECT_TRUE(flat.is_null()); break;
        case Library::value_t::boolean:
            ASSERT_TRUE(flat.is_boolean());
            EXPECT_EQ(flat.boolean(), expected.get<bool>());
            break;
        // The library uses this kind for integers written with a minus sign, including -0, and the
        // unsigned kind for the rest. The flat reader has to make the same split, so the type is
        // compared and not just the value.
        case Library::value_t::number_integer: {
            ASSERT_EQ(flat.type(), JsonView::Type::integer);
            int64_t got = 0;
            ASSERT_TRUE(flat.integer(got));
            EXPECT_EQ(got, expected.get<int64_t>());
            break;
        }
        case Library::value_t::number_unsigned:
            ASSERT_EQ(flat.type(), JsonView::Type::unsigned_integer);
            // Both sides are compared as doubles. Above 2^53 that rounds, but the two must round
            // to the same value.
            EXPECT_EQ(flat.number(), double(expected.get<uint64_t>()));
            break;
        case Library::value_t::number_float: {
            ASSERT_TRUE(flat.is_real());
            const double want = expected.get<double>();
            // Bit for bit: a double read a hair off would move a position in a scene.
            EXPECT_EQ(std::signbit(flat.number()), std::signbit(want));
            EXPECT_EQ(flat.number(), want);
            break;
        }
        case Library::value_t::string: EXPECT_EQ(flat.string(), expected.get<std::string>()); break;
        case Library::value_t::array: {
            ASSERT_TRUE(flat.is_array());
            // The sizes must match before the walk, since the loop indexes the library's array by
            // the flat reader's count.
            ASSERT_EQ(flat.size(), expected.size());
            std::size_t i = 0;
            for (JsonView entry : flat) {
                expect_same(entry, expected[i], path + "[" + std::to_string(i) + "]");
                ++i;
            }
            break;
        }
        case Library::value_t::object: {
            ASSERT_TRUE(flat.is_object());
            ASSERT_EQ(flat.size(), expected.size());
            // Members are compared in step, which works because ordered_json keeps them in the
            // order they were written. The size check above keeps this iterator from running past
            // its end.
            auto want = expected.items().begin();
            for (JsonView member : flat) {
                EXPECT_EQ(member.key(), want.key());
                expect_same(member, want.value(), path + "." + want.key());
                ++want;
            }
            break;
        }
        default: ADD_FAILURE() << "unexpected library value";
    }
}

struct Text {
    const char* what;
    std::string json;
};

void PrintTo(const Text& t, std::ostream* os) { *os << t.what; }

/// A wide object: more keys than a scan for a key written twice covers, nested objects between,
/// and `more` written after them.
std::string wide_object(int keys, const std::string& more = "") {
    std::string out = "{";
    for (int i = 0; i < keys; ++i) {
        if (i) out += ", ";
        out += "\"k" + std::to_string(i) + "\": ";
        // Every seventh value is an object with a "k0" of its own. That repeats a key of the outer
        // object but in another scope, so it must not be taken for a duplicate.
        out += i % 7 == 0 ? "{\"k0\": " + std::to_string(i) + ", \"inner\": [true]}" : std::to_string(i);
    }
    // The extra text goes in just before the closing brace, so it must begin with its own comma.
    // With 40 keys, adding k39 makes the very last two keys collide.
    return out + more + "}";
}

// The integers sit on the edges of the 64-bit types: 9223372036854775807 is the largest signed
// value, and one more still fits as unsigned. The 100 nested arrays stay under the default limit
// of 128 levels.
const Text kReadTexts[] = {
    {"scalars at the top", "  17 "},
    {"empty containers", R"({"a": {}, "b": [], "c": [[], {}], "d": [{}]})"},
    {"kinds of number",
     R"([0, -0, 7, -7, 18446744073709551615, -9223372036854775808, 9223372036854775807, 9223372036854775808,
         0.0, -0.0, 1.5, -2.25e-3, 1E5, 6.02214076e+23, 0.1, 2.2250738585072014e-308, 4.9e-324, 1.7976931348623157e308])"},
    {"decimals on each side of exact reading",
     R"([123456789012345.6, 12345678901234.56, 1234567890123456.7, 0.000000000000000000001, 1e22, 1e23,
         1.5e-22, 1.5e-23, 9007199254740993.0, 0.30000000000000004, 3.141592653589793, 2.718281828459045e-7,
         -1.25e+3, 1E-0, 100e-2, 0.1e1, 0.00e0, 7.0e-10, -0.0e22, 4.35, 0.0001, 1234.5678e-20])"},
    {"literals", R"({"t": true, "f": false, "n": null})"},
    {"escapes", R"(["\" \\ \/ \b \f \n \r \t", "\u0041\u00e9\u20ac", "\ud83c\udfaf", "a\u0000b"])"},
    {"raw UTF-8", "[\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xaf \xed\x9f\xbf \xef\xbf\xbd\"]"},
    {"keys escaped and empty", R"({"": 1, "a\"b": 2, "\u00e9": 3, "a": {"": 4}})"},
    {"whitespace of every kind", "\r\n\t{ \"a\" :\t[ 1 ,\n2 ] , \"b\"\r:{ } }\n"},
    {"the same key in sibling and nested objects", R"({"a": {"a": 1}, "b": [{"a": 2}, {"a": 3}], "c": {"a": {"a": 4}}})"},
    {"a wide object", wide_object(100)},
    {"deep nesting", std::string(100, '[') + std::string(100, ']')},
};

class FlatJsonReads : public ::testing::TestWithParam<Text> {};

TEST_P(FlatJsonReads, AsTheLibraryDoes) {
    const std::string& text = GetParam().json;
    FlatJson flat;
    Report report;
    // The message after << is evaluated only when the read fails, and only then is there a first
    // problem to print.
    ASSERT_TRUE(flat.read(text, LoadLimits{}, "t.json", report)) << report.problems().front().text();
    expect_same(flat.root(), Library::parse(text), "");
}

INSTANTIATE_TEST_SUITE_P(Texts, FlatJsonReads, ::testing::ValuesIn(kReadTexts));

struct Refused {
    const char* what;
    std::string json;
    // Null means the expected words are taken from the library at run time, so they follow the
    // library's wording. Rules the library does not enforce, such as repeated keys and the nesting
    // limit, need their message written out.
    const char* message;  // the one error; none: the library's
};

void PrintTo(const Refused& r, std::ostream* os) { *os << r.what; }

// Paths in the messages lead to the object that holds the repeated key: "o[1].y" is member y of
// the second entry of o. The nesting case uses 129 levels, one more than allowed.
const Refused kRefusedTexts[] = {
    {"a comma before the close", R"({"a": [1, 2,]})", nullptr},
    {"a missing comma", R"([1 2])", nullptr},
    {"a missing colon", R"({"a" 1})", nullptr},
    {"an unclosed array", R"({"a": [1)", nullptr},
    {"trailing text", R"({} {})", nullptr},
    {"a leading zero", R"([01])", nullptr},
    {"a bare fraction", R"([1.])", nullptr},
    {"a plus sign", R"([+1])", nullptr},
    {"a misspelt literal", R"([tru])", nullptr},
    {"a control character in a string", "[\"a\tb\"]", nullptr},
    {"an unknown escape", R"(["\x"])", nullptr},
    {"a short unicode escape", R"(["\u00g0"])", nullptr},
    {"a lone low surrogate", R"(["\udc00"])", nullptr},
    {"a high surrogate alone", R"(["\ud83c x"])", nullptr},
    {"an overlong UTF-8 byte", "[\"\xc0\xaf\"]", nullptr},
    {"an encoded surrogate", "[\"\xed\xa0\x80\"]", nullptr},
    {"a cut UTF-8 sequence", "[\"\xe2\x82\"]", nullptr},
    {"a byte-order mark and a fault", "\xef\xbb\xbf[1,]", nullptr},
    {"an integer too large even for a double", "[1" + std::string(400, '0') + "]", nullptr},
    {"a key twice", R"({"a": 1, "b": 2, "a": 3})", "t.json: error: duplicate key \"a\" in the top level"},
    {"a key twice deep inside", R"({"o": [{"x": 1}, {"y": {"z": 1, "z": 2}}]})",
     "t.json: error: duplicate key \"z\" in o[1].y"},
    {"a key twice in a wide object", wide_object(40, R"(, "k39": 0)"),
     "t.json: error: duplicate key \"k39\" in the top level"},
    {"nesting past the limit", std::string(129, '[') + std::string(129, ']'),
     "t.json: error: nesting deeper than 128 levels"},
};

/// The error the reader gives for `text`, in the library's words.
std::string library_error(const std::string& text) {
    // Parsing throws on the first fault; the exception's text is reworded by plain_json_error and
    // put behind the prefix the reader uses for its own errors.
    try {
        const Library parsed = Library::parse(text);
    } catch (const Library::exception& e) {
        return "t.json: error: invalid JSON" + plain_json_error(e.what());
    }
    // Reached when the library accepts the text. This string matches no error of the reader, so a
    // wrongly listed case fails the comparison.
    return "the library reads it";
}

class FlatJsonRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(FlatJsonRefuses, InTheLibrarysWords) {
    FlatJson flat;
    Report report;
    ASSERT_FALSE(flat.read(GetParam().json, LoadLimits{}, "t.json", report));
    // Reading stops at the first fault, so a refused text leaves exactly one problem however much
    // follows it.
    ASSERT_EQ(report.problems().size(), 1u);
    const std::string want = GetParam().message ? GetParam().message : library_error(GetParam().json);
    EXPECT_EQ(report.problems().front().text(), want);
    // After a refusal the root is empty, so nothing of a half-read tree can be used.
    EXPECT_FALSE(flat.root());
}

INSTANTIATE_TEST_SUITE_P(Texts, FlatJsonRefuses, ::testing::ValuesIn(kRefusedTexts));

TEST(FlatJson, NumbersBeyondTheDirectRangeAreReadAsTheLibraryReadsThem) {
    // An integer past 64 bits becomes a double, and a double below the least denormal becomes
    // zero: no error, the same values.
    for (const std::string text : {"[18446744073709551616, -9223372036854775809]", "[1e-400, -2.5e-330]"}) {
        FlatJson flat;
        Report report;
        ASSERT_TRUE(flat.read(text, LoadLimits{}, "t.json", report)) << text;
        // The library gives both texts as floating-point values, so the comparison includes the
        // sign: -2.5e-330 must come out as -0.0.
        expect_same(flat.root(), Library::parse(text), text);
    }
}

TEST(FlatJson, EntriesPastTheLimitAreRefusedInListsAndObjects) {
    LoadLimits limits;
    limits.max_array_length = 3;
    // Four entries are one too many in a list, in an object, and in a list nested two levels down.
    for (const char* text : {"[1, 2, 3, 4]", R"({"a": 1, "b": 2, "c": 3, "d": 4})", R"({"a": [[1, 2, 3, 4]]})"}) {
        FlatJson flat;
        Report report;
        EXPECT_FALSE(flat.read(text, limits, "t.json", report)) << text;
        ASSERT_FALSE(report.problems().empty());
        EXPECT_THAT(report.problems().front().text(), HasSubstr("more than 3 entries")) << text;
    }
    FlatJson flat;
    Report report;
    // The limit holds for each container by itself. Here three containers have three entries each,
    // which is allowed although the total is larger.
    EXPECT_TRUE(flat.read("[1, [3, 4, 5], {\"a\": 1, \"b\": 2, \"c\": 3}]", limits, "t.json", report));
}

TEST(FlatJson, AReadAfterARefusedOneStartsAfresh) {
    FlatJson flat;
    Report report;
    // The text ends after a comma, so it is refused only once the list and the long string have
    // been read, which leaves something behind for the next read to clear.
    ASSERT_FALSE(flat.read(R"({"a": [1, 2, 3], "b": "long enough to stay behind",)", LoadLimits{}, "t.json", report));
    // The same report still holds the first read's error, yet this read succeeds: the result
    // depends only on its own text.
    ASSERT_TRUE(flat.read(R"({"c": "x"})", LoadLimits{}, "t.json", report));
    ASSERT_EQ(flat.root().size(), 1u);
    EXPECT_EQ(flat.root().find("c").string(), "x");
    EXPECT_FALSE(flat.root().find("a"));
}

}  // namespace
}  // namespace engine::testing
