// Benchmark of the all-bonds report into the text file against SQLite.
//
// For each size a register of random bonds (12-letter serials, random face
// values and issue dates) is built through the program's own add_bond, and
// the same bonds go into an SQLite database: a bonds table, a table of the
// May 1991 redemption values per $25 and a table of each bond's figures per
// issue month and face value. Then, each timed in a child process of its
// own so that its peak memory is its own:
//   ours    the sort pass and report_all_bonds with the keys "1" and "A",
//           on the script host (no terminal), writing kopra.asc;
//   sqlite  one query joining the bonds to their values, ordered by issue
//           date, each row valued and formatted into a file the same way;
//   script  the sqlite3 program running a script: the bonds joined to the
//           table of figures, ordered by issue date, each line formatted
//           by SQL's printf, the totals by SQL's sums (left out when the
//           sqlite3 program is not installed).
// The three texts must come out byte for byte the same.
//
// The three run in turn, round after round, so that a change in the
// machine's load falls on all of them alike; the ratios are taken pair by
// pair within a round and given as the least and the median.
//
// add_bond writes every bond through to the disk (two fdatasync calls), so
// building 10^6 bonds on a real disk takes the better part of an hour. The
// files therefore go to TMPDIR, else to the memory file system /dev/shm
// when there is one (where a sync costs next to nothing), else to /tmp.
// All engines then read and write the same kind of file system.
//
//   report_bench [-r rounds] [sizes...]   default: 5 rounds; 10000 100000
//                                         1000000
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/io_syscalls.h"
#include "editions/series_e/edition_series_e.h"
#include "editions/series_e/series_e_report.h"
#include "platform/script_host.h"
#include "register/bond_file.h"
#include "reports/all_bonds_report.h"
#include "reports/printed_totals.h"
#include "reports/report_format.h"
#include "reports/report_line.h"
#include "reports/sort_pass.h"
#include "valuation/bond_valuation.h"
#include "windows/window.h"

