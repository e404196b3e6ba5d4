/*
 * Builds a mail as text with CRLF line ends and hands it over in one of two ways behind the Mailer
 * interface. The outbox variant writes the text to a new file, the SMTP variant feeds it to
 * libcurl piece by piece. Both log the cause when writing or delivery fails and report it as
 * false.
 */
#include "services/game-server/mailer.h"

#include <curl/curl.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace gameserver {
namespace {

// The empty line after the headers separates them from the text.
std::string message(const Mail& mail, const std::string& from) {
  return "From: " + from + "\r\nTo: " + mail.to + "\r\nSubject: " + mail.subject +
         "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + mail.text + "\r\n";
}

class OutboxMailer final : public Mailer {
 public:
  OutboxMailer(std::string folder, std::string from)
      : folder_(std::move(folder)), from_(std::move(from)) {}

  bool send(const Mail& mail) override {
    // The error is not looked at here: without a folder the file cannot be opened, which the
    // stream check below reports.
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
    // The counter keeps names apart when two mails get the same clock value.
    auto name = std::to_string(stamp) + "-" + std::to_string(counter_++) + ".eml";
    auto path = std::filesystem::path(folder_) / name;
    std::ofstream out(path, std::ios::binary);
    out << message(mail, from_);
    // Closing flushes the buffer, so a write that fails late, as on a full disk, still shows in
    // the check.
    out.close();
    if (!out) {
      spdlog::error("mail: cannot write {}", path.string());
      return false;
    }
    return true;
  }

 private:
  std::string folder_, from_;
  std::atomic<unsigned> counter_{0};
};

class SmtpMailer final : public Mailer {
 public:
  SmtpMailer(std::string url, std::string from) : url_(std::move(url)), from_(std::move(from)) {}

  bool send(const Mail& mail) override {
    struct Source {
      std::string text;
      std::size_t at = 0;
    } source{message(mail, from_)};
    // Returning 0 ends the upload: with a 2000 byte buffer, a 3000 byte mail goes out as 2000,
    // 1000, 0.
    auto readText = [](char* buffer, std::size_t size, std::size_t count, void* user) {
      auto* s = static_cast<Source*>(user);
      std::size_t n = std::min(size * count, s->text.size() - s->at);
      std::memcpy(buffer, s->text.data() + s->at, n);
      s->at += n;
      return n;
    };
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    curl_slist* rcpt = curl_slist_append(nullptr, mail.to.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from_.c_str());
    // libcurl does not copy this list, so it is freed only after the transfer.
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(
        curl, CURLOPT_READFUNCTION,
        static_cast<std::size_t (*)(char*, std::size_t, std::size_t, void*)>(readText));
    curl_easy_setopt(curl, CURLOPT_READDATA, &source);
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    // The URL may carry credentials: only curl's error text is logged.
    if (rc != CURLE_OK) spdlog::error("mail: SMTP delivery failed: {}", curl_easy_strerror(rc));
    return rc == CURLE_OK;
  }

 private:
  std::string url_, from_;
};

}  // namespace

std::unique_ptr<Mailer> makeOutboxMailer(std::string folder, std::string from) {
  return std::make_unique<OutboxMailer>(std::move(folder), std::move(from));
}

std::unique_ptr<Mailer> makeSmtpMailer(std::string url, std::string from) {
  return std::make_unique<SmtpMailer>(std::move(url), std::move(from));
}

}  // namespace gameserver
