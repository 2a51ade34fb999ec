// Benchmark of the index file library against SQLite (in a file, one
// transaction, synchronous and journal off) and std::multimap in memory;
// duplicates allowed; insert all, find all, walk all, delete half, each in
// random order.
//
// SQLite runs twice: as one B-tree, a WITHOUT ROWID table keyed by (key,
// record), the same shape as an index file and the figure the ratios are
// taken against; and as a table with a separate index on the key (two
// B-trees, every change made twice).
//
// Two key sets: 12 random upper-case letters (nearly all distinct), and
// issue dates as the all-bonds report's sort index holds them: two digits
// of year 41 to 80 and a month character, 480 values, many duplicates.
//
// Each engine and size runs in a child process of its own, so that its peak
// memory is its own. System calls are the read and write calls the kernel
// counted for the child (/proc/self/io: syscr + syscw).
//
// A last part measures what a change kept whole costs: one insertion made
// durable as the register does it without a journal (insert, flush, sync)
// against the same as a change (index_begin, insert, index_commit), on a
// file of 10000 keys, in rounds that take turns.
//
//   index_bench [random|dates|change] [sizes...]
//       default: both key sets; 10000 100000 1000000; then change
//   TMPDIR chooses where the files go (default /tmp).
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/io_syscalls.h"
#include "index/index.h"

namespace {

enum Phase { INSERT, FIND, WALK, DELETE, CLOSE, PHASES };
const char* const phase_names[PHASES] = {"insert", "find", "walk",
                                         "delete half", "close"};

struct Result {
  double seconds[PHASES];
  long syscalls[PHASES];
  long checked;  // found + walked + deleted, to prove the work was done
  long max_rss_kb;
  long max_anon_kb;  // private memory at the end of a phase, at most
};

using Key = std::array<char, 13>;  // NUL-terminated

enum KeySet { RANDOM, DATES };
const char* const key_set_names[] = {
    "12-letter random keys", "3-character issue-date keys (480 values)"};

std::vector<Key> make_keys(long n, uint32_t seed, KeySet set) {
  std::mt19937 rng(seed);
  std::vector<Key> keys(static_cast<size_t>(n));
  static const char months[] = "123456789ABC";
  for (Key& k : keys) {
    k.fill(0);
    if (set == RANDOM) {
      for (int i = 0; i < 12; ++i) k[i] = static_cast<char>('A' + rng() % 26);
    } else {
      unsigned year = 41 + static_cast<unsigned>(rng() % 40);
      k[0] = static_cast<char>('0' + year / 10);
      k[1] = static_cast<char>('0' + year % 10);
      k[2] = months[rng() % 12];
    }
  }
  return keys;
}

int key_len(const Key& k) { return static_cast<int>(std::strlen(k.data())); }

// Resident private memory: the heap and stacks, without the file pages an
// engine maps (which the kernel's page cache holds in any case).
long anon_kb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("RssAnon:", 0) == 0) return std::atol(line.c_str() + 8);
  return 0;
}

struct Clock {
  std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
  long s0 = io_syscalls();
  void lap(Result* r, Phase p) {
    auto t = std::chrono::steady_clock::now();
    long s = io_syscalls();
    r->max_anon_kb = std::max(r->max_anon_kb, anon_kb());
    r->seconds[p] = std::chrono::duration<double>(t - t0).count();
    r->syscalls[p] = s - s0;
    t0 = std::chrono::steady_clock::now();
    s0 = io_syscalls();
  }
};

std::string scratch_dir() {
  const char* t = std::getenv("TMPDIR");
  return std::string(t && *t ? t : "/tmp");
}

// The order of finds and deletions: another random order.
std::vector<long> shuffled(long n, uint32_t seed) {
  std::vector<long> order(n);
  for (long i = 0; i < n; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(seed));
  return order;
}

