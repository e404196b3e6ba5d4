/*
 * Runs numbered units in forked processes and gathers their results over pipes. The parent maps a
 * shared counter, forks the pool, then polls one pipe per worker until all have closed, and
 * finally reaps the processes. Workers claim units from the counter themselves, so a slow unit
 * does not hold up the others. A worker whose unit throws reports the message and stops, while the
 * rest keep taking units; the parent returns the first error it recorded.
 */
#include "tools/sim/report_workers.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

namespace quorlin::sim {
namespace {

// Each worker writes lines: "+" after a match, "= UNIT TEXT" for a result, "! TEXT" when it
// fails.
void writeAll(int fd, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = ::write(fd, text.data() + sent, text.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ::_exit(3);  // the parent is gone
    sent += static_cast<std::size_t>(n);
  }
}

[[noreturn]] void workerMain(int fd, std::atomic<int>& next, int units, const UnitWork& work) {
  int status = 0;
  try {
    // fetch_add returns the old value, so no two workers get the same unit. Each worker stops on
    // its first number past the end: 3 units and 2 workers leave the counter at 5.
    for (int unit = next.fetch_add(1); unit < units; unit = next.fetch_add(1)) {
      std::string result = work(unit, [fd] { writeAll(fd, "+\n"); });
      writeAll(fd, "= " + std::to_string(unit) + " " + result + "\n");
    }
  } catch (const std::exception& e) {
    writeAll(fd, std::string("! ") + e.what() + "\n");
    status = 1;
  }
  ::close(fd);
  // Skips the parent's exit handlers and buffers, which the fork copied.
  ::_exit(status);
}

struct Worker {
  pid_t pid = -1;
  int fd = -1;
  // Bytes received but not yet handled; a read may end in the middle of a line.
  std::string pending;
};

// Handles the complete lines of `w.pending`.
void takeLines(Worker& w, ForkedRun& run, const std::function<void()>& onMatchPlayed) {
  std::size_t start = 0;
  for (std::size_t end; (end = w.pending.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string_view line(w.pending.data() + start, end - start);
    if (line == "+") {
      onMatchPlayed();
    } else if (line.starts_with("= ")) {
      // In "= 12 abc" the search from index 2 finds the space at 4, so the unit is the two
      // characters "12" and the result is "abc".
      const std::size_t space = line.find(' ', 2);
      const int unit = std::stoi(std::string(line.substr(2, space - 2)));
      if (unit >= 0 && unit < static_cast<int>(run.results.size()) && space != line.npos)
        run.results[unit] = std::string(line.substr(space + 1));
    } else if (line.starts_with("! ") && run.error.empty()) {
      run.error = std::string(line.substr(2));
    }
  }
  // Keeps the unfinished tail for the next read to complete.
  w.pending.erase(0, start);
}

}  // namespace

ForkedRun runForked(int units, int workers, const UnitWork& work,
                    const std::function<void()>& onMatchPlayed) {
  ForkedRun run;
  run.results.resize(static_cast<std::size_t>(units));
  // More workers than units would find nothing to do, so 8 workers for 3 units become 3.
  workers = std::max(1, std::min(workers, units));
  // MAP_SHARED makes the counter common to all processes; with a private copy each worker would
  // play every unit.
  void* shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    run.error = std::string("cannot share the unit counter: ") + std::strerror(errno);
    return run;
  }
  auto* next = new (shared) std::atomic<int>(0);
  // Text still buffered at the fork would exist in each child as well and could be printed twice.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::vector<Worker> pool;
  for (int i = 0; i < workers; ++i) {
    int fds[2];
    if (::pipe(fds) != 0) {
      if (pool.empty()) run.error = std::string("cannot open a pipe: ") + std::strerror(errno);
      break;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
      // Fewer workers only make the run slower; none makes it impossible.
      if (pool.empty()) run.error = std::string("cannot start a worker: ") + std::strerror(errno);
      ::close(fds[0]);
      ::close(fds[1]);
      break;
    }
    if (pid == 0) {
      ::close(fds[0]);
      // A read end left open here would keep an earlier worker's pipe alive after the parent
      // closed it.
      for (const Worker& w : pool) ::close(w.fd);
      workerMain(fds[1], *next, units, work);
    }
    ::close(fds[1]);
    // Only the read end stays in the parent, so a worker's exit shows up as end of file.
    pool.push_back({pid, fds[0], {}});
  }
  std::size_t open = pool.size();
  while (open > 0) {
    std::vector<pollfd> polled;
    for (const Worker& w : pool)
      if (w.fd >= 0) polled.push_back({w.fd, POLLIN, 0});
    // After an interrupting signal the zeroed `revents` make the loop below skip every entry, and
    // poll runs again.
    if (::poll(polled.data(), polled.size(), -1) < 0 && errno != EINTR) {
      run.error = std::string("cannot wait for the workers: ") + std::strerror(errno);
      break;
    }
    for (const pollfd& p : polled) {
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Worker& w = *std::find_if(pool.begin(), pool.end(), [&](auto& x) { return x.fd == p.fd; });
      char buffer[65536];
      const ssize_t n = ::read(w.fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      // Closing waits for read to return 0, not for POLLHUP, so lines still in the pipe are not
      // lost.
      if (n <= 0) {
        ::close(w.fd);
        w.fd = -1;
        --open;
        continue;
      }
      w.pending.append(buffer, static_cast<std::size_t>(n));
      takeLines(w, run, onMatchPlayed);
    }
  }
  // A worker still writing to a pipe closed here ends instead of waiting forever.
  for (const Worker& w : pool)
    if (w.fd >= 0) ::close(w.fd);
  for (const Worker& w : pool) {
    int status = 0;
    ::waitpid(w.pid, &status, 0);
    // A worker's own message takes precedence; the status serves for one that died without sending
    // any, such as by a signal.
    if (run.error.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
      run.error = "a worker ended abnormally (status " + std::to_string(status) + ")";
  }
  ::munmap(shared, sizeof(std::atomic<int>));
  // An empty string marks a unit that never reported, so work must not return one as a valid
  // result.
  for (std::size_t unit = 0; run.error.empty() && unit < run.results.size(); ++unit)
    if (run.results[unit].empty()) run.error = "unit " + std::to_string(unit) + " came back empty";
  return run;
}

}  // namespace quorlin::sim
