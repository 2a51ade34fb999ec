// Benchmark of the command line's import and CSV report against the sqlite3
// program.
//
// For each size a CSV file of random Series E bonds is made (fixed seed;
// unique serials, the face values the series sells, issue dates 1941 to
// 1980). Then, in interleaved rounds (which of the two goes first changes
// every round), each run a child process of its own:
//   ours    the real binary beside this one (build/kopra): `kopra import
//           bonds.csv` in an empty folder, then `kopra report --csv --month
//           M` there for each month;
//   sqlite  the sqlite3 program: the same CSV imported into a table with an
//           index on serial, in one transaction, with sqlite3's own durable
//           defaults; then, after a table of values per $25 of each issue
//           month (with final maturity and status, made here from our value
//           library) is loaded untimed, the same CSV text from one query
//           joining the bonds to it.
// Each report must come out byte for byte the same as the other; the bench
// fails when one does not. Times are wall clock, process start included.
//
// The files go to TMPDIR, else to the memory file system /dev/shm when
// there is one, else to /tmp; set TMPDIR to measure a disk, where the
// syncs of both imports count.
//
//   cli_bench [--rounds R] [sizes...]     default: 7 rounds, 10000 100000
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "command_line/bond_csv.h"
#include "editions/series_e/edition_series_e.h"
#include "editions/series_e/series_e_report.h"
#include "value_files/redemption_value.h"
#include "value_files/value_folders.h"
#include "value_files/value_set.h"
#include "value_files/year_month.h"

namespace {

// One covered by a value file, with bonds still earning beside matured
// ones; one after every Series E bond's final maturity.
const char* const MONTHS[] = {"2000-06", "2018-12"};
constexpr int MONTH_COUNT = 2;

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "cli_bench: %s\n", what.c_str());
  std::exit(2);
}

double now() {
  return std::chrono::duration<double>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void write_all(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) die("cannot write " + path);
}

// ---- The bonds and the table of values -----------------------------------

std::string make_csv(long n, uint32_t seed) {
  const std::vector<std::string> faces =
      bond_csv_rules(edition_series_e()).faces;
  static const char symbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::mt19937 rng(seed);
  std::unordered_set<std::string> seen;
  std::string csv = "serial,face_value,issue_date\r\n";
  while (long(seen.size()) < n) {
    std::string serial(6 + rng() % 7, ' ');
    for (char& ch : serial) ch = symbols[rng() % 36];
    if (!seen.insert(serial).second) continue;
    // One draw a statement: the order of a call's arguments is the
    // compiler's.
    const std::string& face = faces[rng() % faces.size()];
    const int year = 1941 + int(rng() % 40);
    const int month = 1 + int(rng() % 12);
    char line[64];
    std::snprintf(line, sizeof line, "%s,%s,%04d-%02d\r\n", serial.c_str(),
                  face.c_str(), year, month);
    csv += line;
  }
  return csv;
}

std::string sql_text(const std::string& text) { return "'" + text + "'"; }

// Every issue month's value per $25 in each month, as our value library
// gives it, with the purchase price per $25: SQL for sqlite3.
std::string values_sql(const std::string& kopra_dir) {
  ValueEnvironment env = value_environment();
  env.program_dir = kopra_dir;
  ValueSet set;
  std::vector<std::string> errors;
  if (!value_set_load(value_search_folders({}, env), &set, &errors))
    die("the value files do not load: " +
        (errors.empty() ? std::string("?") : errors[0]));
  const SeriesValuation& series = *series_e_report.valuation;
  const int64_t price_25 =
      std::llround(25.0 * 100.0 * double(series.purchase_factor) /
                   double(series.purchase_divisor));
  std::string sql =
      "CREATE TABLE bond_values(month TEXT, issue_date TEXT, per_25 INTEGER,"
      " price_25 INTEGER, final_maturity TEXT, status TEXT,"
      " PRIMARY KEY(month, issue_date)) WITHOUT ROWID;\nBEGIN;\n";
  for (const char* month_text : MONTHS) {
    const YearMonth month = *year_month_parse(month_text);
    for (YearMonth issue{1941, 1}; issue <= YearMonth{1980, 12};
         issue = year_month_add(issue, 1)) {
      const RedemptionValue v = value_redemption(set, series, 25, issue, month);
      const bool has = v.status == VALUE_EARNING || v.status == VALUE_MATURED;
      sql += "INSERT INTO bond_values VALUES(" + sql_text(month_text) + "," +
             sql_text(year_month_text(issue)) + "," +
             (has ? std::to_string(v.cents) : "NULL") + "," +
             std::to_string(price_25) + "," +
             (v.final_maturity ? sql_text(year_month_text(*v.final_maturity))
                               : "NULL") +
             "," + sql_text(value_status_name(v.status)) + ");\n";
    }
  }
  return sql + "COMMIT;\n";
}

