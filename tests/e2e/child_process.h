// A program started for a test, with its standard input and output on pipes, so a test can
// talk to it line by line. The child is killed when the object goes.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace quorlin::testing {

class ChildProcess {
 public:
  // `errorLog`: a file that takes the child's standard error ("" leaves it to the test's).
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::string& errorLog = "");
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  void writeLine(const std::string& line);
  // The next line of standard output, or nullopt at its end or after `timeoutSeconds`.
  std::optional<std::string> readLine(double timeoutSeconds = 20);
  void closeInput();
  // Waits for the exit and returns the exit status (-1 when killed or on timeout).
  int wait(double timeoutSeconds = 20);

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffer_;
};

}  // namespace quorlin::testing