void run_ours(const std::vector<Key>& keys, const std::vector<long>& order,
              Result* r) {
  std::string path =
      scratch_dir() + "/index_bench_" + std::to_string(getpid()) + ".idx";
  IndexFile f;
  IndexEntry e;
  std::memset(&e, 0, sizeof e);
  long n = static_cast<long>(keys.size());
  Clock c;
  index_create(path.c_str(), &f, 1);
  for (long i = 0; i < n; ++i) {
    std::memcpy(e.key, keys[i].data(), 13);
    e.record_pos = static_cast<int32_t>(i * 25);
    if (index_insert(&e, &f) != 1) std::abort();
  }
  c.lap(r, INSERT);
  for (long i : order) {
    std::memcpy(e.key, keys[i].data(), 13);
    r->checked += index_find(&e, &f) == 1;
  }
  c.lap(r, FIND);
  index_first(&f);
  while (index_next(&e, &f) == 1) ++r->checked;
  c.lap(r, WALK);
  for (long j = 0; j < n; j += 2) {
    long i = order[j];
    std::memcpy(e.key, keys[i].data(), 13);
    e.record_pos = static_cast<int32_t>(i * 25);
    r->checked += index_delete(&e, &f) == 1;
  }
  c.lap(r, DELETE);
  index_close(&f);
  c.lap(r, CLOSE);
  std::remove(path.c_str());
}

void sql_ok(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(2);
  }
}

void run_sqlite(const char* schema, const std::vector<Key>& keys,
                const std::vector<long>& order, Result* r) {
  std::string path =
      scratch_dir() + "/index_bench_" + std::to_string(getpid()) + ".db";
  std::remove(path.c_str());
  long n = static_cast<long>(keys.size());
  Clock c;
  sqlite3* db;
  sql_ok(sqlite3_open(path.c_str(), &db), db);
  std::string setup =
      std::string("PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF;") + schema +
      "BEGIN;";
  sql_ok(sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr), db);
  sqlite3_stmt *ins, *sel, *del;
  sql_ok(sqlite3_prepare_v2(db, "INSERT INTO bonds VALUES(?1, ?2)", -1, &ins,
                            nullptr),
         db);
  sql_ok(sqlite3_prepare_v2(db, "SELECT rec FROM bonds WHERE key = ?1 LIMIT 1",
                            -1, &sel, nullptr),
         db);
  sql_ok(sqlite3_prepare_v2(db, "DELETE FROM bonds WHERE key = ?1 AND rec = ?2",
                            -1, &del, nullptr),
         db);
  for (long i = 0; i < n; ++i) {
    sqlite3_bind_text(ins, 1, keys[i].data(), key_len(keys[i]), SQLITE_STATIC);
    sqlite3_bind_int(ins, 2, static_cast<int>(i * 25));
    sql_ok(sqlite3_step(ins), db);
    sqlite3_reset(ins);
  }
  c.lap(r, INSERT);
  for (long i : order) {
    sqlite3_bind_text(sel, 1, keys[i].data(), key_len(keys[i]), SQLITE_STATIC);
    r->checked += sqlite3_step(sel) == SQLITE_ROW;
    sqlite3_reset(sel);
  }
  c.lap(r, FIND);
  sqlite3_stmt* walk;
  sql_ok(sqlite3_prepare_v2(db, "SELECT key, rec FROM bonds ORDER BY key", -1,
                            &walk, nullptr),
         db);
  while (sqlite3_step(walk) == SQLITE_ROW)
    r->checked += sqlite3_column_bytes(walk, 0) > 0;
  sqlite3_finalize(walk);
  c.lap(r, WALK);
  for (long j = 0; j < n; j += 2) {
    long i = order[j];
    sqlite3_bind_text(del, 1, keys[i].data(), key_len(keys[i]), SQLITE_STATIC);
    sqlite3_bind_int(del, 2, static_cast<int>(i * 25));
    sql_ok(sqlite3_step(del), db);
    r->checked += sqlite3_changes(db);
    sqlite3_reset(del);
  }
  c.lap(r, DELETE);
  sqlite3_finalize(ins);
  sqlite3_finalize(sel);
  sqlite3_finalize(del);
  sql_ok(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db);
  sqlite3_close(db);
  c.lap(r, CLOSE);
  std::remove(path.c_str());
}

// One B-tree holding (key, record), as an index file does.
constexpr char ONE_TREE[] =
    "CREATE TABLE bonds(key TEXT, rec INTEGER, PRIMARY KEY (key, rec)) "
    "WITHOUT ROWID;";
// The table and a separate index on the key.
constexpr char TWO_TREES[] =
    "CREATE TABLE bonds(key TEXT, rec INTEGER); CREATE INDEX bonds_key ON "
    "bonds(key);";

template <const char* Schema>
void run_sqlite_as(const std::vector<Key>& keys, const std::vector<long>& order,
                   Result* r) {
  run_sqlite(Schema, keys, order, r);
}

