#pragma once
// Secrets the program must send on (SMTP, SMS and proxy passwords) are kept encrypted with
// AES-256-GCM. The key lives in a file beside the configuration file, readable only by its
// owner, so the database, the configuration or a backup alone reveals nothing.
#include <QString>

namespace secrets {

// Stored form of a secret ("" stays ""). Creates the key file on first use; "" when the
// key file cannot be created or read (the caller tells the user: nothing is stored in clear).
QString encrypt(const QString& text);
// The secret back from its stored form. A value that was never encrypted comes back as it
// is; a value that cannot be decrypted (other key, altered) comes back empty.
QString decrypt(const QString& stored);
// True when the text is in the stored (encrypted) form.
bool isEncrypted(const QString& stored);

// Path of the key file: the configuration file's name with ".key".
QString keyFile();

} // namespace secrets
