/*
 * Gathers the lines of many value files into one vector sorted by series, issue year and
 * redemption month, and answers lookups by binary search. value_set_load turns folders into paths,
 * reads the files and passes them to value_set_build, which tags each line with its file's index
 * and lets merge_lines drop the repeats. Messages are appended to errors, and the set keeps its
 * lines only when there is nothing to report. The lookups rely on the order and the single line
 * per key that merging leaves.
 */
#include "value_files/value_set.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>
#include <tuple>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The key shared by sorting, merging and lookup. Redemption comes last so that the lines of one
// series and issue year lie together by month, as value_set_first_value needs.
auto line_order(const ValueLine& l) {
  return std::make_tuple(l.series, l.issue_year, l.redemption);
}

bool key_before(const ValueSetLine& a, const ValueSetLine& b) {
  return line_order(a.line) < line_order(b.line);
}

// The two marks are tested before the number is split into dollars and cents: 13315 gives 133.15.
std::string slot_text(int32_t v) {
  if (v == VALUE_SLOT_NO_PAY) return "NO PAY";
  if (v == VALUE_SLOT_BLANK) return "a blank";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d.%02d", v / 100, v % 100);
  return buf;
}

// Where two files disagree: the first bond and month, and how many more.
struct Disagreement {
  std::string first;
  // Differences after the first; 0 means the pair differs in a single slot.
  long more = 0;
};

std::string where(const ValueSet& set, const ValueSetLine& l) {
  return set.files[static_cast<size_t>(l.file)] + " (line " +
         std::to_string(l.line.line) + ")";
}

// Sorts the lines and keeps one of each key; false when two files give one
// key different slots.
bool merge_lines(ValueSet* set, std::vector<std::string>* errors) {
  // Stable, so that of several lines with one key the line added first, from the earliest file, is
  // the one kept.
  std::stable_sort(set->lines.begin(), set->lines.end(), key_before);
  std::map<std::pair<int, int>, Disagreement> disagree;
  // The map orders its pairs by file index; this keeps them in the order their first difference
  // was met, for the messages.
  std::vector<std::pair<int, int>> order;
  // The first line of each key moves down over the repeats, in place: no
  // second copy of every line.
  std::vector<ValueSetLine>& lines = set->lines;
  size_t kept = 0;
  for (size_t at = 0; at < lines.size(); ++at) {
    const ValueSetLine& l = lines[at];
    // In sorted lines, one that is not after the last kept line has the same key. With keys A A B,
    // the second A is compared with the first and B moves down to index 1.
    if (kept == 0 || key_before(lines[kept - 1], l)) {
      lines[kept++] = l;
      continue;
    }
    // Repeats are compared with the kept line, not with one another: if files 1, 2 and 3 all
    // differ on one key, it yields the pairs 1-2 and 1-3 but not 2-3.
    const ValueSetLine& first = lines[kept - 1];
    for (int i = 0; i < VALUE_SLOTS; ++i) {
      if (first.line.slots[i] == l.line.slots[i]) continue;
      const std::pair<int, int> files{first.file, l.file};
      auto [it, fresh] = disagree.try_emplace(files);
      if (!fresh) {
        ++it->second.more;
        continue;
      }
      order.push_back(files);
      char what[96];
      std::snprintf(what, sizeof what,
                    "values differ for series %c issued %s in %s: ",
                    static_cast<char>(l.line.series),
                    year_month_text({l.line.issue_year, i + 1}).c_str(),
                    year_month_text(l.line.redemption).c_str());
      it->second.first = what + slot_text(first.line.slots[i]) + " in " +
                         where(*set, first) + ", " +
                         slot_text(l.line.slots[i]) + " in " + where(*set, l);
    }
  }
  for (const auto& files : order) {
    const Disagreement& d = disagree[files];
    std::string e = d.first;
    if (d.more > 0)
      e += "; these two files differ in " + std::to_string(d.more) +
           " more values";
    errors->push_back(e);
  }
  // By now lines have been moved over one another, so the set is emptied rather than left half
  // merged.
  if (!order.empty()) {
    *set = {};
    return false;
  }
  lines.resize(kept);
  return true;
}

// Needs at least two characters; the caller has already fixed the length of the name.
bool two_digits_month(std::string_view mm) {
  return (mm[0] == '0' && mm[1] >= '1' && mm[1] <= '9') ||
         (mm[0] == '1' && mm[1] >= '0' && mm[1] <= '2');
}