void run_multimap(const std::vector<Key>& keys, const std::vector<long>& order,
                  Result* r) {
  long n = static_cast<long>(keys.size());
  Clock c;
  auto* m = new std::multimap<std::string, int32_t>;
  for (long i = 0; i < n; ++i)
    m->emplace(std::string(keys[i].data()), static_cast<int32_t>(i * 25));
  c.lap(r, INSERT);
  std::string k;
  for (long i : order) {
    k.assign(keys[i].data());
    r->checked += m->find(k) != m->end();
  }
  c.lap(r, FIND);
  for (const auto& kv : *m) r->checked += !kv.first.empty();
  c.lap(r, WALK);
  for (long j = 0; j < n; j += 2) {
    long i = order[j];
    k.assign(keys[i].data());
    auto range = m->equal_range(k);
    for (auto it = range.first; it != range.second; ++it) {
      if (it->second == static_cast<int32_t>(i * 25)) {
        m->erase(it);
        ++r->checked;
        break;
      }
    }
  }
  c.lap(r, DELETE);
  delete m;
  c.lap(r, CLOSE);
}

// The keys, the order and the clock alone: the floor under every engine's
// peak memory.
void run_nothing(const std::vector<Key>&, const std::vector<long>&, Result* r) {
  Clock c;
  for (int p = 0; p < PHASES; ++p) c.lap(r, static_cast<Phase>(p));
}

using Engine = void (*)(const std::vector<Key>&, const std::vector<long>&,
                        Result*);

// Runs one engine in a child process; the parent gets its figures and peak
// memory.
Result measure(Engine engine, long n, KeySet set) {
  int fds[2];
  if (pipe(fds) != 0) std::exit(2);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Result r{};
    std::vector<Key> keys = make_keys(n, 12345, set);
    std::vector<long> order = shuffled(n, 777);
    engine(keys, order, &r);
    ssize_t w = write(fds[1], &r, sizeof r);
    _exit(w == static_cast<ssize_t>(sizeof r) ? 0 : 3);
  }
  close(fds[1]);
  Result r{};
  ssize_t got = read(fds[0], &r, sizeof r);
  close(fds[0]);
  int status = 0;
  struct rusage ru;
  wait4(pid, &status, 0, &ru);
  if (got != static_cast<ssize_t>(sizeof r) || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "index_bench: a run failed\n");
    std::exit(2);
  }
  r.max_rss_kb = ru.ru_maxrss;
  return r;
}

double total(const Result& r) {
  double t = 0;
  for (double s : r.seconds) t += s;
  return t;
}

void report(long n, KeySet set) {
  Result base = measure(run_nothing, n, set);
  Result ours = measure(run_ours, n, set);
  Result one = measure(run_sqlite_as<ONE_TREE>, n, set);
  Result two = measure(run_sqlite_as<TWO_TREES>, n, set);
  Result mm = measure(run_multimap, n, set);
  long want = n + n + (n + 1) / 2;
  if (ours.checked != want || one.checked != want || two.checked != want ||
      mm.checked != want)
    std::printf(
        "  WARNING: work not all done (ours %ld, sqlite %ld and %ld, multimap "
        "%ld of %ld)\n",
        ours.checked, one.checked, two.checked, mm.checked, want);
  std::printf("\n%ld keys, %s\n", n, key_set_names[set]);
  std::printf("  %-12s %9s %9s %9s %9s %8s %8s %8s %8s %8s\n", "phase",
              "ours s", "sql1 s", "sql2 s", "mm s", "/sql1", "/sql2", "/mm",
              "sys/op", "sql1 s/o");
  for (int p = 0; p < PHASES; ++p) {
    double ops = p == DELETE  ? double((n + 1) / 2)
                 : p == CLOSE ? 1.0
                              : double(n);
    auto ratio = [&](const Result& x) {
      return x.seconds[p] > 0 ? ours.seconds[p] / x.seconds[p] : 0;
    };
    std::printf(
        "  %-12s %9.4f %9.4f %9.4f %9.4f %8.2f %8.2f %8.2f %8.2f %8.2f\n",
        phase_names[p], ours.seconds[p], one.seconds[p], two.seconds[p],
        mm.seconds[p], ratio(one), ratio(two), ratio(mm),
        double(ours.syscalls[p]) / ops, double(one.syscalls[p]) / ops);
  }
  std::printf("  %-12s %9.4f %9.4f %9.4f %9.4f %8.2f %8.2f %8.2f\n", "total",
              total(ours), total(one), total(two), total(mm),
              total(ours) / total(one), total(ours) / total(two),
              total(ours) / total(mm));
  std::printf(
      "  peak memory (KiB): ours %ld, sqlite %ld and %ld, multimap %ld; the "
      "keys alone %ld\n",
      ours.max_rss_kb, one.max_rss_kb, two.max_rss_kb, mm.max_rss_kb,
      base.max_rss_kb);
  std::printf(
      "  private memory at phase ends (KiB): ours %ld, sqlite %ld and %ld, "
      "multimap %ld; the keys alone %ld\n",
      ours.max_anon_kb, one.max_anon_kb, two.max_anon_kb, mm.max_anon_kb,
      base.max_anon_kb);
}