namespace {

struct Bond {
  char serial[13];
  int face;
  int year;
  int month;
};

constexpr int FACES[] = {25, 50, 75, 100, 200, 500, 1000, 5000, 10000};

std::vector<Bond> make_bonds(long n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<Bond> bonds(static_cast<size_t>(n));
  for (Bond& b : bonds) {
    for (int i = 0; i < 12; ++i) b.serial[i] = char('A' + rng() % 26);
    b.serial[12] = 0;
    b.face = FACES[rng() % 9];
    b.year = 41 + int(rng() % 40);
    b.month = 1 + int(rng() % 12);
  }
  return bonds;
}

// Our three steps, timed apart: the copy in serial order, the sort
// index, the report itself.
enum Step { COPY, SORT_INDEX, REPORT, STEPS };

struct Result {
  double seconds;
  long syscalls;
  long max_rss_kb;
  double step_seconds[STEPS];
  long step_syscalls[STEPS];
};
Result* current_result;

double now() {
  return std::chrono::duration<double>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

[[noreturn]] void die(const char* what) {
  std::fprintf(stderr, "report_bench: %s\n", what);
  std::exit(2);
}

void sql_ok(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(2);
  }
}

BondRecord record_of(int face, int year, int month, const char* serial) {
  BondRecord r;
  std::memset(&r, 0, sizeof r);
  std::snprintf(r.serial, sizeof r.serial, "%s", serial);
  std::snprintf(r.face_value, sizeof r.face_value, "%d", face);
  std::snprintf(r.issue_year, sizeof r.issue_year, "%02d", year);
  std::snprintf(r.issue_month, sizeof r.issue_month, "%d", month);
  return r;
}

// ---- Building the stores (not timed against each other) -----------------

void build_register(const std::vector<Bond>& bonds) {
  open_bond_file(*edition_series_e().files);
  for (const Bond& b : bonds) {
    current_bond() = record_of(b.face, b.year, b.month, b.serial);
    if (add_bond() != 1) die("add_bond failed");
  }
  close_bond_file();
}

void insert_all(sqlite3* db, const char* sql,
                void (*bind)(sqlite3_stmt*, int year, int month, int face)) {
  sqlite3_stmt* ins;
  sql_ok(sqlite3_prepare_v2(db, sql, -1, &ins, nullptr), db);
  for (int year = 41; year <= 80; ++year)
    for (int month = 1; month <= 12; ++month)
      for (int face : FACES) {
        bind(ins, year, month, face);
        sql_ok(sqlite3_step(ins), db);
        sqlite3_reset(ins);
        if (std::strstr(sql, "face") == nullptr && face == FACES[0]) break;
      }
  sqlite3_finalize(ins);
}

void build_database(const std::vector<Bond>& bonds) {
  sqlite3* db;
  sql_ok(sqlite3_open("bonds.db", &db), db);
  sql_ok(sqlite3_exec(db,
                      "PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF;"
                      "CREATE TABLE bonds(serial TEXT, face INTEGER,"
                      " year INTEGER, month INTEGER);"
                      "CREATE TABLE rv(year INTEGER, month INTEGER, value REAL,"
                      " PRIMARY KEY(year, month));"
                      "CREATE TABLE figures(year INTEGER, month INTEGER,"
                      " face INTEGER, value REAL, interest REAL, percent REAL,"
                      " value_cents INTEGER, interest_cents INTEGER,"
                      " PRIMARY KEY(year, month, face));"
                      "BEGIN;",
                      nullptr, nullptr, nullptr),
         db);
  insert_all(db, "INSERT INTO rv VALUES(?1, ?2, ?3)",
             [](sqlite3_stmt* ins, int year, int month, int) {
               sqlite3_bind_int(ins, 1, year);
               sqlite3_bind_int(ins, 2, month);
               sqlite3_bind_double(ins, 3,
                                   double(lookup_redemption_value(
                                       *series_e_valuation.tables,
                                       int16_t(year), int16_t(month), '1')));
             });
  // Each bond's figures as the program computes them, per month and face.
  insert_all(
      db, "INSERT INTO figures VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) -- face",
      [](sqlite3_stmt* ins, int year, int month, int face) {
        const BondFigures f = bond_figures(
            series_e_valuation, record_of(face, year, month, "X"), '1');
        sqlite3_bind_int(ins, 1, year);
        sqlite3_bind_int(ins, 2, month);
        sqlite3_bind_int(ins, 3, face);
        sqlite3_bind_double(ins, 4, double(f.current_value));
        sqlite3_bind_double(ins, 5, double(f.interest_earned));
        sqlite3_bind_double(ins, 6, double(f.percent_earned));
        sqlite3_bind_int64(ins, 7, report_cents(f.current_value));
        sqlite3_bind_int64(ins, 8, report_cents(f.interest_earned));
      });
  sqlite3_stmt* ins;
  sql_ok(sqlite3_prepare_v2(db, "INSERT INTO bonds VALUES(?1, ?2, ?3, ?4)", -1,
                            &ins, nullptr),
         db);
  for (const Bond& b : bonds) {
    sqlite3_bind_text(ins, 1, b.serial, 12, SQLITE_STATIC);
    sqlite3_bind_int(ins, 2, b.face);
    sqlite3_bind_int(ins, 3, b.year);
    sqlite3_bind_int(ins, 4, b.month);
    sql_ok(sqlite3_step(ins), db);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sql_ok(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db);
  sqlite3_close(db);
}

// ---- The reports --------------------------------------------------------

struct StepClock {
  double t0 = now();
  long s0 = io_syscalls();
  void lap(Step step) {
    current_result->step_seconds[step] = now() - t0;
    current_result->step_syscalls[step] = io_syscalls() - s0;
    t0 = now();
    s0 = io_syscalls();
  }
};

void run_ours() {
  open_bond_file(*edition_series_e().files);
  pc_script_start(pc_config_vga(), "1A");
  pc_script_run([] {
    vid_detect();
    win_init(0x70, 1, 0);
    StepClock clock;
    if (sort_copy_records(*edition_series_e().files) != 1)
      die("sort copy failed");
    clock.lap(COPY);
    if (sort_build_index(*edition_series_e().files, series_e_report) != 1)
      die("sort index failed");
    clock.lap(SORT_INDEX);
    report_all_bonds(series_e_report);
    sort_close_index();
    clock.lap(REPORT);
  });
  close_bond_file();
}

// The same figures by the same single-precision steps, the same formats.
void run_sqlite() {
  const ReportDescription& d = series_e_report;
  const SeriesValuation& v = series_e_valuation;
  sqlite3* db;
  sql_ok(sqlite3_open("bonds.db", &db), db);
  sqlite3_stmt* q;
  sql_ok(sqlite3_prepare_v2(
             db,
             "SELECT b.serial, b.face, b.year, b.month, rv.value"
             " FROM bonds b JOIN rv ON rv.year = b.year AND rv.month = b.month"
             " ORDER BY b.year, b.month, b.serial DESC",
             -1, &q, nullptr),
         db);
  std::FILE* out = std::fopen("sqlite.asc", "w");
  if (out == nullptr) die("cannot create sqlite.asc");
  static char buffer[1 << 16];
  (void)std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  std::fputs(d.file_title, out);
  std::fputs(d.file_series, out);
  for (const char* h : d.file_headings) std::fputs(h, out);
  PrintedTotals totals;
  int rc;
  while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
    const char* serial =
        reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    const int face = sqlite3_column_int(q, 1);
    const int year = sqlite3_column_int(q, 2);
    const int month = sqlite3_column_int(q, 3);
    const float table_value = float(sqlite3_column_double(q, 4));
    const float value = float(int16_t(face)) / v.table_face * table_value;
    const float price = float(double(face) * v.purchase_factor);
    const float interest = value - price;
    const float percent = interest * v.percent_factor / price;
    totals.face_dollars += face;
    totals.value_cents += report_cents(value);
    totals.interest_cents += report_cents(interest);
    char face_text[8], year_text[4], month_text[4];
    std::snprintf(face_text, sizeof face_text, "%d", face);
    std::snprintf(year_text, sizeof year_text, "%02d", year);
    std::snprintf(month_text, sizeof month_text, "%d", month);
    std::fprintf(out, d.file_line, serial, face_text, year_text,
                 report_month_name(month_text), double(value), double(interest),
                 double(percent));
  }
  sql_ok(rc, db);
  std::fputs(d.file_rule, out);
  char totals_text[REPORT_TEXT_BYTES];
  report_totals_text(d, d.file_totals, totals, totals_text, sizeof totals_text);
  std::fputs(totals_text, out);
  if (std::ferror(out) != 0 || std::fclose(out) != 0)
    die("cannot write sqlite.asc");
  sqlite3_finalize(q);
  sqlite3_close(db);
}

// Text as an SQL string literal.
std::string sql_text(const std::string& text) {
  std::string quoted = "'";
  for (char c : text)
    quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// The script for the sqlite3 program: the text file's header, one printf
// per bond in issue-date order (months in descending serial order, as the
// sort index lists them), the rule and the totals from SQL's sums.
std::string report_script() {
  const ReportDescription& d = series_e_report;
  std::string header = std::string(d.file_title) + d.file_series;
  for (const char* h : d.file_headings) header += h;
  // A money total of width w, and a blank after it when it fills its field.
  auto money = [](const char* x, int w) {
    return "printf('%-" + std::to_string(w) + ".2f', " + x +
           ") || CASE WHEN length(printf('%.2f', " + x +
           ")) >= " + std::to_string(w) + " THEN ' ' ELSE '' END";
  };
  const std::string join =
      " FROM bonds b JOIN figures f ON f.year = b.year AND f.month = b.month"
      " AND f.face = b.face";
  return ".mode list\n.separator \"\" \"\"\n.output script.asc\n"
         "SELECT " +
         sql_text(header) +
         ";\n"
         "SELECT printf(" +
         sql_text(d.file_line) +
         ", b.serial, b.face, printf('%02d', b.year),"
         " substr('JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC', 3 * b.month - 2, 3),"
         " f.value, f.interest, f.percent)" +
         join +
         " ORDER BY b.year, b.month, b.serial DESC;\n"
         "SELECT " +
         sql_text(d.file_rule) +
         " || char(10) || '              $' || printf('%-10.2f', face) ||"
         " '              $' || " +
         money("value", 9) + " || '$' || " + money("interest", 12) +
         " || printf('%-10.2f', CASE WHEN face = 0 THEN 0.0 ELSE"
         " interest * 100.0 / (face * 0.75) END) || char(10) || ' '"
         " FROM (SELECT coalesce(sum(b.face), 0) AS face,"
         " coalesce(sum(f.value_cents), 0) / 100.0 AS value,"
         " coalesce(sum(f.interest_cents), 0) / 100.0 AS interest" +
         join + ");\n";
}

bool have_sqlite3_program() {
  return std::system("command -v sqlite3 >/dev/null 2>&1") == 0;
}

// The sqlite3 program on bonds.db with report.sql as its input.
void run_script() {
  if (std::freopen("report.sql", "r", stdin) == nullptr)
    die("cannot read report.sql");
  execlp("sqlite3", "sqlite3", "-batch", "bonds.db",
         static_cast<char*>(nullptr));
  _exit(4);
}

// Runs fn in a child process in folder; its time, system calls and peak
// memory. A child that replaces itself (exec) is timed from the fork to its
// end.
Result measure(void (*fn)(), const std::string& folder) {
  int fds[2];
  // Closed in a child that runs another program: its end of the pipe says
  // nothing.
  if (pipe2(fds, O_CLOEXEC) != 0) die("pipe");
  const double t0 = now();
  const pid_t pid = fork();
  if (pid < 0) die("fork");
  if (pid == 0) {
    close(fds[0]);
    if (chdir(folder.c_str()) != 0) _exit(3);
    Result r{};
    current_result = &r;
    const long s0 = io_syscalls();
    const double start = now();
    fn();
    r.seconds = now() - start;
    r.syscalls = io_syscalls() - s0;
    const ssize_t w = write(fds[1], &r, sizeof r);
    _exit(w == ssize_t(sizeof r) ? 0 : 3);
  }
  close(fds[1]);
  Result r{};
  const ssize_t got = read(fds[0], &r, sizeof r);
  close(fds[0]);
  int status = 0;
  struct rusage ru;
  if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    die("a run failed");
  if (got != ssize_t(sizeof r)) {
    // It ran another program: what the kernel counted for it.
    r = Result{};
    r.seconds = now() - t0;
    r.syscalls = ru.ru_inblock + ru.ru_oublock;
  }
  r.max_rss_kb = ru.ru_maxrss;
  return r;
}

// Made in the building child only: a parent holding them would count in
// every child's peak memory.
long bench_size;
void build_both() {
  const std::vector<Bond> bonds = make_bonds(bench_size, 20260501);
  build_register(bonds);
  build_database(bonds);
  std::ofstream("report.sql") << report_script();
}

bool same_file(const std::string& a, const std::string& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  std::string ta((std::istreambuf_iterator<char>(fa)), {});
  std::string tb((std::istreambuf_iterator<char>(fb)), {});
  return !ta.empty() && ta == tb;
}

double median(std::vector<double> xs) {
  std::sort(xs.begin(), xs.end());
  const size_t n = xs.size();
  return n % 2 == 1 ? xs[n / 2] : (xs[n / 2 - 1] + xs[n / 2]) / 2;
}
double least(const std::vector<double>& xs) {
  return *std::min_element(xs.begin(), xs.end());
}

// What the rounds of one engine gave.
struct Runs {
  std::vector<Result> results;
  std::vector<double> seconds() const {
    std::vector<double> s;
    for (const Result& r : results) s.push_back(r.seconds);
    return s;
  }
  long peak_kb() const {
    long most = 0;
    for (const Result& r : results) most = std::max(most, r.max_rss_kb);
    return most;
  }
  double step(Step step) const {
    std::vector<double> s;
    for (const Result& r : results) s.push_back(r.step_seconds[step]);
    return median(s);
  }
};

std::vector<double> ratios(const Runs& a, const Runs& b) {
  std::vector<double> r;
  for (size_t i = 0; i < a.results.size(); ++i)
    r.push_back(a.results[i].seconds / b.results[i].seconds);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> sizes;
  int rounds = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-r") == 0 && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[++i]));
    else
      sizes.push_back(std::atol(argv[i]));
  }
  if (sizes.empty()) sizes = {10000, 100000, 1000000};
  const char* tmp = std::getenv("TMPDIR");
  struct stat st;
  const std::string base = tmp != nullptr && *tmp ? tmp
                           : stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode)
                               ? "/dev/shm"
                               : "/tmp";
  const bool script = have_sqlite3_program();
  std::printf(
      "report_bench: the all-bonds report into the text file, May 1991, "
      "random bonds; files in %s; %d rounds; times are medians, ours/peer "
      "the least and the median of the rounds' ratios%s\n",
      base.c_str(), rounds,
      script ? "" : "; no sqlite3 program: no script columns");
  std::printf(
      "  %9s %10s %9s %9s %9s %11s %11s %10s %10s  %-9s %9s %9s %9s %9s %10s "
      " %s\n",
      "bonds", "build s", "ours s", "sqlite s", "ours/sql", "ours sys",
      "sql sys", "ours KiB", "sql KiB", "text", "o/sql min", "script s",
      "o/scr min", "o/scr med", "scr KiB", "script text");
  Runs first, last;
  for (long n : sizes) {
    const std::string folder = base + "/report_bench_" +
                               std::to_string(getpid()) + "_" +
                               std::to_string(n);
    std::filesystem::create_directories(folder);
    bench_size = n;
    const Result build = measure(build_both, folder);
    Runs ours, sql, scr;
    for (int round = 0; round < rounds; ++round) {
      ours.results.push_back(measure(run_ours, folder));
      sql.results.push_back(measure(run_sqlite, folder));
      if (script) scr.results.push_back(measure(run_script, folder));
    }
    const bool same = same_file(folder + "/kopra.asc", folder + "/sqlite.asc");
    const bool script_same =
        script && same_file(folder + "/kopra.asc", folder + "/script.asc");
    const std::vector<double> vs_sql = ratios(ours, sql);
    std::printf("  %9ld %10.2f %9.3f %9.3f %9.2f %11ld %11ld %10ld %10ld  %-9s",
                n, build.seconds, median(ours.seconds()), median(sql.seconds()),
                median(vs_sql), ours.results[0].syscalls,
                sql.results[0].syscalls, ours.peak_kb(), sql.peak_kb(),
                same ? "same" : "DIFFERENT");
    if (script) {
      const std::vector<double> vs_script = ratios(ours, scr);
      std::printf(" %9.2f %9.3f %9.2f %9.2f %10ld  %s\n", least(vs_sql),
                  median(scr.seconds()), least(vs_script), median(vs_script),
                  scr.peak_kb(), script_same ? "same" : "DIFFERENT");
    } else {
      std::printf(" %9.2f %9s %9s %9s %10s  %s\n", least(vs_sql), "-", "-", "-",
                  "-", "-");
    }
    std::printf(
        "  %9s ours by step: copy %.3f s %ld sys, sort index %.3f s "
        "%ld sys, report %.3f s %ld sys\n",
        "", ours.step(COPY), ours.results[0].step_syscalls[COPY],
        ours.step(SORT_INDEX), ours.results[0].step_syscalls[SORT_INDEX],
        ours.step(REPORT), ours.results[0].step_syscalls[REPORT]);
    std::fflush(stdout);
    if (n == sizes.front()) first = ours;
    last = ours;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  if (sizes.size() > 1) {
    const double a = double(sizes.front()), b = double(sizes.back());
    std::printf(
        "  ours from %ld to %ld bonds: time x%.1f (n log n: x%.1f, n: "
        "x%.1f), peak memory %+ld KiB\n",
        sizes.front(), sizes.back(),
        median(last.seconds()) / median(first.seconds()),
        b * std::log(b) / (a * std::log(a)), b / a,
        last.peak_kb() - first.peak_kb());
  }
  return 0;
}
