// The command line as a user meets it: the commands' words and exit
// statuses, import that adds all or nothing, an export that imports again
// unchanged, reports valued by the tables and the Treasury's files, and a
// check that finds what is wrong.
#include "command_line/cli.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editions/series_e/edition_series_e.h"
#include "editions/series_ee/edition_series_ee.h"
#include "testing/file_testing.h"

namespace {

// What one command left behind: its exit status and all it wrote to each of the two streams, held
// as text so that a test can search or compare it.
struct Outcome {
  int status;
  std::string out, err;
};

// Rewinds first, because the command's writing left the position at the end of the file. Carriage
// returns and zero bytes come through as written, since the length read is appended and not a C
// string. It closes f, so the caller must not use the stream again.
std::string text_of(std::FILE* f) {
  std::string text;
  std::rewind(f);
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
    text.append(buf, n);
  std::fclose(f);
  return text;
}

// Calls cli_run inside the test process, with a fresh temporary file for each stream. The status
// is taken before the streams are read back, so both texts are complete. A command works on the
// current directory, which decides the register that a test touches.
Outcome run(const Edition& e, const std::vector<std::string>& args) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = cli_run(e, args, out, err);
  return {status, text_of(out), text_of(err)};
}

// Writes the bytes exactly as given, so the "\r\n" line ends and UTF-8 sequences in the tests
// reach the command unaltered.
void write_text(const char* name, const std::string& text) {
  write_file(name, std::vector<uint8_t>(text.begin(), text.end()));
}

// The tests use bare names such as kopra.dat, so they depend on the scratch directory being the
// current one. Google Test builds a new fixture for each test, so no register is carried over from
// one test to the next.
struct CommandLine : testing::Test {
  ScratchDir scratch;
  // The user's own folder of value files, empty: only the installed ones.
  void SetUp() override {
    std::filesystem::create_directory("xdg");
    setenv("XDG_DATA_HOME", (scratch.dir / "xdg").c_str(), 1);
  }
};

const std::string header = "serial,face_value,issue_date\r\n";