// One insertion made durable, count times, either way; seconds and read
// and write calls for all of them.
struct Durable {
  double seconds = 0;
  long syscalls = 0;
};

void durable_inserts(IndexFile* f, const std::vector<Key>& keys, long from,
                     long count, bool journaled, Durable* d) {
  IndexEntry e;
  std::memset(&e, 0, sizeof e);
  long s0 = io_syscalls();
  auto t0 = std::chrono::steady_clock::now();
  for (long i = from; i < from + count; ++i) {
    std::memcpy(e.key, keys[static_cast<size_t>(i)].data(), 13);
    e.record_pos = static_cast<int32_t>(i * 25);
    if (journaled) {
      uint8_t note[8] = {};
      if (index_begin(f, note, sizeof note) != 1 || index_insert(&e, f) != 1 ||
          index_commit(f) != 1)
        std::abort();
    } else {
      if (index_insert(&e, f) != 1) std::abort();
      index_flush(f);
      if (fdatasync(f->handle) != 0) std::abort();
    }
  }
  d->seconds +=
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0)
          .count();
  d->syscalls += io_syscalls() - s0;
}

void report_changes() {
  const long base = 10000, per_round = 100, rounds = 6;
  std::vector<Key> keys =
      make_keys(base + 2 * rounds * per_round, 12345, RANDOM);
  std::string path =
      scratch_dir() + "/index_bench_" + std::to_string(getpid()) + ".idx";
  IndexFile f;
  index_create(path.c_str(), &f, 1);
  // The file they start from needs to be made durable only once, whole.
  IndexEntry e{};
  for (long i = 0; i < base; ++i) {
    std::memcpy(e.key, keys[static_cast<size_t>(i)].data(), 13);
    e.record_pos = static_cast<int32_t>(i * 25);
    if (index_insert(&e, &f) != 1) std::abort();
  }
  index_flush(&f);
  if (fdatasync(f.handle) != 0) std::abort();
  Durable plain, journaled;
  long next = base;
  for (long r = 0; r < rounds; ++r) {
    durable_inserts(&f, keys, next, per_round, false, &plain);
    next += per_round;
    durable_inserts(&f, keys, next, per_round, true, &journaled);
    next += per_round;
  }
  index_close(&f);
  std::remove(path.c_str());
  double n = double(rounds * per_round);
  std::printf(
      "\none insertion made durable, %ld times each way, on a file of %ld "
      "keys\n",
      rounds * per_round, base);
  std::printf("  %-26s %12s %12s\n", "", "ms/change", "sys/change");
  std::printf("  %-26s %12.3f %12.2f\n", "insert, flush, sync",
              1000 * plain.seconds / n, double(plain.syscalls) / n);
  std::printf("  %-26s %12.3f %12.2f\n", "begin, insert, commit",
              1000 * journaled.seconds / n, double(journaled.syscalls) / n);
  std::printf("  journaled / plain: %.2f\n", journaled.seconds / plain.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> sizes;
  std::vector<KeySet> sets;
  bool changes = argc == 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "random") == 0)
      sets.push_back(RANDOM);
    else if (std::strcmp(argv[i], "dates") == 0)
      sets.push_back(DATES);
    else if (std::strcmp(argv[i], "change") == 0)
      changes = true;
    else
      sizes.push_back(std::atol(argv[i]));
  }
  if (sizes.empty()) sizes = {10000, 100000, 1000000};
  if (sets.empty() && (argc == 1 || !changes)) sets = {RANDOM, DATES};
  std::printf(
      "index_bench: random order, duplicates allowed; files in %s\n"
      "  sql1: SQLite, one tree (WITHOUT ROWID, key and record); sql2: SQLite, "
      "table and key index; mm: std::multimap\n",
      scratch_dir().c_str());
  for (KeySet set : sets)
    for (long n : sizes) report(n, set);
  if (changes) report_changes();
  return 0;
}
