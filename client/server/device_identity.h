// The device identity that binds an account to one device: the identifier this install
// keeps under "Id_Dev", and the check that the server still binds the account to it.
#pragma once

#include <string>

#include "engine/core/routine.h"

namespace quorlin::Utils {

inline constexpr int kDeviceIdLength = 15;

// 15 characters, each drawn uniformly and independently from "a"-"z" and "0"-"9", from the
// system's cryptographic random source (OpenSSL), so identifiers of different installs do
// not collide and cannot be guessed from one another. Throws std::runtime_error only when
// the system has no random source at all.
std::string generateDeviceUniqueIdentifier();

}  // namespace quorlin::Utils

namespace quorlin::server {

// GET check_device.php for "Id" and compare the answer with "Id_Dev". Ends with
// `sameDevice` true only when they are equal (any other answer, "" on a transport failure
// included, is false).
engine::Routine CheckDevice(bool& sameDevice);

}  // namespace quorlin::server
