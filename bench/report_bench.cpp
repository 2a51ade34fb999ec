// Benchmark of the all-bonds report into the text file against SQLite.
//
// For each size a register of random bonds (12-letter serials, random face
// values and issue dates) is built through the program's own add_bond, and
// the same bonds go into an SQLite database: a bonds table and a table of
// the May 1991 redemption values. Then, each timed in a child process of
// its own so that its peak memory is its own:
//   ours    the sort pass and report_all_bonds with the keys "1" and "A",
//           on the script host (no terminal), writing kopra.asc;
//   sqlite  one query joining the bonds to their values, ordered by issue
//           date, each row valued and formatted into a file the same way.
// The two texts must come out byte for byte the same.
//
// add_bond writes every bond through to the disk (two fdatasync calls), so
// building 10^6 bonds on a real disk takes the better part of an hour. The
// files therefore go to TMPDIR, else to the memory file system /dev/shm
// when there is one (where a sync costs next to nothing), else to /tmp.
// Both engines then read and write the same kind of file system.
//
//   report_bench [sizes...]     default: 10000 100000 1000000
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
#include "reports/report_line.h"
#include "reports/sort_pass.h"
#include "windows/window.h"

namespace {

struct Bond {
  char serial[13];
  int face;
  int year;
  int month;
};

std::vector<Bond> make_bonds(long n, uint32_t seed) {
  static const int faces[] = {25, 50, 75, 100, 200, 500, 1000, 5000, 10000};
  std::mt19937 rng(seed);
  std::vector<Bond> bonds(static_cast<size_t>(n));
  for (Bond& b : bonds) {
    for (int i = 0; i < 12; ++i) b.serial[i] = char('A' + rng() % 26);
    b.serial[12] = 0;
    b.face = faces[rng() % 9];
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

// ---- Building the two stores (not timed against each other) -------------

void build_register(const std::vector<Bond>& bonds) {
  open_bond_file(*edition_series_e().files);
  for (const Bond& b : bonds) {
    BondRecord& r = current_bond();
    std::memset(&r, 0, sizeof r);
    std::memcpy(r.serial, b.serial, sizeof b.serial);
    std::snprintf(r.face_value, sizeof r.face_value, "%d", b.face);
    std::snprintf(r.issue_year, sizeof r.issue_year, "%02d", b.year);
    std::snprintf(r.issue_month, sizeof r.issue_month, "%d", b.month);
    if (add_bond() != 1) die("add_bond failed");
  }
  close_bond_file();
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
                      "BEGIN;",
                      nullptr, nullptr, nullptr),
         db);
  sqlite3_stmt* ins;
  sql_ok(sqlite3_prepare_v2(db, "INSERT INTO rv VALUES(?1, ?2, ?3)", -1, &ins,
                            nullptr),
         db);
  for (int year = 41; year <= 80; ++year)
    for (int month = 1; month <= 12; ++month) {
      sqlite3_bind_int(ins, 1, year);
      sqlite3_bind_int(ins, 2, month);
      sqlite3_bind_double(
          ins, 3,
          double(lookup_redemption_value(*series_e_valuation.tables,
                                         int16_t(year), int16_t(month), '1')));
      sql_ok(sqlite3_step(ins), db);
      sqlite3_reset(ins);
    }
  sqlite3_finalize(ins);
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

// ---- The two reports ----------------------------------------------------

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
  float face_total = 0, value_total = 0, interest_total = 0, overall = 0;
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
    face_total += float(int16_t(face));
    interest_total += interest;
    value_total += value;
    overall = interest_total * v.percent_factor /
              (face_total * v.purchase_factor / v.purchase_divisor);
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
  std::fprintf(out, d.file_totals, double(face_total), double(value_total),
               double(interest_total), double(overall));
  if (std::ferror(out) != 0 || std::fclose(out) != 0)
    die("cannot write sqlite.asc");
  sqlite3_finalize(q);
  sqlite3_close(db);
}

// Runs fn in a child process in folder; its time, system calls and peak
// memory.
Result measure(void (*fn)(), const std::string& folder) {
  int fds[2];
  if (pipe(fds) != 0) die("pipe");
  const pid_t pid = fork();
  if (pid < 0) die("fork");
  if (pid == 0) {
    close(fds[0]);
    if (chdir(folder.c_str()) != 0) _exit(3);
    Result r{};
    current_result = &r;
    const long s0 = io_syscalls();
    const double t0 = now();
    fn();
    r.seconds = now() - t0;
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
  if (wait4(pid, &status, 0, &ru) != pid || got != ssize_t(sizeof r) ||
      !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    die("a run failed");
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
}

bool same_file(const std::string& a, const std::string& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  std::string ta((std::istreambuf_iterator<char>(fa)), {});
  std::string tb((std::istreambuf_iterator<char>(fb)), {});
  return !ta.empty() && ta == tb;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
  if (sizes.empty()) sizes = {10000, 100000, 1000000};
  const char* tmp = std::getenv("TMPDIR");
  struct stat st;
  const std::string base = tmp != nullptr && *tmp ? tmp
                           : stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode)
                               ? "/dev/shm"
                               : "/tmp";
  std::printf(
      "report_bench: the all-bonds report into the text file, May 1991, "
      "random bonds; files in %s\n",
      base.c_str());
  std::printf("  %9s %10s %9s %9s %9s %11s %11s %10s %10s  %s\n", "bonds",
              "build s", "ours s", "sqlite s", "ours/sql", "ours sys",
              "sql sys", "ours KiB", "sql KiB", "text");
  Result first{}, last{};
  for (long n : sizes) {
    const std::string folder = base + "/report_bench_" +
                               std::to_string(getpid()) + "_" +
                               std::to_string(n);
    std::filesystem::create_directories(folder);
    bench_size = n;
    const Result build = measure(build_both, folder);
    const Result ours = measure(run_ours, folder);
    const Result sql = measure(run_sqlite, folder);
    const bool same = same_file(folder + "/kopra.asc", folder + "/sqlite.asc");
    std::printf("  %9ld %10.2f %9.3f %9.3f %9.2f %11ld %11ld %10ld %10ld  %s\n",
                n, build.seconds, ours.seconds, sql.seconds,
                ours.seconds / sql.seconds, ours.syscalls, sql.syscalls,
                ours.max_rss_kb, sql.max_rss_kb, same ? "same" : "DIFFERENT");
    std::printf(
        "  %9s ours by step: copy %.3f s %ld sys, sort index %.3f s "
        "%ld sys, report %.3f s %ld sys\n",
        "", ours.step_seconds[COPY], ours.step_syscalls[COPY],
        ours.step_seconds[SORT_INDEX], ours.step_syscalls[SORT_INDEX],
        ours.step_seconds[REPORT], ours.step_syscalls[REPORT]);
    if (n == sizes.front()) first = ours;
    last = ours;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  if (sizes.size() > 1)
    std::printf(
        "  ours from %ld to %ld bonds: time x%.1f, peak memory %+ld KiB\n",
        sizes.front(), sizes.back(), last.seconds / first.seconds,
        last.max_rss_kb - first.max_rss_kb);
  return 0;
}