const char* const IMPORT_SQL =
    "BEGIN;\n"
    "CREATE TABLE bonds(serial TEXT NOT NULL, face_value INTEGER NOT NULL,"
    " issue_date TEXT NOT NULL);\n"
    "CREATE UNIQUE INDEX bonds_serial ON bonds(serial);\n"
    ".import --csv --skip 1 ../bonds.csv bonds\n"
    "COMMIT;\n";

// Cents as "123.45", the sign kept; no value, no text (an empty field).
std::string money(const std::string& cents) {
  return "CASE WHEN v.per_25 IS NULL THEN NULL ELSE printf('%s%d.%02d', "
         "CASE WHEN " +
         cents + " < 0 THEN '-' ELSE '' END, abs(" + cents + ") / 100, abs(" +
         cents + ") % 100) END";
}

std::string report_sql(const char* month) {
  const std::string value = "((v.per_25 * b.face_value + 12) / 25)";
  return ".headers on\n.mode csv\n.nullvalue ''\n"
         "SELECT b.serial AS serial, b.face_value AS face_value,"
         " b.issue_date AS issue_date, v.month AS month, " +
         money(value) + " AS value, " +
         money(value + " - v.price_25 * b.face_value / 25") +
         " AS interest, v.final_maturity AS final_maturity,"
         " v.status AS status"
         " FROM bonds b JOIN bond_values v"
         " ON v.month = '" +
         month +
         "' AND v.issue_date = b.issue_date"
         " ORDER BY b.issue_date, b.serial;\n";
}

// ---- Running the two programs -------------------------------------------

struct Run {
  double seconds;
  long max_rss_kb;
  int status;  // as wait4 gives it
};

// The runs are started by a small process of their own, forked before this
// one holds any bonds: a child's peak memory counts the memory of the
// process it was forked from, and the launcher's is small.
struct Launcher {
  int requests = -1, results = -1;
};
Launcher launcher;

