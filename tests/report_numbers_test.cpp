// A number of a site file read once: one pass over the text gives its reading
// with a decimal point and with a decimal comma, the other mark between
// thousands, without allocating. Checked against a model that reads the two
// ways apart, by building each as a plain number and converting it (as the
// report once did), on every short text of digits, marks, signs and
// exponents, and on long random ones.
#include "../report/numbers.h"
#include "../report/readings.h"
#include "uncertainty.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <optional>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

// Every allocation of the test program is counted, so that a test can say
// that some code allocates nothing.
namespace {
std::atomic<std::size_t> allocations{0};
}

// These replacements pair malloc with free themselves; GCC, inlining them,
// takes the pair for new with free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& n) noexcept { return operator new(size, n); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// The model: a text read with `mark` as its decimal mark is a sign, digits
// grouped by the other mark in threes (the first group of 1 to 3 digits, not
// a lone leading zero), the mark and digits, then an exponent; never
// thousands and an exponent together. The plain number is that text without
// its thousands separators and with a point, converted by strtod.
bool model_plain(const std::string& text, char mark, std::string& plain)
{
    const char group = mark == '.' ? ',' : '.';
    plain.clear();
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        plain += text[i++];
    std::string whole, fraction;
    bool decimal = false, grouped = false;
    std::vector<std::string> groups(1);
    for (; i < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.' || text[i] == ',');
         ++i) {
        const char c = text[i];
        if (c == mark) {
            if (decimal)
                return false;
            decimal = true;
        } else if (c == group) {
            if (decimal)
                return false;
            grouped = true;
            groups.emplace_back();
        } else if (decimal) {
            fraction += c;
        } else {
            groups.back() += c;
        }
    }
    const std::string exponent = text.substr(i);
    if (grouped) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const std::string& digits = groups[g];
            if (g == 0 ? digits.empty() || digits.size() > 3 || digits[0] == '0' : digits.size() != 3)
                return false;
        }
        if (!exponent.empty())
            return false;
    }
    for (const std::string& g : groups)
        whole += g;
    if (whole.empty() && fraction.empty())
        return false;
    plain += whole;
    if (decimal)
        plain += "." + fraction;
    if (!exponent.empty()) {
        std::size_t e = 0;
        if (exponent[e] != 'e' && exponent[e] != 'E')
            return false;
        ++e;
        if (e < exponent.size() && (exponent[e] == '+' || exponent[e] == '-'))
            ++e;
        if (e == exponent.size())
            return false;
        for (; e < exponent.size(); ++e)
            if (!std::isdigit(static_cast<unsigned char>(exponent[e])))
                return false;
        plain += exponent;
    }
    return true;
}

struct ModelReading {
    bool reads = false;
    double value = 0;
    std::string plain;
};

ModelReading model_read(const std::string& text, char mark)
{
    ModelReading r;
    r.reads = model_plain(text, mark, r.plain);
    if (r.reads)
        r.value = std::strtod(r.plain.c_str(), nullptr) + 0.0;  // -0 is read as the zero it means
    if (!r.reads)
        r.plain.clear();
    return r;
}

// Every text of up to five of these characters, then long random ones.
std::vector<std::string> texts()
{
    const std::string alphabet = "019.,+-eEx";
    std::vector<std::string> all = {""};
    for (std::size_t from = 0, length = 1; length <= 5; ++length) {
        const std::size_t to = all.size();
        for (std::size_t i = from; i < to; ++i)
            for (const char c : alphabet)
                all.push_back(all[i] + c);
        from = to;
    }
    std::mt19937 random(31);
    const std::string digits_mostly = "0123456789012345678901234567890123456789.,.,.,+-eE";
    for (int n = 0; n < 100000; ++n) {
        std::string t;
        const int length = 6 + static_cast<int>(random() % 30);
        for (int k = 0; k < length; ++k)
            t += digits_mostly[random() % digits_mostly.size()];
        all.push_back(t);
    }
    // Grouped thousands of every length, with each mark, signs and decimals.
    for (const char* t :
         {"1,300",  "1.300",    "1.300,5", "1,300.5", "12,345,678.25", "12.345.678,25", "-1,234", "+1.234,5",
          "0,300",  "0.300",    "1,30",    "1,3000",  "1,300e3",       "1.300,5e2",     "4.300",  "4,300",
          ".5",     ",5",       "5.",      "5,",      "+.5e-3",        "1e400",         "-1e400", "1e-400",
          "000123", "1,000,000"})
        all.push_back(t);
    // Where a short reading of digits stops being exact: 2^53 and past it,
    // 18 and 19 digits, 22 and 23 decimals, leading zeros.
    for (const char* t :
         {"9007199254740992", "9007199254740993", "900719925474099.3", "0.9007199254740993",
          "123456789012345678", "1234567890123456789", "0.1234567890123456789012",
          "0.12345678901234567890123", "0.0000000000000000000001", "0.00000000000000000000001",
          "-0.0000000000000000000001", "000000000000000000000000001.5", "99999999999999999",
          "4,9999999999999999", "-9007199254740993,5", "+0,000"})
        all.push_back(t);
    return all;
}

