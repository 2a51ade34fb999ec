// A register that loses nothing, whatever instant the program dies at: a
// workload of adds, deletes and updates on a register of 4,000 bonds is run
// in a child that is killed at its first, second, third ... call that
// changes a file (data file, index and journal alike), once before the
// call and once with a write torn half way. After each death the register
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

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

int open_quietly(const RegisterDescription& files) {
  pc_script_start(pc_config_vga(), "");
  static const RegisterDescription* opening;
  opening = &files;
  return pc_script_run([] { open_bond_file(*opening); });
}

// The register as the next start finds it, or why it is not sound.
bool reopened(const RegisterDescription& files, Bonds* bonds,
              std::string* why) {
  if (open_quietly(files) != -1) {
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

// The workload in a child that dies at the call kill_at.
Death run_until(const Workload& w, const RegisterDescription& files,
                long kill_at, bool torn) {
  int link[2];
  if (pipe(link) != 0) return {false, 0, "pipe failed"};
  const pid_t child = fork();
  if (child == 0) {
    close(link[0]);
    if (open_quietly(files) != -1) _exit(3);
    file_calls() = FileCalls{};
    file_calls().kill_at = kill_at;
    file_calls().torn = torn;
    file_calls().real_syncs = false;
    for (size_t i = 0; i < w.changes.size(); ++i) {
      if (apply(w.changes[i]) != 1) _exit(4);
      const uint32_t done = uint32_t(i + 1);
      if (write(link[1], &done, sizeof done) != sizeof done) _exit(5);
    }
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
};

TEST_P(KilledAtEveryWrite, LosesNothing) {
  const RegisterDescription& files = GetParam().files;
  const Workload w = make_workload();
  ASSERT_EQ(open_quietly(files), -1);
  std::vector<BondRecord> base;
  for (const auto& [serial, f] : w.base) base.push_back(record_of(serial, f));
  ASSERT_EQ(add_bonds(base.data(), base.size()), 1);
  close_bond_file();
  const std::vector<uint8_t> data = file_bytes(files.data_file);
  const std::vector<uint8_t> index = file_bytes(files.index_file);

  // A kill loses nothing the kernel was handed; syncs matter to a power
  // cut, whose order of writes the journal's own tests hold.
  file_calls() = FileCalls{};
  file_calls().real_syncs = false;
  const char* stride_text = std::getenv("KOPRA_KILL_STRIDE");
  const long stride = stride_text != nullptr ? std::atol(stride_text) : 9;
  ASSERT_GE(stride, 1);
  long points = 0, bad = 0;
  for (long kill_at = 1;; kill_at += stride) {
    bool finished = false;
    for (bool torn : {false, true}) {
      write_file(files.data_file, data);
      write_file(files.index_file, index);
      const Death d = run_until(w, files, kill_at, torn);
      if (d.finished) {
        finished = true;
        break;
      }
      ++points;
      Bonds got;
      std::string why = d.fault;
      const bool sound = why.empty() && reopened(files, &got, &why);
      const bool before = got == after(w, d.confirmed);
      const bool with = got == after(w, d.confirmed + 1);
      if (!sound || !(before || with)) {
        ++bad;
        ADD_FAILURE() << "killed at call " << kill_at << (torn ? " (torn)" : "")
                      << " after " << d.confirmed << " changes: "
                      << (sound ? "a change lost or half made" : why);
      }
    }
    if (finished) break;
  }
  std::printf("%s: %ld kill points over %zu changes, %ld left it wrong\n",
              GetParam().name, points, w.changes.size(), bad);
  RecordProperty("kill_points", int(points));
  file_calls() = FileCalls{};
  EXPECT_GT(points, long(w.changes.size()));
  EXPECT_EQ(bad, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, KilledAtEveryWrite,
    testing::Values(
        Width{{"kopra.dat", "kopra.idx", "esort.dat", 25, 12}, "kopra"},
        Width{{"bonds.dat", "bonds.idx", "sort.dat", 24, 11}, "mirtle"}),
    [](const testing::TestParamInfo<Width>& p) {
      return std::string(p.param.name);
    });

}  // namespace
