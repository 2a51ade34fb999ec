// The report formats filled in without printf: the same characters as
// snprintf over many numbers, the cents a float shows, and totals that
// never run together.
#include "reports/report_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::string filled(const char* format, std::initializer_list<ReportArg> args,
                   unsigned options = 0) {
  ReportFormat f;
  report_format_parse(format, &f);
  char out[REPORT_TEXT_BYTES];
  const size_t len = report_format_fill(f, args.begin(), int(args.size()), out,
                                        sizeof out, options);
  EXPECT_EQ(len, std::strlen(out));
  return out;
}

std::string printed(const char* format, double x) {
  char out[REPORT_TEXT_BYTES];
  std::snprintf(out, sizeof out, format, x);
  return out;
}

// What a report values: two-decimal amounts held as floats, times every
// face factor of both editions, their differences, and their percents; then
// floats and doubles of every size, the exact halves of a cent among them.
std::vector<double> report_numbers() {
  std::vector<double> xs;
  const float factors[] = {1, 1.5f, 2, 3, 4, 8, 10, 20, 40, 100, 200, 400};
  for (int cents = 0; cents <= 20000; cents += 7) {
    const float table = float(cents) / 100.0f + 25.0f;
    for (float k : factors) {
      const float value = k * table;
      const float price = k * 18.75f;
      const float interest = value - price;
      xs.push_back(value);
      xs.push_back(interest);
      xs.push_back(interest * 100.0f / price);
      xs.push_back(-interest);
    }
  }
  for (int eighths = 0; eighths < 4000; ++eighths)
    xs.push_back(double(eighths) / 8.0);  // 0.125, 0.375, ...: exact ties
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> exponent(-12.0, 14.0);
  for (int i = 0; i < 20000; ++i) {
    const double d = std::pow(10.0, exponent(rng));
    xs.push_back(d);
    xs.push_back(double(float(d)));
    xs.push_back(-d);
  }
  for (double x : {0.0, -0.0, 0.005, 0.015, 1e15, 123456789.995, -0.004})
    xs.push_back(x);
  return xs;
}

TEST(ReportFormat, NumbersAsSnprintfWritesThem) {
  const std::vector<double> xs = report_numbers();
  for (const char* format :
       {"%-9.2f", "%9.2f", "%.2f", "%-11.2f", "%-4.2f", "%.3f", "%f", "%.0f"}) {
    SCOPED_TRACE(format);
    int wrong = 0;
    for (double x : xs) {
      if (filled(format, {{nullptr, x}}) == printed(format, x)) continue;
      ADD_FAILURE() << x << ": " << filled(format, {{nullptr, x}}) << " vs "
                    << printed(format, x);
      if (++wrong == 5) break;
    }
  }
}

TEST(ReportFormat, TextsCountsAndLiteralsAsSnprintfWritesThem) {
  const char* line = "     %-13s $%-7s 19%-6s %-7s %-9.2f %-11.2f %-6.2f\n";
  char want[REPORT_TEXT_BYTES];
  std::snprintf(want, sizeof want, line, "Q1234567E", "100", "70", "JUN",
                323.88f, 248.88f, 331.84f);
  EXPECT_EQ(filled(line, {{"Q1234567E", 0},
                          {"100", 0},
                          {"70", 0},
                          {"JUN", 0},
                          {nullptr, 323.88f},
                          {nullptr, 248.88f},
                          {nullptr, 331.84f}}),
            want);
  // A text longer than its field is written whole.
  EXPECT_EQ(filled("%-3s|%5s|", {{"LONGER", 0}, {"ab", 0}}), "LONGER|   ab|");
  for (int n : {1, 42, 9999, 32768, 1234567, -5}) {
    char want_count[32];
    std::snprintf(want_count, sizeof want_count, "%4d", n);
    EXPECT_EQ(filled("%4d", {{nullptr, double(n)}}), want_count);
  }
  EXPECT_EQ(filled("100%% of %s", {{"it", 0}}), "100% of it");
  // Arguments that are not given read as empty and zero.
  EXPECT_EQ(filled("[%s|%-5.2f]", {}), "[|0.00 ]");
}

TEST(ReportFormat, CutAtTheEndOfTheRoomAsSnprintfCutsIt) {
  ReportFormat f;
  report_format_parse("%-13s $%-7s", &f);
  const ReportArg args[2] = {{"SERIAL", 0}, {"10000", 0}};
  for (size_t cap : {size_t(1), size_t(5), size_t(14), size_t(20)}) {
    char out[32], want[32];
    std::snprintf(want, cap, "%-13s $%-7s", "SERIAL", "10000");
    EXPECT_EQ(report_format_fill(f, args, 2, out, cap), std::strlen(want));
    EXPECT_STREQ(out, want) << cap;
  }
}

TEST(ReportCents, WhatTheTwoDecimalsShow) {
  const std::vector<double> xs = report_numbers();
  for (double d : xs) {
    const float x = float(d);
    if (!(std::fabs(x) < 1e12f)) continue;
    const std::string text = printed("%.2f", double(x));
    // The printed text's digits, read back as cents.
    const bool negative = text[0] == '-';
    const size_t dot = text.find('.');
    const long long whole = std::atoll(text.substr(negative, dot).c_str());
    const long long cents = whole * 100 + std::atoll(text.c_str() + dot + 1);
    ASSERT_EQ(report_cents(x), negative ? -cents : cents) << text;
  }
}

TEST(ReportFormat, TotalsThatFillTheirFieldAreFollowedByABlank) {
  const char* totals = "$%-9.2f$%-12.2f%-10.2f\n ";
  struct Case {
    double value, interest, percent;
    const char* want;
  };
  const Case cases[] = {
      // Fitting totals stand as before.
      {414.47, 320.72, 342.1, "$414.47   $320.72      342.10    \n "},
      {12345.67, 1234567.89, 383.15, "$12345.67 $1234567.89  383.15    \n "},
      // Exactly filling, and more than filling, their fields.
      {123456.78, 1.0, 1.0, "$123456.78 $1.00        1.00      \n "},
      {2422468.18, 1986455.75, 400.0, "$2422468.18 $1986455.75  400.00    \n "},
      {1.0, 123456789.12, 383.15, "$1.00     $123456789.12 383.15    \n "},
      // The last total is followed by a newline: nothing to touch.
      {1.0, 1.0, 1234567890.5, "$1.00     $1.00        1234567890.50\n "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(
        filled(
            totals,
            {{nullptr, c.value}, {nullptr, c.interest}, {nullptr, c.percent}},
            REPORT_FORMAT_TOUCHING),
        c.want);
  // A total followed by blanks of the format already stands apart.
  EXPECT_EQ(filled("$%-10.2f              $", {{nullptr, 12345678901.0}},
                   REPORT_FORMAT_TOUCHING),
            "$12345678901.00              $");
}

}  // namespace