// The value files of one folder in name order; false when the folder
// cannot be read (a missing one is empty unless required).
bool folder_files(const ValueFolder& folder, std::vector<std::string>* paths,
                  std::vector<std::string>* errors) {
  std::error_code ec;
  fs::directory_iterator it(folder.path, ec);
  // value_set_load passes over absent folders itself, so this covers one that disappears between
  // its check and this call.
  if (ec == std::errc::no_such_file_or_directory && !folder.required)
    return true;
  if (ec) {
    errors->push_back(folder.path +
                      ": cannot read the folder: " + ec.message());
    return false;
  }
  std::vector<std::string> names;
  // On an error increment makes the iterator equal to the end, so the loop stops and the test of
  // ec below tells a failure from a finished listing.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (value_file_name_valid(name)) names.push_back(name);
  }
  if (ec) {
    errors->push_back(folder.path +
                      ": cannot read the folder: " + ec.message());
    return false;
  }
  // A directory listing has no set order; sorting makes file indexes and messages repeatable. With
  // the year first in the name, this is also order by date.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names)
    paths->push_back((fs::path(folder.path) / n).string());
  return true;
}

}  // namespace

bool value_file_name_valid(std::string_view name) {
  // The length is tested first, so that the fixed offsets used below are in range.
  if (name.size() != 12 || name.substr(0, 2) != "sb" ||
      name.substr(8) != ".asc")
    return false;
  for (char c : name.substr(2, 6))
    if (c < '0' || c > '9') return false;
  return two_digits_month(name.substr(6, 2));
}

bool value_set_load(const std::vector<ValueFolder>& folders, ValueSet* set,
                    std::vector<std::string>* errors) {
  *set = {};
  // The caller's vector may already hold messages; only those added here make the load fail.
  const size_t errors_before = errors->size();
  std::vector<fs::path> seen;
  std::vector<std::string> paths;
  for (const ValueFolder& folder : folders) {
    std::error_code ec;
    // Resolves links and dot parts, so that two spellings of one folder compare equal. The files
    // are still opened and reported under the path as given.
    const fs::path real = fs::canonical(folder.path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
      errors->push_back(folder.path +
                        ": cannot read the folder: " + ec.message());
      continue;
    }
    if (ec && folder.required) {
      errors->push_back(folder.path + ": no such folder");
      continue;
    }
    if (ec) continue;
    if (std::find(seen.begin(), seen.end(), real) != seen.end()) continue;
    seen.push_back(real);
    // The result can be dropped: a failure also adds a message, which the count below catches.
    folder_files(folder, &paths, errors);
  }
  std::vector<ValueFile> files;
  for (const std::string& path : paths) {
    ValueFile f;
    ValueFileError e;
    if (value_file_read(path, &f, &e))
      files.push_back(std::move(f));
    else
      errors->push_back(e.message);
  }
  // Tested only after each folder and file has been tried, so that one run reports all their
  // faults.
  if (errors->size() != errors_before) return false;
  return value_set_build(std::move(files), set, errors);
}

bool value_set_build(std::vector<ValueFile> files, ValueSet* set,
                     std::vector<std::string>* errors) {
  *set = {};
  size_t lines = 0;
  for (const ValueFile& f : files) lines += f.lines.size();
  set->lines.reserve(lines);
  for (ValueFile& f : files) {
    // Taken before the push, so it is the position the name is about to get.
    const int index = static_cast<int>(set->files.size());
    set->files.push_back(std::move(f.name));
    for (const ValueLine& l : f.lines) set->lines.push_back({l, index});
  }
  return merge_lines(set, errors);
}

ValueSlot value_set_lookup(const ValueSet& set, ValueSeries series,
                           YearMonth redemption, YearMonth issue) {
  ValueSetLine key{};
  key.line.series = series;
  key.line.issue_year = issue.year;
  key.line.redemption = redemption;
  auto it =
      std::lower_bound(set.lines.begin(), set.lines.end(), key, key_before);
  // lower_bound may stop at a later key, which key_before(key, *it) detects. The month is checked
  // here too, before it is used as an index into slots.
  if (it == set.lines.end() || key_before(key, *it) || issue.month < 1 ||
      issue.month > VALUE_SLOTS)
    return {VALUE_SLOT_BLANK, nullptr, 0};
  return {it->line.slots[issue.month - 1],
          set.files[static_cast<size_t>(it->file)].c_str(), it->line.line};
}

bool value_set_first_value(const ValueSet& set, ValueSeries series,
                           YearMonth issue, YearMonth from, ValueSlot* slot,
                           YearMonth* month) {
  if (issue.month < 1 || issue.month > VALUE_SLOTS) return false;
  ValueSetLine key{};
  key.line.series = series;
  key.line.issue_year = issue.year;
  key.line.redemption = from;
  for (auto it = std::lower_bound(set.lines.begin(), set.lines.end(), key,
                                  key_before);
       it != set.lines.end() && it->line.series == series &&
       it->line.issue_year == issue.year;
       ++it) {
    const int32_t v = it->line.slots[issue.month - 1];
    // NO PAY and blanks are negative and are passed over; zero would count as a value.
    if (v < 0) continue;
    *slot = {v, set.files[static_cast<size_t>(it->file)].c_str(),
             it->line.line};
    *month = it->line.redemption;
    return true;
  }
  // slot and month are left untouched in this case.
  return false;
}
