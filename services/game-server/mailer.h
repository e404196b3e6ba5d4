// Sends the recovery mails. With an SMTP address configured the mail goes through libcurl's
// SMTP client; otherwise it is written as one file per mail into the outbox folder. send()
// returns false when the mail could not be handed over (the endpoint then refuses).
#pragma once

#include <memory>
#include <string>

namespace gameserver {

struct Mail {
  std::string to, subject, text;
};

class Mailer {
 public:
  virtual ~Mailer() = default;
  virtual bool send(const Mail& mail) = 0;
};

std::unique_ptr<Mailer> makeOutboxMailer(std::string folder, std::string from);
std::unique_ptr<Mailer> makeSmtpMailer(std::string url, std::string from);

}  // namespace gameserver