bool same(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

TEST(NumberText, EachMarkReadsAsTheModelReadsIt)
{
    std::size_t both = 0, differ = 0;
    for (const std::string& text : texts()) {
        const MarkReadings r = mark_readings(text);
        const ModelReading point = model_read(text, '.'), comma = model_read(text, ',');
        ASSERT_EQ(r.with_point, point.reads) << text;
        ASSERT_EQ(r.with_comma, comma.reads) << text;
        if (point.reads) {
            ASSERT_TRUE(same(r.as_point, point.value)) << text << ": " << r.as_point << " " << point.value;
        }
        if (comma.reads) {
            ASSERT_TRUE(same(r.as_comma, comma.value)) << text << ": " << r.as_comma << " " << comma.value;
        }
        ASSERT_EQ(r.marks, text.find_first_of(".,") != std::string::npos) << text;
        both += point.reads && comma.reads;
        differ += point.reads && comma.reads && point.value != comma.value;
    }
    // The texts hold numbers that read both ways, alike and not.
    EXPECT_GT(both, 1000u);
    EXPECT_GT(differ, 100u);
}

// What read() takes, with the file's mark known or not: the point unless the
// file's numbers have commas and the text reads with one, nothing for a text
// that reads two ways before the mark is known; plain() and the resolution
// as written from the same reading.
TEST(NumberText, AFileReadsTheNumberItsMarkReadsWithItsResolution)
{
    DecimalMarks points(','), commas(';'), unknown(0);
    commas.observe("1,5", 2);
    ASSERT_EQ(commas.mark(), DecimalMark::comma);
    ASSERT_EQ(points.mark(), DecimalMark::point);
    const struct {
        const DecimalMarks& marks;
        DecimalMark mark;
    } files[] = {{points, DecimalMark::point}, {commas, DecimalMark::comma}, {unknown, DecimalMark::unknown}};
    for (const std::string& text : texts()) {
        const ModelReading point = model_read(text, '.'), comma = model_read(text, ',');
        for (const auto& f : files) {
            const ModelReading* taken = nullptr;
            if (f.mark == DecimalMark::unknown && point.reads && comma.reads && point.value != comma.value)
                taken = nullptr;
            else if (point.reads && f.mark != DecimalMark::comma)
                taken = &point;
            else if (comma.reads && f.mark != DecimalMark::point)
                taken = &comma;
            double value = -7;
            std::string why;
            std::optional<double> half;
            const bool read = f.marks.read(text, value, why, &half);
            ASSERT_EQ(read, taken != nullptr) << text << why;
            ASSERT_EQ(f.marks.plain(text), taken ? taken->plain : std::string()) << text;
            if (!taken) {
                EXPECT_FALSE(why.empty()) << text;
                continue;
            }
            ASSERT_TRUE(same(value, taken->value)) << text;
            const std::optional<double> model_half = resolution_of_written(taken->plain);
            ASSERT_EQ(half.has_value(), model_half.has_value()) << text;
            if (half) {
                ASSERT_TRUE(same(*half, *model_half)) << text;
            }
        }
    }
}

// A written negative zero is zero, which is printed without a sign (-0.0
// in a CSV file would begin a formula).
TEST(NumberText, ANegativeZeroIsReadAsZero)
{
    DecimalMarks points(','), commas(';');
    commas.observe("1,5", 2);
    for (const char* text : {"-0", "-0.0", "-0e5", "-.000"}) {
        double value = -7;
        std::string why;
        ASSERT_TRUE(points.read(text, value, why, nullptr)) << text;
        EXPECT_TRUE(same(value, 0.0)) << text;
    }
    double value = -7;
    std::string why;
    ASSERT_TRUE(commas.read("-0,00", value, why, nullptr));
    EXPECT_TRUE(same(value, 0.0));
}

// A field of up to 64 characters is read with no allocation, whichever mark
// reads it and however it is grouped (the words of a refusal aside).
TEST(NumberText, AFieldIsReadWithoutAllocating)
{
    const std::vector<std::string> fields = {"44.87",
                                             "10.0",
                                             "9.34",
                                             "4,41",
                                             "1.300,50",
                                             "1,300.5",
                                             "-12,345,678.25",
                                             "1e-3",
                                             "4.300",
                                             "x",
                                             "7",
                                             std::string(20, '9') + "." + std::string(40, '1'),
                                             "+" + std::string(63, '5')};
    DecimalMarks points(','), commas(';'), unknown(0);
    commas.observe("1,5", 2);
    std::size_t reads = 0;
    for (const std::string& field : fields) {
        std::size_t before = allocations.load();
        const MarkReadings r = mark_readings(field);
        EXPECT_EQ(allocations.load() - before, 0u) << field;
        EXPECT_EQ(r.with_point || r.with_comma, field != "x");
        for (const DecimalMarks* marks : {&points, &commas, &unknown}) {
            double value = 0;
            std::optional<double> half;
            std::string why;
            before = allocations.load();
            if (marks->read(field, value, why, &half)) {
                EXPECT_EQ(allocations.load() - before, 0u) << field;
                EXPECT_TRUE(half.has_value()) << field;
                ++reads;
            }
        }
    }
    EXPECT_GE(reads, 20u);
}

}  // namespace