// All of size bytes through read or write, or false.
template <typename Call, typename Byte>
bool whole(Call call, int fd, Byte* p, size_t size) {
  while (size > 0) {
    const ssize_t n = call(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

bool write_all_bytes(int fd, const void* data, size_t size) {
  return whole(write, fd, static_cast<const char*>(data), size);
}

bool read_all_bytes(int fd, void* data, size_t size) {
  return whole(read, fd, static_cast<char*>(data), size);
}

// A request is its words, each its length and its bytes: the folder, the
// standard input and output (paths in the folder), then the program and
// its arguments.
bool send_words(int fd, const std::vector<std::string>& words) {
  const uint32_t count = uint32_t(words.size());
  if (!write_all_bytes(fd, &count, sizeof count)) return false;
  for (const std::string& w : words) {
    const uint32_t size = uint32_t(w.size());
    if (!write_all_bytes(fd, &size, sizeof size) ||
        !write_all_bytes(fd, w.data(), w.size()))
      return false;
  }
  return true;
}

bool receive_words(int fd, std::vector<std::string>* words) {
  uint32_t count;
  if (!read_all_bytes(fd, &count, sizeof count)) return false;
  words->assign(count, {});
  for (std::string& w : *words) {
    uint32_t size;
    if (!read_all_bytes(fd, &size, sizeof size)) return false;
    w.resize(size);
    if (!read_all_bytes(fd, w.data(), size)) return false;
  }
  return true;
}

Run launch(const std::vector<std::string>& words) {
  const double t0 = now();
  const pid_t pid = fork();
  if (pid < 0) return {0, 0, -1};
  if (pid == 0) {
    if (chdir(words[0].c_str()) != 0) _exit(126);
    if (!std::freopen(words[1].c_str(), "rb", stdin) ||
        !std::freopen(words[2].c_str(), "wb", stdout))
      _exit(126);
    std::vector<char*> args;
    for (size_t i = 3; i < words.size(); ++i)
      args.push_back(const_cast<char*>(words[i].c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  struct rusage ru;
  if (wait4(pid, &status, 0, &ru) != pid) return {0, 0, -1};
  return {now() - t0, ru.ru_maxrss, status};
}

void start_launcher() {
  int requests[2], results[2];
  if (pipe(requests) != 0 || pipe(results) != 0) die("pipe");
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) die("fork");
  if (pid == 0) {
    close(requests[1]);
    close(results[0]);
    std::vector<std::string> words;
    while (receive_words(requests[0], &words)) {
      const Run r = launch(words);
      if (!write_all_bytes(results[1], &r, sizeof r)) break;
    }
    _exit(0);
  }
  close(requests[0]);
  close(results[1]);
  launcher = {requests[1], results[0]};
}

// program with args in folder, standard input from in, output to out
// (paths in folder); exit status 0 expected.
Run run(const std::string& folder, const std::vector<std::string>& argv,
        const char* in, const char* out) {
  std::vector<std::string> words = {folder, in, out};
  words.insert(words.end(), argv.begin(), argv.end());
  Run r{};
  if (!send_words(launcher.requests, words) ||
      !read_all_bytes(launcher.results, &r, sizeof r))
    die("the launcher is gone");
  if (r.status != 0) {
    std::string line;
    for (const std::string& a : argv) line += " " + a;
    die("in " + folder + ":" + line + " failed (status " +
        std::to_string(WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1) + ")");
  }
  return r;
}

struct Pair {
  Run ours, sqlite;
};

struct Figures {
  std::vector<Pair> import;
  std::vector<Pair> report[MONTH_COUNT];
};

void remove_all(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::string fresh_folder(const std::string& base, const char* name) {
  const std::string folder = base + "/" + name;
  remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// One round: the two imports, then each month's two reports, each pair run
// back to back, the one or the other first.
void run_round(const std::string& base, const std::string& kopra,
               bool ours_first, Figures* f) {
  const std::string ours = fresh_folder(base, "ours");
  const std::string theirs = fresh_folder(base, "sqlite");
  auto pair = [&](auto run_ours, auto run_theirs) {
    Pair p{};
    if (ours_first) {
      p.ours = run_ours();
      p.sqlite = run_theirs();
    } else {
      p.sqlite = run_theirs();
      p.ours = run_ours();
    }
    return p;
  };
  f->import.push_back(pair(
      [&] {
        return run(ours, {kopra, "import", "../bonds.csv"}, "/dev/null",
                   "import.out");
      },
      [&] {
        return run(theirs, {"sqlite3", "bonds.db"}, "../import.sql",
                   "/dev/null");
      }));
  if (read_all(ours + "/import.out").find(" bonds added.") == std::string::npos)
    die("kopra import said: " + read_all(ours + "/import.out"));
  run(theirs, {"sqlite3", "bonds.db"}, "../values.sql", "/dev/null");
  for (int m = 0; m < MONTH_COUNT; ++m) {
    const std::string out = "report-" + std::to_string(m);
    const std::string sql = "../" + out + ".sql";
    f->report[m].push_back(pair(
        [&] {
          return run(ours, {kopra, "report", "--csv", "--month", MONTHS[m]},
                     "/dev/null", out.c_str());
        },
        [&] {
          return run(theirs, {"sqlite3", "bonds.db"}, sql.c_str(), out.c_str());
        }));
  }
}

void check_same(const std::string& base, long n) {
  for (int m = 0; m < MONTH_COUNT; ++m) {
    const std::string name = "/report-" + std::to_string(m);
    const std::string ours = read_all(base + "/ours" + name);
    const std::string theirs = read_all(base + "/sqlite" + name);
    if (ours == theirs && std::count(ours.begin(), ours.end(), '\n') == n + 1)
      continue;
    size_t at = 0;
    while (at < ours.size() && at < theirs.size() && ours[at] == theirs[at])
      ++at;
    const size_t from = ours.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t start = from == std::string::npos ? 0 : from + 1;
    die(std::string("the reports for ") + MONTHS[m] + " differ (" +
        std::to_string(ours.size()) + " and " + std::to_string(theirs.size()) +
        " bytes) from byte " + std::to_string(at) + ":\n  ours:   " +
        ours.substr(start, 100) + "\n  sqlite: " + theirs.substr(start, 100) +
        "\n(both kept in " + base + ")");
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t h = v.size() / 2;
  return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

void print_line(const char* what, long n, const std::vector<Pair>& pairs) {
  std::vector<double> ratios, ours, theirs;
  long ours_kb = 0, theirs_kb = 0;
  for (const Pair& p : pairs) {
    ratios.push_back(p.ours.seconds / p.sqlite.seconds);
    ours.push_back(p.ours.seconds);
    theirs.push_back(p.sqlite.seconds);
    ours_kb = std::max(ours_kb, p.ours.max_rss_kb);
    theirs_kb = std::max(theirs_kb, p.sqlite.max_rss_kb);
  }
  std::printf("  %-16s %8ld %9.4f %9.4f %9.3f %9.3f %10ld %10ld\n", what, n,
              median(ours), median(theirs),
              *std::min_element(ratios.begin(), ratios.end()), median(ratios),
              ours_kb, theirs_kb);
}

std::string folder_of_self() {
  std::error_code ec;
  const std::filesystem::path self =
      std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) die("cannot find where this program is");
  return self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  start_launcher();
  int rounds = 7;
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[++i]));
    else if (std::atol(argv[i]) > 0)
      sizes.push_back(std::atol(argv[i]));
    else
      die(std::string("usage: cli_bench [--rounds R] [sizes...]; not ") +
          argv[i]);
  }
  if (sizes.empty()) sizes = {10000, 100000};
  const std::string kopra_dir =
      std::filesystem::weakly_canonical(folder_of_self() + "/..").string();
  const std::string kopra = kopra_dir + "/kopra";
  if (access(kopra.c_str(), X_OK) != 0) die(kopra + " is not there: build it");
  if (std::system("sqlite3 --version >/dev/null 2>&1") != 0)
    die("the sqlite3 program is missing (tools/ensure-deps bench installs it)");

  const char* tmp = std::getenv("TMPDIR");
  struct stat st;
  const std::string tmp_base =
      tmp != nullptr && *tmp                              ? tmp
      : stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm"
                                                          : "/tmp";
  const std::string values = values_sql(kopra_dir);
  std::printf(
      "cli_bench: kopra import and report --csv (%s, %s) against sqlite3, "
      "%d interleaved rounds; files in %s\n",
      MONTHS[0], MONTHS[1], rounds, tmp_base.c_str());
  std::printf("  %-16s %8s %9s %9s %9s %9s %10s %10s\n", "", "bonds", "ours s",
              "sqlite s", "min o/s", "med o/s", "ours KiB", "sqlite KiB");
  for (long n : sizes) {
    const std::string base = tmp_base + "/cli_bench_" +
                             std::to_string(getpid()) + "_" + std::to_string(n);
    std::filesystem::create_directories(base);
    write_all(base + "/bonds.csv", make_csv(n, 20260601));
    write_all(base + "/import.sql", IMPORT_SQL);
    write_all(base + "/values.sql", values);
    for (int m = 0; m < MONTH_COUNT; ++m)
      write_all(base + "/report-" + std::to_string(m) + ".sql",
                report_sql(MONTHS[m]));
    Figures f;
    for (int r = 0; r < rounds; ++r) {
      run_round(base, kopra, r % 2 == 0, &f);
      check_same(base, n);
    }
    print_line("import", n, f.import);
    for (int m = 0; m < MONTH_COUNT; ++m)
      print_line((std::string("report ") + MONTHS[m]).c_str(), n, f.report[m]);
    remove_all(base);
  }
  std::printf(
      "  (times: medians; o/s: ours / sqlite3 per round; KiB: peak resident "
      "memory, the most of any round)\n");
  return 0;
}