TEST_F(CommandLine, WrongWordsAreStatusTwoAndHelpIsStatusZero) {
  // An empty command line is reported as the unknown command ''. --dry-run is refused here because
  // it belongs to import and not to report: options are checked for each command.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* said;
  } cases[] = {
      {{}, 2, "unknown command ''"},
      {{"reprot"}, 2, "unknown command 'reprot'"},
      {{"report", "--month"}, 2, "option '--month' needs a value"},
      {{"report", "--dry-run"}, 2, "unknown option '--dry-run'"},
      {{"export", "extra"}, 2, "takes no operands"},
      {{"import"}, 2, "takes exactly one operand"},
      {{"value", "A", "B"}, 2, "takes exactly one operand"},
      {{"report", "--csv=yes"}, 2, "option '--csv' takes no value"},
  };
  for (const auto& c : cases) {
    const Outcome r = run(edition_series_e(), c.args);
    SCOPED_TRACE(r.err);
    EXPECT_EQ(r.status, c.status);
    // Only a part of the message is looked for, so its surrounding words may change without
    // breaking the test. The empty out checks that complaints go to the error stream alone.
    EXPECT_NE(r.err.find(c.said), std::string::npos);
    EXPECT_EQ(r.out, "");
  }
  // Help that was asked for is a result, so it goes to the output stream with status 0. The rfind
  // from position 0 gives 0 only if the text begins with the usage line.
  for (const char* command : {"report", "value", "import", "export", "check"}) {
    const Outcome r = run(edition_series_e(), {command, "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind(std::string("usage: kopra ") + command, 0), 0u)
        << r.out;
  }
  EXPECT_EQ(run(edition_series_e(), {"--help"}).status, 0);
  // Nothing was made by any of it.
  EXPECT_EQ(file_size("kopra.dat"), -1);
}

TEST_F(CommandLine, ImportAddsEveryRowInTheOrderOfTheFile) {
  // The rows are deliberately in neither serial nor date order, so the record positions checked
  // below can only come from the order of the file. The last serial holds a comma and must be
  // quoted.
  write_text("bonds.csv", header +
                              "Q1234567E,100,1970-06\r\n"
                              "a1,25,1941-05\r\n"
                              "\"C,3\",1000,1965-11\r\n");
  const Outcome dry =
      run(edition_series_e(), {"import", "bonds.csv", "--dry-run"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out, "3 bonds would be added; nothing was changed.\n");
  // A dry run on an empty directory must not even create the register: file_size gives -1 for a
  // file that is not there.
  EXPECT_EQ(file_size("kopra.dat"), -1);

  const Outcome added = run(edition_series_e(), {"import", "bonds.csv"});
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, "3 bonds added.\n");
  const std::string data = file_text("kopra.dat");
  // Three records of 25 bytes each. The data is read by fixed offsets below, so this must be an
  // ASSERT. Within a record the serial starts at 0, the face value at 13, the year at 19 and the
  // month at 22, each ended by a zero byte; the year of record 2 is thus at 50 + 19 = 69.
  ASSERT_EQ(data.size(), 75u);
  EXPECT_STREQ(data.c_str(), "Q1234567E");     // first in the file
  EXPECT_STREQ(data.c_str() + 25, "A1");       // upper-cased as typed ones
  EXPECT_STREQ(data.c_str() + 25 + 13, "25");  // face
  EXPECT_STREQ(data.c_str() + 50 + 19, "65");  // year less 1900
  EXPECT_STREQ(data.c_str() + 50 + 22, "11");  // month
  // check also reads the index, so this shows that import wrote entries that lead to the three
  // records.
  EXPECT_EQ(run(edition_series_e(), {"check"}).status, 0);
}

TEST_F(CommandLine, OneWrongRowAddsNothingAndEveryWrongRowIsNamed) {
  write_text("old.csv", header + "OLD1,50,1950-01\r\n");
  ASSERT_EQ(run(edition_series_e(), {"import", "old.csv"}).status, 0);
  // Copies of both files, taken before the failing imports. Comparing all the bytes also catches a
  // record or entry that was added and then removed untidily.
  const std::string data = file_text("kopra.dat");
  const std::string index = file_text("kopra.idx");

  const struct {
    const char* row;
    const char* said;
  } wrong[] = {
      {",25,1950-01", "line 3: serial: empty"},
      {"ABCDEFGHIJKLM,25,1950-01",
       "line 3: serial \"ABCDEFGHIJKLM\" is longer"},
      {"A\x01,25,1950-01", "holds a control character"},
      {"A\xE2\x82\xAC,25,1950-01", "not in code page 437"},
      {"B2,30,1950-01", "face_value \"30\" is not one sold"},
      {"B2,25,1940-12", "issue_date \"1940-12\" is outside 1941 to 1980"},
      {"B2,25,1981-01", "is outside 1941 to 1980"},
      {"B2,25,1950-13", "issue_date \"1950-13\" is not YYYY-MM"},
      {"B2,25,50-01", "is not YYYY-MM"},
      {"old1,25,1950-01", "serial OLD1 is already in the register"},
  };
  for (const auto& w : wrong) {
    SCOPED_TRACE(w.row);
    write_text("new.csv", header + "GOOD1,25,1950-01\r\n" + w.row + "\r\n");
    const Outcome r = run(edition_series_e(), {"import", "new.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(w.said), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing added"), std::string::npos);
    EXPECT_EQ(file_text("kopra.dat"), data);
    EXPECT_EQ(file_text("kopra.idx"), index);
  }
  // Twice in one file: the second row is named, by its line.
  write_text("twice.csv",
             header + "T1,25,1950-01\r\nT2,25,1950-01\r\nt1,50,1951-01\r\n");
  const Outcome r = run(edition_series_e(), {"import", "twice.csv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 4: serial T1 is in the file more than once"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(file_text("kopra.dat"), data);
  // Not CSV, or not the header export writes.
  write_text("broken.csv", header + "\"A,25,1950-01\r\n");
  // The opening quote is never closed, so the text cannot be split into fields at all.
  EXPECT_EQ(run(edition_series_e(), {"import", "broken.csv"}).status, 1);
  write_text("other.csv", "serial,face,date\r\nA,25,1950-01\r\n");
  EXPECT_NE(run(edition_series_e(), {"import", "other.csv"})
                .err.find("line 1: expected the header"),
            std::string::npos);
  EXPECT_EQ(file_text("kopra.dat"), data);
  EXPECT_EQ(file_text("kopra.idx"), index);
}

// Every row whose serial is taken is named, in the order of the file, among
// the rows wrong for other reasons: each row of a serial the register holds,
// and each row after the first of one that is twice in the file. A row that
// is wrong takes no serial.
TEST_F(CommandLine, EveryTakenSerialIsNamedInTheOrderOfTheFile) {
  // Two bonds are stored, but only OLD2 comes up again below; OLD1 must not be mentioned.
  write_text("old.csv", header + "OLD1,50,1950-01\r\nOLD2,50,1950-01\r\n");
  ASSERT_EQ(run(edition_series_e(), {"import", "old.csv"}).status, 0);
  const std::string data = file_text("kopra.dat");
  write_text("new.csv", header +
                            "A1,25,1950-01\r\n"    // 2
                            "old2,25,1950-01\r\n"  // 3
                            "B2,30,1950-01\r\n"    // 4: wrong face
                            "a1,50,1951-01\r\n"    // 5
                            "OLD2,25,1950-01\r\n"  // 6
                            "b2,25,1950-01\r\n"    // 7: the first good B2
                            "A1,75,1952-01\r\n"    // 8
                            ",25,1950-01\r\n"      // 9
                            "B2,25,1950-01\r\n"    // 10
                            "C3,25,1950-01\r\n");  // 11
  const Outcome r = run(edition_series_e(), {"import", "new.csv"});
  EXPECT_EQ(r.status, 1);
  const std::string at = "kopra import: new.csv: line ";
  // The whole error text is compared, so this fixes the order of the messages, their wording and
  // the closing count. Changing a message in import, or the list of face values sold, means
  // changing it here too.
  EXPECT_EQ(r.err,
            at + "3: serial OLD2 is already in the register\n" + at +
                "4: face_value \"30\" is not one sold in this series (25, 50, "
                "75, 100, 200, 500, 1000, 5000, 10000)\n" +
                at + "5: serial A1 is in the file more than once\n" + at +
                "6: serial OLD2 is already in the register\n" + at +
                "8: serial A1 is in the file more than once\n" + at +
                "9: serial: empty\n" + at +
                "10: serial B2 is in the file more than once\n" +
                "kopra import: new.csv: 7 of 10 rows wrong; nothing added\n");
  EXPECT_EQ(file_text("kopra.dat"), data);
}

// A text that is not CSV, or a row of another width than the header, is
// named by its line and stops the import before any row is looked at.
TEST_F(CommandLine, ATextThatIsNotCsvIsRefusedByItsLine) {
  const struct {
    std::string text;
    const char* said;
  } cases[] = {
      {"", "new.csv: line 1: expected a header line, found an empty text"},
      {header + "A1,25,1950-01\r\nB2,25\r\n",
       "new.csv: line 3: expected 3 fields as in the header, found 2"},
      {header + "A1,30,1950-01\r\n\"B2,25,1950-01\r\n",
       "new.csv: line 3, field 1: expected the closing quote"},
      {"serial,face\r\nA1,25\r\nB2,25,1950-01\r\n",
       "new.csv: line 3: expected 2 fields as in the header, found 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    write_text("new.csv", c.text);
    const Outcome r = run(edition_series_e(), {"import", "new.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(std::string("kopra import: ") + c.said, 0), 0u)
        << r.err;
    EXPECT_NE(r.err.find("; nothing added\n"), std::string::npos) << r.err;
    // Exactly one line end means exactly one message: nothing about single rows may follow the
    // refusal.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_EQ(file_size("kopra.dat"), -1);
}

// A disk that fills up half way (here the file-size limit) refuses the
// whole import and leaves the register as it was.
TEST_F(CommandLine, AnImportTheDiskCannotHoldAddsNothing) {
  write_text("old.csv", header + "OLD1,50,1950-01\r\n");
  ASSERT_EQ(run(edition_series_e(), {"import", "old.csv"}).status, 0);
  const std::string data = file_text("kopra.dat");
  const std::string index = file_text("kopra.idx");
  std::string rows = header;
  // 400 records of 25 bytes make 10,000 bytes, well past the limit of 4096, so the data file must
  // fail part of the way through.
  for (int i = 0; i < 400; ++i)
    rows += "S" + std::to_string(i) + ",25,1950-01\r\n";
  // Written before the limit is set, because this file is itself longer than 4096 bytes.
  write_text("many.csv", rows);
  // Declared outside the lambda so that the checks run after the limit has been lifted.
  Outcome r{};
  ASSERT_NO_FATAL_FAILURE(with_file_size_limit(4096, [&] {
    r = run(edition_series_e(), {"import", "many.csv"});
  }));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("could not be stored"), std::string::npos) << r.err;
  EXPECT_EQ(file_text("kopra.dat"), data);
  EXPECT_EQ(file_text("kopra.idx"), index);
  // Beyond the equal bytes, check must still find the data and the index in agreement after the
  // failed import.
  EXPECT_EQ(run(edition_series_e(), {"check"}).status, 0);
}

// What export writes, import reads back: the same bonds, the same export,
// the same records.
TEST_F(CommandLine, AnExportImportsAgainUnchanged) {
  // Both series run through the same steps, since they differ in the face values and issue dates
  // they accept. Each gets two directories, a_ for the first register and b_ for the one built
  // from its export.
  for (const Edition* e : {&edition_series_e(), &edition_series_ee()}) {
    SCOPED_TRACE(e->program_name);
    const bool ee = e == &edition_series_ee();
    std::filesystem::create_directory(std::string("a_") + e->program_name);
    std::filesystem::create_directory(std::string("b_") + e->program_name);
    std::filesystem::current_path(std::string("a_") + e->program_name);
    // The serials are picked to strain the conversion: Q,"1" holds a comma and quotes, which CSV
    // must quote and double, and \xC3\x87 is the UTF-8 for a letter that the register keeps as one
    // byte of code page 437. The Series E dates also touch both ends of its range, 1941-01 and
    // 1980-12.
    write_text(
        "in.csv",
        header + (ee ? "Z9,10000,1991-12\r\n\"Q,\"\"1\"\"\",50,1980-01\r\n"
                       "\xC3\x87"
                       "X,75,1985-07\r\n"
                     : "Z9,10000,1980-12\r\n\"Q,\"\"1\"\"\",25,1941-01\r\n"
                       "\xC3\x87"
                       "X,75,1960-07\r\n"));
    ASSERT_EQ(run(*e, {"import", "in.csv"}).status, 0);
    const Outcome a = run(*e, {"export"});
    ASSERT_EQ(a.status, 0) << a.err;
    // The working directory decides which register is used, so moving to b_ starts from an empty
    // one. The export of a_ is then its only input.
    std::filesystem::current_path("../b_" + std::string(e->program_name));
    write_text("in.csv", a.out);
    ASSERT_EQ(run(*e, {"import", "in.csv"}).status, 0);
    const Outcome b = run(*e, {"export"});
    EXPECT_EQ(b.out, a.out);
    const std::string a_data = file_text(
        ("../a_" + std::string(e->program_name) + "/" + e->files->data_file)
            .c_str());
    // Back to the scratch directory, so that the relative names of the next series are made in the
    // right place.
    std::filesystem::current_path("..");
    // Imported in serial order the second time: the same records, sorted.
    EXPECT_EQ(file_size(("b_" + std::string(e->program_name) + "/" +
                         e->files->data_file)
                            .c_str()),
              long(a_data.size()));
    // Equal exports could both be wrong in the same way, so the quoted serial and the UTF-8 letter
    // are also looked for as such.
    EXPECT_NE(a.out.find("\"Q,\"\"1\"\"\""), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("\xC3\x87X"), std::string::npos) << a.out;
  }
}

TEST_F(CommandLine, ReportValuesEveryBondAndSaysWhichStoppedEarning) {
  // The bonds are issued in 1941, 1970 and 1980 so that at one month some are final and some are
  // not. In these rows interest is the value less a price of 75.00 for a face value of 100: 362.36
  // - 75.00 = 287.36.
  write_text("in.csv", header +
                           "OLD,100,1941-05\r\n"    // final since 1981
                           "MID,100,1970-06\r\n"    // final in 2000-06
                           "NEW,100,1980-06\r\n");  // final in 2010-06
  ASSERT_EQ(run(edition_series_e(), {"import", "in.csv"}).status, 0);
  // The expected lines are searched for as one block, so the rows must also follow each other in
  // this order. The case of 2000-06 says nothing about NEW.
  const struct {
    const char* month;
    const char* lines;
  } cases[] = {
      // The compiled tables, as the screens show them.
      {"1991-06",
       "OLD,100,1941-05,1991-06,362.36,287.36,1981-05,matured\r\n"
       "MID,100,1970-06,1991-06,323.88,248.88,2000-06,earning\r\n"
       "NEW,100,1980-06,1991-06,183.80,108.80,2010-06,earning\r\n"},
      // No file covers January 1992; the bond final by then keeps its value.
      {"1992-01",
       "OLD,100,1941-05,1992-01,362.36,287.36,1981-05,matured\r\n"
       "MID,100,1970-06,1992-01,,,2000-06,no_value\r\n"
       "NEW,100,1980-06,1992-01,,,2010-06,no_value\r\n"},
      // The month of final maturity: the value stops there.
      {"2000-06",
       "OLD,100,1941-05,2000-06,362.36,287.36,1981-05,matured\r\n"
       "MID,100,1970-06,2000-06,552.00,477.00,2000-06,matured\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.month);
    const Outcome r =
        run(edition_series_e(), {"report", "--csv", "--month", c.month});
    // A bond without a value, as in 1992-01, is a normal answer shown by empty fields and
    // no_value; it does not make the report fail.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("serial,face_value,issue_date,month,value,interest,"
                          "final_maturity,status\r\n",
                          0),
              0u);
    EXPECT_NE(r.out.find(c.lines), std::string::npos) << r.out;
  }
  // This also tries the --month=VALUE spelling and the report without --csv. By 2026-12 even the
  // bond final in 2010-06 has matured, so three are counted as stopped and none lacks a value.
  const Outcome text = run(edition_series_e(), {"report", "--month=2026-12"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("3 bonds have stopped earning interest (final "
                          "maturity reached) and should be cashed."),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("0 bonds have no value for 2026-12."),
            std::string::npos);
  // The option is well formed but month 13 does not exist, which gives status 1; status 2 is kept
  // for wrong words on the command line.
  EXPECT_EQ(run(edition_series_e(), {"report", "--month", "2026-13"}).status,
            1);
}

// Bonds come in order of issue date, then of serial number, whatever the
// order of their records; an entry whose record is gone is left out and
// said, in serial-number order too.
TEST_F(CommandLine, ReportOrdersByIssueDateThenSerialNumber) {
  write_text("in.csv", header +
                           "Z9,100,1950-01\r\n"   // record at 0
                           "A1,50,1960-03\r\n"    // 25
                           "M5,100,1950-01\r\n"   // 50
                           "B2,100,1950-01\r\n"   // 75
                           "C3,25,1941-05\r\n"    // 100
                           "Y8,50,1960-03\r\n");  // 125
  ASSERT_EQ(run(edition_series_e(), {"import", "in.csv"}).status, 0);
  // Splits each row into its serial and the rest, which keeps its leading comma, so that rows can
  // be compared without their serials. Cutting at the first comma works only because no serial
  // here is quoted or holds a comma.
  auto serials_and_rest = [](const std::string& csv) {
    std::vector<std::pair<std::string, std::string>> rows;
    size_t at = csv.find("\r\n") + 2;  // after the header
    for (size_t end; (end = csv.find("\r\n", at)) != std::string::npos;
         at = end + 2) {
      const size_t comma = csv.find(',', at);
      rows.emplace_back(csv.substr(at, comma - at),
                        csv.substr(comma, end - comma));
    }
    return rows;
  };
  const Outcome whole =
      run(edition_series_e(), {"report", "--csv", "--month", "2000-06"});
  EXPECT_EQ(whole.status, 0) << whole.err;
  const auto rows = serials_and_rest(whole.out);
  std::vector<std::string> serials;
  for (const auto& r : rows) serials.push_back(r.first);
  // C3 is from 1941-05, then B2, M5 and Z9 share 1950-01, and A1 and Y8 share 1960-03. Neither the
  // order of the records nor plain serial order would give this list.
  EXPECT_EQ(serials,
            (std::vector<std::string>{"C3", "B2", "M5", "Z9", "A1", "Y8"}));
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[1].second,
            ",100,1950-01,2000-06,588.24,513.24,1990-01,matured");
  // Bonds with the same face value and issue date must be valued alike, wherever their records
  // lie.
  EXPECT_EQ(rows[2].second, rows[1].second);
  EXPECT_EQ(rows[3].second, rows[1].second);
  EXPECT_EQ(rows[4].second, rows[5].second);

  // 50 bytes keep the records at 0 and 25. The index is untouched and still has six entries, four
  // of which now point past the end of the data.
  ASSERT_EQ(truncate("kopra.dat", 50), 0);  // Z9 and A1 are left
  const Outcome cut =
      run(edition_series_e(), {"report", "--csv", "--month", "2000-06"});
  // The report still prints the bonds it can read, but the status tells a script that the list is
  // not complete.
  EXPECT_EQ(cut.status, 1);
  serials.clear();
  for (const auto& r : serials_and_rest(cut.out)) serials.push_back(r.first);
  EXPECT_EQ(serials, (std::vector<std::string>{"Z9", "A1"}));
  std::string said;
  // In serial order the positions run 75, 100, 50, 125, so a report that named them by position or
  // by issue date would fail here.
  for (const char* gone : {"B2 at 75", "C3 at 100", "M5 at 50", "Y8 at 125"})
    said += std::string("kopra report: the entry of ") + gone +
            " does not lead to its bond; left out (see check)\n";
  EXPECT_EQ(cut.err, said);
}

TEST_F(CommandLine, SeriesEEBondsCannotBeCashedInTheirFirstMonths) {
  write_text("in.csv", header + "EE1,100,1991-01\r\n");
  ASSERT_EQ(run(edition_series_ee(), {"import", "in.csv"}).status, 0);
  // Four months after issue the bond exists but cannot be cashed: value and interest are empty,
  // while the final maturity, 2021-01, is still given.
  const Outcome early =
      run(edition_series_ee(), {"report", "--csv", "--month", "1991-05"});
  EXPECT_NE(early.out.find("EE1,100,1991-01,1991-05,,,2021-01,not_payable"),
            std::string::npos)
      << early.out;
  // A month before the issue date is answered with the same status and is not treated as an error.
  const Outcome before =
      run(edition_series_ee(), {"report", "--csv", "--month", "1990-12"});
  EXPECT_NE(before.out.find(",not_payable"), std::string::npos) << before.out;
  // ee1 is typed in lower case and must still find EE1.
  const Outcome later =
      run(edition_series_ee(), {"value", "ee1", "--month", "2016-06"});
  EXPECT_EQ(later.status, 0) << later.err;
  EXPECT_NE(later.out.find("Status:          earning"), std::string::npos)
      << later.out;
  // NONE is a possible serial that the register does not hold, so the status is 1 and not the 2 of
  // a wrong command line.
  EXPECT_EQ(run(edition_series_ee(), {"value", "NONE"}).status, 1);
}

TEST_F(CommandLine, CheckFindsAnEntryThatDoesNotLeadToItsBond) {
  write_text("in.csv", header + "A1,25,1941-05\r\nB2,50,1950-02\r\n");
  ASSERT_EQ(run(edition_series_e(), {"import", "in.csv"}).status, 0);
  const Outcome sound = run(edition_series_e(), {"check"});
  EXPECT_EQ(sound.status, 0) << sound.out;
  EXPECT_NE(sound.out.find("kopra.idx: ok, 2 entries"), std::string::npos);
  const std::string index = file_text("kopra.idx");
  // B2's record lost, and another bond written in its place.
  ASSERT_EQ(truncate("kopra.dat", 25), 0);
  std::string data = file_text("kopra.dat");
  // The record of A1 is doubled, so the file is 50 bytes long again and position 25 holds a whole,
  // readable record. Only comparing its serial with that of the entry shows that B2 is gone.
  data += data;
  write_text("kopra.dat", data);
  const Outcome r = run(edition_series_e(), {"check"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("FAULT: the entry B2 at 25: its record is the bond A1"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(file_text("kopra.idx"), index);  // read only
  EXPECT_EQ(file_text("kopra.dat"), data);
  // export must fail as well, or a user could take a list without B2 for a full copy of the
  // register.
  EXPECT_EQ(run(edition_series_e(), {"export"}).status, 1);
}

TEST_F(CommandLine, ARegisterAnotherProgramHoldsIsLeftAlone) {
  write_text("in.csv", header + "A1,25,1941-05\r\n");
  ASSERT_EQ(run(edition_series_e(), {"import", "in.csv"}).status, 0);
  const std::string data = file_text("kopra.dat");
  // A flock lock belongs to the open file description, so this second opening conflicts with the
  // command's own even though both are in one process.
  const int held = open("kopra.dat", O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  // The row would be accepted at any other time, so the failure of import can only come from the
  // lock. The commands that merely read are refused too.
  write_text("more.csv", header + "B2,25,1941-05\r\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"import", "more.csv"},
        std::vector<std::string>{"check"},
        std::vector<std::string>{"export"}}) {
    const Outcome r = run(edition_series_e(), args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_NE(r.err.find("open in another program"), std::string::npos)
        << r.err;
  }
  // Closing the descriptor gives up the lock.
  close(held);
  EXPECT_EQ(file_text("kopra.dat"), data);
}

}  // namespace
