#pragma once
// User passwords are kept as salted PBKDF2-SHA256 hashes:
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>"
#include <QString>

namespace password {

// Hashes a password with a new random salt.
QString hash(const QString& plain);
// True when the plain password matches the stored text. An empty stored text (a user
// created without a password) matches only the empty password; any other text that is
// not a hash of ours matches nothing.
bool verify(const QString& plain, const QString& stored);
// Compares two texts in time independent of where they differ.
bool constantTimeEquals(const QString& a, const QString& b);

} // namespace password
