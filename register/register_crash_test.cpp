// A register that loses nothing, whatever instant the program dies at: a
// workload of adds, deletes and updates on a register of 4,000 bonds, and
// an import of 1,500 bonds in one change, are each run in a child that is
// killed at its first, second, third ... call that changes a file (data
// file, index and journal alike), once before the call and once with a
// write torn half way. After each death the register
// is opened again, as the next start of the program would, and must hold
// every change confirmed before the death, the one under way wholly or not
// at all, no bond twice, an index the checker passes, and whole records.
//
// The suite dies at every ninth call, which reaches every change; the
// whole sweep (every call, some 3,000 for each program) takes a minute or
// two: KOPRA_KILL_STRIDE=1 register_tests --gtest_filter='*KilledAt*'.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "index/index_check.h"
#include "platform/script_host.h"
#include "register/bond_file.h"
#include "register/file_calls_testing.h"
#include "register/register_testing.h"
#include "testing/file_testing.h"

namespace {

constexpr int BASE_BONDS = 4000;

using Fields = std::tuple<std::string, std::string, std::string>;
using Bonds = std::map<std::string, Fields>;  // serial -> face, year, month

enum Kind { ADD, REMOVE, REPLACE };

struct Change {
  Kind kind;
  std::string serial;
  Fields fields;  // of the bond added, or the replacement
};

BondRecord record_of(const std::string& serial, const Fields& f) {
  BondRecord r{};
  std::snprintf(r.serial, sizeof r.serial, "%s", serial.c_str());
  std::snprintf(r.face_value, sizeof r.face_value, "%s",
                std::get<0>(f).c_str());
  std::snprintf(r.issue_year, sizeof r.issue_year, "%s",
                std::get<1>(f).c_str());
  std::snprintf(r.issue_month, sizeof r.issue_month, "%s",
                std::get<2>(f).c_str());
  return r;
}

Fields random_fields(std::mt19937& rng) {
  static const char* faces[] = {"25", "50", "75", "100", "500", "1000"};
  return {faces[rng() % 6], std::to_string(41 + rng() % 40),
          std::to_string(1 + rng() % 12)};
}

struct Workload {
  Bonds base;
  std::vector<Change> changes;
};

// 130 changes in a fixed order: new bonds, and deletes and updates of bonds
// the register holds at that point.
Workload make_workload() {
  Workload w;
  std::mt19937 rng(19);
  for (int i = 0; i < BASE_BONDS; ++i) {
    char serial[16];
    std::snprintf(serial, sizeof serial, "Q%07u", unsigned(rng() % 10000000));
    w.base[serial] = random_fields(rng);
  }
  Bonds now = w.base;
  for (int i = 0; i < 130; ++i) {
    const Kind kind = Kind(rng() % 3);
    if (kind == ADD) {
      const std::string serial = "N" + std::to_string(100 + i);
      const Fields f = random_fields(rng);
      w.changes.push_back({ADD, serial, f});
      now[serial] = f;
      continue;
    }
    auto at = now.begin();
    std::advance(at, long(rng() % now.size()));
    const std::string serial = at->first;
    if (kind == REMOVE) {
      w.changes.push_back({REMOVE, serial, {}});
      now.erase(serial);
    } else {
      const Fields f = random_fields(rng);
      w.changes.push_back({REPLACE, serial, f});
      now[serial] = f;
    }
  }
  return w;
}

Bonds after(const Workload& w, size_t done) {
  Bonds b = w.base;
  for (size_t i = 0; i < done; ++i) {
    const Change& c = w.changes[i];
    if (c.kind == REMOVE)
      b.erase(c.serial);
    else
      b[c.serial] = c.fields;
  }
  return b;
}

// 1 when the change was made.
int apply(const Change& c) {
  IndexEntry e{};
  std::snprintf(e.key, sizeof e.key, "%s", c.serial.c_str());
  switch (c.kind) {
    case ADD: current_bond() = record_of(c.serial, c.fields); return add_bond();
    case REMOVE: return index_find(&e, &bond_index()) == 1 ? remove_bond(e) : 0;
    case REPLACE:
      if (index_find(&e, &bond_index()) != 1) return 0;
      current_bond() = record_of(c.serial, c.fields);
      return replace_bond(e);
  }
  return 0;
}

// The register as the next start finds it, or why it is not sound.
bool reopened(const RegisterDescription& files, Bonds* bonds,
              std::string* why) {
  if (open_register(files) != -1) {
    *why = "the register did not open: " + pc_script_exit_messages();
    return false;
  }
  bonds->clear();
  IndexEntry e{};
  bool sound = true;
  index_first(&bond_index());
  while (sound && index_next(&e, &bond_index()) == 1) {
    if (read_bond_entry(e) != 1) {
      *why = std::string("the entry of ") + e.key + " does not lead to it";
      sound = false;
    } else if (!bonds
                    ->emplace(e.key, Fields{current_bond().face_value,
                                            current_bond().issue_year,
                                            current_bond().issue_month})
                    .second) {
      *why = std::string(e.key) + " is listed twice";
      sound = false;
    }
  }
  close_bond_file();
  if (sound && !index_check(files.index_file, why)) sound = false;
  if (sound && file_size(files.data_file) % files.record_size != 0) {
    *why = "the data file ends in part of a record";
    sound = false;
  }
  return sound;
}

struct Death {
  bool finished;     // the workload ran to its end: no call left to die at
  size_t confirmed;  // changes that had returned 1 before the death
  std::string fault;
};

// work in a child that dies at the call kill_at; work says each change it
// has made through report.
Death run_until(const RegisterDescription& files, long kill_at, bool torn,
                const std::function<void(int report)>& work) {
  int link[2];
  if (pipe(link) != 0) return {false, 0, "pipe failed"};
  const pid_t child = fork();
  if (child == 0) {
    close(link[0]);
    if (open_register(files) != -1) _exit(3);
    file_calls() = FileCalls{};
    file_calls().kill_at = kill_at;
    file_calls().torn = torn;
    file_calls().real_syncs = false;
    work(link[1]);
    close_bond_file();
    _exit(0);
  }
  close(link[1]);
  Death d{false, 0, ""};
  uint32_t done;
  while (read(link[0], &done, sizeof done) == sizeof done) d.confirmed = done;
  close(link[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    d.finished = true;
  else if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
    d.fault = "the child ended with status " + std::to_string(status) +
              " after " + std::to_string(d.confirmed) + " changes";
  return d;
}

struct Width {
  RegisterDescription files;
  const char* name;
};

class KilledAtEveryWrite : public testing::TestWithParam<Width> {
 protected:
  ScratchDir scratch;
  Workload w = make_workload();
  std::vector<uint8_t> data, index;
  long points = 0, bad = 0;

  // The register of the workload's base bonds, kept to start every run from.
  void SetUp() override {
    const RegisterDescription& files = GetParam().files;
    ASSERT_EQ(open_register(files), -1);
    std::vector<BondRecord> base;
    for (const auto& [serial, f] : w.base) base.push_back(record_of(serial, f));
    ASSERT_EQ(add_bonds(base.data(), base.size()), 1);
    close_bond_file();
    data = file_bytes(files.data_file);
    index = file_bytes(files.index_file);
  }
  void TearDown() override { file_calls() = FileCalls{}; }

  // work run from the base register and killed at its every ninth call
  // (KOPRA_KILL_STRIDE) that changes a file, whole and torn; after each
  // death the register must be sound and hold what one of states holds,
  // given the changes confirmed before the death.
  void sweep(
      const std::function<void(int report)>& work,
      const std::function<std::vector<Bonds>(size_t confirmed)>& states) {
    // A kill loses nothing the kernel was handed; syncs matter to a power
    // cut, whose order of writes the journal's own tests hold.
    file_calls() = FileCalls{};
    file_calls().real_syncs = false;
    const RegisterDescription& files = GetParam().files;
    const char* stride_text = std::getenv("KOPRA_KILL_STRIDE");
    const long stride = stride_text != nullptr ? std::atol(stride_text) : 9;
    ASSERT_GE(stride, 1);
    for (long kill_at = 1;; kill_at += stride) {
      for (bool torn : {false, true}) {
        write_file(files.data_file, data);
        write_file(files.index_file, index);
        const Death d = run_until(files, kill_at, torn, work);
        if (d.finished) return;
        ++points;
        Bonds got;
        std::string why = d.fault;
        const bool sound = why.empty() && reopened(files, &got, &why);
        const std::vector<Bonds> may = states(d.confirmed);
        if (!sound || std::find(may.begin(), may.end(), got) == may.end()) {
          ++bad;
          ADD_FAILURE() << "killed at call " << kill_at
                        << (torn ? " (torn)" : "") << " after " << d.confirmed
                        << " changes: "
                        << (sound ? "a change lost or half made" : why);
        }
      }
    }
  }
};

void say_confirmed(int report, size_t done) {
  const uint32_t n = uint32_t(done);
  if (write(report, &n, sizeof n) != sizeof n) _exit(5);
}

TEST_P(KilledAtEveryWrite, LosesNothing) {
  sweep(
      [&](int report) {
        for (size_t i = 0; i < w.changes.size(); ++i) {
          if (apply(w.changes[i]) != 1) _exit(4);
          say_confirmed(report, i + 1);
        }
      },
      [&](size_t confirmed) {
        // A death after the last change (while closing) has none under way.
        const size_t next = std::min(confirmed + 1, w.changes.size());
        return std::vector<Bonds>{after(w, confirmed), after(w, next)};
      });
  std::printf("%s: %ld kill points over %zu changes, %ld left it wrong\n",
              GetParam().name, points, w.changes.size(), bad);
  RecordProperty("kill_points", int(points));
  EXPECT_GT(points, long(w.changes.size()));
  EXPECT_EQ(bad, 0);
}

// Many bonds in one change (an import): after a kill, all of them are
// there or none is.
TEST_P(KilledAtEveryWrite, AnImportIsWholeOrNotThere) {
  Bonds with = w.base;
  std::vector<BondRecord> added;
  std::mt19937 rng(23);
  for (int i = 0; i < 1500; ++i) {
    const std::string serial = "I" + std::to_string(rng() % 100000000);
    const Fields f = random_fields(rng);
    if (!with.emplace(serial, f).second) continue;
    added.push_back(record_of(serial, f));
  }
  sweep(
      [&](int report) {
        if (add_bonds(added.data(), added.size()) != 1) _exit(4);
        say_confirmed(report, 1);
      },
      [&](size_t confirmed) {
        return confirmed == 0 ? std::vector<Bonds>{w.base, with}
                              : std::vector<Bonds>{with};
      });
  std::printf("%s: %ld kill points in an import of %zu bonds, %ld wrong\n",
              GetParam().name, points, added.size(), bad);
  EXPECT_GT(points, 20);
  EXPECT_EQ(bad, 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, KilledAtEveryWrite,
                         testing::Values(Width{KOPRA_FILES, "kopra"},
                                         Width{MIRTLE_FILES, "mirtle"}),
                         [](const testing::TestParamInfo<Width>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
