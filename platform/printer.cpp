// The printer: a spool file in the current directory, opened for appending
// at the first write and closed at exit. Bytes go out as they come, so
// nothing is lost when the program ends abruptly.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/machine_parts.h"

namespace {

struct Printer {
  std::string name = "printer.prn";
  int fd = -1;
};

Printer& printer() {
  static Printer p;
  return p;
}

}  // namespace

void printer_close() {
  Printer& p = printer();
  // A failed close leaves nothing to retry: the descriptor is gone either
  // way, and every byte went out with its write.
  if (p.fd >= 0) (void)::close(p.fd);
  p.fd = -1;
}

void pc_printer_name(const char* file_name) {
  printer_close();
  printer().name = file_name;
}

void pc_printer_write(const char* bytes, size_t count) {
  Printer& p = printer();
  if (p.fd < 0) {
    do {
      p.fd = ::open(p.name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                    0644);
    } while (p.fd < 0 && errno == EINTR);
    if (p.fd < 0) return;  // a printer that is not ready takes nothing
  }
  while (count > 0) {
    const ssize_t n = ::write(p.fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    count -= size_t(n);
  }
}

void pc_printer_puts(const char* text) {
  pc_printer_write(text, std::strlen(text));
}
