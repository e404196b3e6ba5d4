/*
 * Reads whole files and replaces them through a temporary file, reporting I/O trouble in the
 * returned value. The order of steps in writeFileAtomically() carries its guarantee: the data is
 * synced before the rename, so the target's name does not come to stand for bytes still on their
 * way to the disk. readWholeFile() tells a missing file from an unreadable one, so a caller can
 * treat the first as normal and pass the second to moveAside().
 */
#include "engine/services/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {
namespace {

// Reads errno, so it must be called straight after the failing call, before close() or unlink()
// can change it.
std::string errnoText(std::string_view what, const std::filesystem::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// Writes every byte, going on after short writes and interrupted calls.
bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // After a short write of 4 out of 10 bytes, the next turn starts at the remaining 6.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool fsyncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

FileRead readWholeFile(const std::filesystem::path& file) {
  FileRead result;
  std::error_code ec;
  auto status = std::filesystem::status(file, ec);
  // Tested before `ec`, since status() can set `ec` for a missing file as well.
  if (status.type() == std::filesystem::file_type::not_found) return result;
  if (ec) {
    result.status = FileRead::Status::failed;
    result.error = "cannot inspect " + file.string() + ": " + ec.message();
    return result;
  }
  if (!std::filesystem::is_regular_file(status)) {
    result.status = FileRead::Status::failed;
    result.error = file.string() + " is not a regular file";
    return result;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // An empty file passes: inserting nothing marks only `buffer` as failed, not `in`. A file that
  // did not open is caught here.
  if (!in.good() && !in.eof()) {
    result.status = FileRead::Status::failed;
    result.error = "cannot read " + file.string();
    return result;
  }
  result.status = FileRead::Status::ok;
  result.text = std::move(buffer).str();
  return result;
}

std::string writeFileAtomically(const std::filesystem::path& file, std::string_view contents) {
  std::filesystem::path dir = file.parent_path();
  std::error_code ec;
  if (!dir.empty()) {
    std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot create " + dir.string() + ": " + ec.message();
  }
  std::filesystem::path temp = file;
  // Stays in the target's folder because rename() works only within one file system.
  temp += ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return errnoText("cannot create", temp);
  std::string error;
  if (!writeAll(fd, contents)) {
    error = errnoText("cannot write", temp);
  } else if (::fsync(fd) != 0) {
    error = errnoText("cannot sync", temp);
  }
  if (::close(fd) != 0 && error.empty()) error = errnoText("cannot close", temp);
  if (error.empty() && ::rename(temp.c_str(), file.c_str()) != 0) {
    error = errnoText("cannot rename onto", file);
  }
  if (!error.empty()) {
    ::unlink(temp.c_str());
    return error;
  }
  // The rename is only durable once the directory entry itself reached the disk.
  if (!fsyncDirectory(dir)) return errnoText("cannot sync directory of", file);
  return {};
}

std::filesystem::path moveAside(const std::filesystem::path& file) {
  std::filesystem::path aside = file;
  aside += ".broken";
  std::error_code ec;
  std::filesystem::remove(aside, ec);
  // Overwrites `ec`, so the rename alone decides the result, whether or not there was an older
  // file to remove.
  std::filesystem::rename(file, aside, ec);
  if (ec) return {};
  return aside;
}

}  // namespace engine
