// Benchmark of the index file library against SQLite (a table with an index
// on the key, in a file, one transaction, synchronous and journal off) and
// std::multimap in memory: keys of 12 random upper-case letters in random
// order, duplicates allowed; insert all, find all, walk all, delete half.
//
// Each engine and size runs in a child process of its own, so that its peak
// memory is its own. System calls are the read and write calls the kernel
// counted for the child (/proc/self/io: syscr + syscw).
//
//   index_bench [sizes...]     default: 10000 100000 1000000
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
};

using Key = std::array<char, 13>;

std::vector<Key> make_keys(long n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<Key> keys(n);
  for (Key& k : keys) {
    for (int i = 0; i < 12; ++i) k[i] = static_cast<char>('A' + rng() % 26);
    k[12] = 0;
  }
  return keys;
}

long io_syscalls() {
  std::ifstream in("/proc/self/io");
  std::string name;
  long value, total = 0;
  while (in >> name >> value)
    if (name == "syscr:" || name == "syscw:") total += value;
  return total;
}

struct Clock {
  std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
  long s0 = io_syscalls();
  void lap(Result* r, Phase p) {
    auto t = std::chrono::steady_clock::now();
    long s = io_syscalls();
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

void run_sqlite(const std::vector<Key>& keys, const std::vector<long>& order,
                Result* r) {
  std::string path =
      scratch_dir() + "/index_bench_" + std::to_string(getpid()) + ".db";
  std::remove(path.c_str());
  long n = static_cast<long>(keys.size());
  Clock c;
  sqlite3* db;
  sql_ok(sqlite3_open(path.c_str(), &db), db);
  sql_ok(sqlite3_exec(db,
                      "PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF;"
                      "CREATE TABLE bonds(key TEXT, rec INTEGER); CREATE INDEX "
                      "bonds_key ON bonds(key);"
                      "BEGIN;",
                      nullptr, nullptr, nullptr),
         db);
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
    sqlite3_bind_text(ins, 1, keys[i].data(), 12, SQLITE_STATIC);
    sqlite3_bind_int(ins, 2, static_cast<int>(i * 25));
    sql_ok(sqlite3_step(ins), db);
    sqlite3_reset(ins);
  }
  c.lap(r, INSERT);
  for (long i : order) {
    sqlite3_bind_text(sel, 1, keys[i].data(), 12, SQLITE_STATIC);
    r->checked += sqlite3_step(sel) == SQLITE_ROW;
    sqlite3_reset(sel);
  }
  c.lap(r, FIND);
  sqlite3_stmt* walk;
  sql_ok(sqlite3_prepare_v2(db, "SELECT key, rec FROM bonds ORDER BY key", -1,
                            &walk, nullptr),
         db);
  while (sqlite3_step(walk) == SQLITE_ROW)
    r->checked += sqlite3_column_bytes(walk, 0) == 12;
  sqlite3_finalize(walk);
  c.lap(r, WALK);
  for (long j = 0; j < n; j += 2) {
    long i = order[j];
    sqlite3_bind_text(del, 1, keys[i].data(), 12, SQLITE_STATIC);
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

void run_multimap(const std::vector<Key>& keys, const std::vector<long>& order,
                  Result* r) {
  long n = static_cast<long>(keys.size());
  Clock c;
  auto* m = new std::multimap<std::string, int32_t>;
  for (long i = 0; i < n; ++i)
    m->emplace(std::string(keys[i].data(), 12), static_cast<int32_t>(i * 25));
  c.lap(r, INSERT);
  std::string k(12, ' ');
  for (long i : order) {
    k.assign(keys[i].data(), 12);
    r->checked += m->find(k) != m->end();
  }
  c.lap(r, FIND);
  for (const auto& kv : *m) r->checked += kv.first.size() == 12;
  c.lap(r, WALK);
  for (long j = 0; j < n; j += 2) {
    long i = order[j];
    k.assign(keys[i].data(), 12);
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
Result measure(Engine engine, long n) {
  int fds[2];
  if (pipe(fds) != 0) std::exit(2);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Result r{};
    std::vector<Key> keys = make_keys(n, 12345);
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

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
  if (sizes.empty()) sizes = {10000, 100000, 1000000};
  std::printf(
      "index_bench: 12-letter random keys, random order, duplicates allowed; "
      "files in %s\n",
      scratch_dir().c_str());
  for (long n : sizes) {
    Result base = measure(run_nothing, n);
    Result ours = measure(run_ours, n);
    Result sql = measure(run_sqlite, n);
    Result mm = measure(run_multimap, n);
    long want = n + n + (n + 1) / 2;
    if (ours.checked != want || sql.checked != want || mm.checked != want)
      std::printf(
          "  WARNING: work not all done (ours %ld, sqlite %ld, multimap %ld of "
          "%ld)\n",
          ours.checked, sql.checked, mm.checked, want);
    std::printf("\n%ld keys\n", n);
    std::printf("  %-12s %11s %11s %11s %9s %9s %13s %13s\n", "phase", "ours s",
                "sqlite s", "multimap s", "ours/sql", "ours/mm", "ours sys/op",
                "sqlite sys/op");
    for (int p = 0; p < PHASES; ++p) {
      double ops = p == DELETE  ? double((n + 1) / 2)
                   : p == CLOSE ? 1.0
                                : double(n);
      std::printf(
          "  %-12s %11.4f %11.4f %11.4f %9.2f %9.2f %13.2f %13.2f\n",
          phase_names[p], ours.seconds[p], sql.seconds[p], mm.seconds[p],
          sql.seconds[p] > 0 ? ours.seconds[p] / sql.seconds[p] : 0,
          mm.seconds[p] > 0 ? ours.seconds[p] / mm.seconds[p] : 0,
          double(ours.syscalls[p]) / ops, double(sql.syscalls[p]) / ops);
    }
    std::printf("  %-12s %11.4f %11.4f %11.4f %9.2f %9.2f\n", "total",
                total(ours), total(sql), total(mm), total(ours) / total(sql),
                total(ours) / total(mm));
    std::printf(
        "  peak memory (KiB): ours %ld, sqlite %ld, multimap %ld; the keys "
        "alone %ld\n",
        ours.max_rss_kb, sql.max_rss_kb, mm.max_rss_kb, base.max_rss_kb);
  }
  return 0;
}
